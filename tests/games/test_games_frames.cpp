// The two games' frames in the main window: opened from their sidebar buttons with the lesson of their
// section, a lesson chosen in the word menu while a board is played, leaving the frame, and the start's
// balloon hint, which only the picture game shows.
#include "GameFixture.h"

#include "shell/LessonMenus.h"
#include "shell/MainWindow.h"
#include "shell/Shell.h"
#include "shell/framekit/LessonLabel.h"

using namespace gametest;

namespace {

int first(int) {
    return 0;
}

// The lessons of the fixture's unit, in course order (the word menu's positions).
const QStringList CourseLessons{Lesson10, Lesson14, Lesson15, Lesson20, LessonEmpty, LessonBrackets};

// The written forms the board shows.
template <typename T> QStringList shownTexts(const T& table, int labels) {
    QStringList out;
    for (int n = 1; n <= labels; ++n) {
        const QString text = table.view->tileLabel(n)->text();
        if (!text.isEmpty()) {
            out << text;
        }
    }
    return out;
}

} // namespace

class TestGamesFrames : public QObject {
    Q_OBJECT

    // The word menu's lesson item, chosen the way the learner clicks book, unit and lesson.
    static void chooseInWordMenu(GameFixture& world, const QString& lesson) {
        lb::LessonMenus* menus = world.mainWindow().lessonMenus();
        menus->waitForRebuilds();
        menus->chooseItem(lb::StudyFrame::Library::Word, 1, 0, Book);
        menus->chooseItem(lb::StudyFrame::Library::Word, 2, 0, Unit);
        menus->chooseItem(lb::StudyFrame::Library::Word, 3, int(CourseLessons.indexOf(lesson)), lesson);
    }

private Q_SLOTS:
    void init() { lb::games::setRandomSource(first); }
    void cleanup() { lb::games::setRandomSource({}); }

    void opensWithTheLessonOfItsSection();
    void choosingALessonLoadsItInsteadOfTheBoard_data();
    void choosingALessonLoadsItInsteadOfTheBoard();
    void leavingTheFrameEndsTheBoard_data();
    void leavingTheFrameEndsTheBoard();
    void onlyThePictureGameShowsTheStartHint();
};

void TestGamesFrames::opensWithTheLessonOfItsSection() {
    GameFixture world;
    PictureTable picture(world, Lesson15);
    world.ini->writeString("Game02", "LessonName", Lesson10); // the other game's section stays its own
    picture.start();
    QCOMPARE(world.shell().currentFrameName(), QString("GameFrame1"));
    QCOMPARE(picture.bar->lessonLabel()->text(), Lesson15);
    QCOMPARE(picture.frame->currentLesson(lb::StudyFrame::Library::Word)->lesson, Lesson15);
    QCOMPARE(picture.frame->currentLesson(lb::StudyFrame::Library::Sentence), nullptr);
    // Timer1 loads the lesson a moment after the start; the board is dealt a second later.
    QVERIFY(picture.frame->loadTimer()->isActive());
    world.clock->advance(lb::GameFrame::LoadDelayMs + lb::PictureGame::DealDelayMs);
    QCOMPARE(shownTexts(picture, lb::PictureBoard::TileCount).size(), 30);
    QVERIFY(shownTexts(picture, lb::PictureBoard::TileCount).contains(QStringLiteral("五語1")));

    MatchTable match(world, Lesson10);
    world.ini->writeBool("Game02", "RandomOrder", false);
    match.start();
    QCOMPARE(world.shell().currentFrameName(), QString("GameFrame2"));
    QCOMPARE(match.bar->lessonLabel()->text(), Lesson10);
    world.clock->advance(lb::GameFrame::LoadDelayMs + lb::MatchGame::DealDelayMs);
    QCOMPARE(shownTexts(match, 7),
             (QStringList{"十語1", "十語2", "十語3", "十語4", "十語5", "十語6", "十語7"}));
    QCOMPARE(world.ini->readString("Game01", "LessonName", {}), Lesson15);
}

void TestGamesFrames::choosingALessonLoadsItInsteadOfTheBoard_data() {
    QTest::addColumn<bool>("picture");
    QTest::newRow("单词拆图") << true;
    QTest::newRow("单词连线") << false;
}

// A board half played when another lesson is chosen: the gauge drops to 0 at once, the countdown and the
// board's timers stop, the lesson's keys go to the game's section, the study clip stops, and the new
// lesson is dealt with the full time.
void TestGamesFrames::choosingALessonLoadsItInsteadOfTheBoard() {
    QFETCH(bool, picture);
    GameFixture world;
    world.ini->writeInteger(picture ? "Game01" : "Game02", "GameTime", 3);
    auto check = [&](auto& table, const QString& section, int dealMs, int labels) {
        table.start();
        table.load();
        world.clock->advance(dealMs);
        QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton); // a word: its clip starts
        QVERIFY(table.game->countdown().running());
        world.clock->advance(1000);
        world.player->clearCalls();

        chooseInWordMenu(world, Lesson20);
        QCOMPARE(table.bar->lessonLabel()->text(), Lesson20);
        QCOMPARE(table.bar->gauge()->value(), 0);
        QVERIFY(!table.game->countdown().running());
        QCOMPARE(world.ini->readString(section, "LessonName", {}), Lesson20);
        QCOMPARE(world.ini->readInteger(section, "LessonIdx", -1), 3);
        QVERIFY(world.player->log(lb::channel::Study).contains(QStringLiteral("stop 3")));

        world.clock->advance(lb::GameFrame::LoadDelayMs + dealMs);
        const QStringList shown = shownTexts(table, labels);
        QVERIFY(!shown.isEmpty());
        for (const QString& text : shown) {
            QVERIFY2(text.startsWith(u'廿'), qPrintable(text));
        }
        QCOMPARE(table.gaugePercent(), 100);
        // The time-out of the board before never comes.
        world.clock->advance(10'000);
        QVERIFY(world.messages().isEmpty());
        QCOMPARE(table.reloads, 0);
    };
    if (picture) {
        PictureTable table(world, Lesson15);
        check(table, "Game01", lb::PictureGame::DealDelayMs, lb::PictureBoard::TileCount);
    } else {
        MatchTable table(world, Lesson10);
        check(table, "Game02", lb::MatchGame::DealDelayMs, lb::MatchBoard::LabelCount);
    }
}

void TestGamesFrames::leavingTheFrameEndsTheBoard_data() {
    choosingALessonLoadsItInsteadOfTheBoard_data();
}

// F12 while the countdown runs and a pair waits for its win step: the frame is freed and nothing of its
// board comes afterwards (no time-out message, no win message, no sound).
void TestGamesFrames::leavingTheFrameEndsTheBoard() {
    QFETCH(bool, picture);
    GameFixture world;
    auto check = [&](auto& table, int dealMs) {
        table.start();
        table.load();
        world.clock->advance(dealMs);
        QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton);
        QVERIFY(table.game->countdown().running());
        QPointer<QWidget> frame = table.frame;
        world.leaveFrame();
        QVERIFY(frame.isNull());
        world.player->clearCalls();
        world.clock->advance(120'000);
        QVERIFY(world.messages().isEmpty());
        QCOMPARE(world.player->calls().size(), 0);
    };
    if (picture) {
        PictureTable table(world, Lesson15);
        check(table, lb::PictureGame::DealDelayMs);
    } else {
        MatchTable table(world, Lesson10);
        check(table, lb::MatchGame::DealDelayMs);
    }
}

void TestGamesFrames::onlyThePictureGameShowsTheStartHint() {
    GameFixture world;
    world.shell().HintCountdown = 3;
    PictureTable picture(world, Lesson15);
    picture.start();
    QVERIFY(picture.bar->lessonLabel()->hintTimer().isActive());
    MatchTable match(world, Lesson10);
    match.start();
    QVERIFY(!match.bar->lessonLabel()->hintTimer().isActive());
}

QTEST_MAIN(TestGamesFrames)
#include "test_games_frames.moc"
