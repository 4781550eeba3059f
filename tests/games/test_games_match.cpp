// The word matching game's play ("单词连线") on the fixture course: pages of up to seven pairs, the clicks
// that join a word to its meaning with their sounds and words, the lines from the word's row to the meaning's
// row, the page sound repeated by a resize, the next page with the full time, the win after the last page,
// the countdown's time-out restarting the lesson, "不限时间", "RandomOrder", an empty lesson, missing sounds.
#include "GameFixture.h"

#include "shell/framekit/LessonLoad.h"

using namespace gametest;
using lb::MatchBoard;
using lb::MatchGame;

namespace {

// Draws that keep every order: the meaning of word k on row k of the right column, icon k.
int first(int) {
    return 0;
}

// The study order reversed: each draw takes the last row left.
lb::RandomSource reversedOrder() {
    // The closure carries its own state, so it must be mutable. A new n restarts the countdown at
    // n - 1, and a repeated n goes on downwards. For ten rows the draws are 9, 8, 7 and so on,
    // whether the caller keeps passing 10 or passes 10, 9, 8 as the rows run out.
    return [left = -1, n0 = 0](int n) mutable {
        if (left < 0 || n != n0) {
            n0 = n;
            left = n;
        }
        return --left;
    };
}

// Both ends are included and blank labels stay in the list as empty strings, so position i of the
// result is always label from + i.
QStringList texts(const MatchTable& table, int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) {
        out << table.view->tileLabel(n)->text();
    }
    return out;
}

// Builds the expected texts from tag, kind and number: ("十", 8, 10, "語") gives 十語8, 十語9, 十語10.
QStringList lessonTexts(const QString& tag, int from, int to, const QString& kind) {
    QStringList out;
    for (int i = from; i <= to; ++i) {
        out << tag + kind + QString::number(i);
    }
    return out;
}

} // namespace

// Each test builds its own GameFixture and table and moves the fixture's clock by hand, so delays
// are checked to the millisecond without waiting. Labels 1 to 7 are the words and 8 to 14 the
// meanings, which is where the 7 + row sums come from.
class TestGamesMatch : public QObject {
    Q_OBJECT

    // The lesson loaded and its first page dealt, in the lesson's order unless asked otherwise.
    void open(GameFixture& world, MatchTable& table, bool randomOrder = false) {
        // Written before start(), so that both the start and the load find the setting in place.
        world.ini->writeBool("Game02", "RandomOrder", randomOrder);
        table.start();
        table.load();
        // Loading does not fill the labels yet: the page is dealt DealDelayMs later, so a test
        // that clicks without this step would hit empty tiles.
        world.clock->advance(MatchGame::DealDelayMs);
    }
    // Joins every pair of the page, word first.
    void joinPage(MatchTable& table) {
        // No tile may be selected on entry, because the first click would then complete a wrong
        // pair with it. Pairs count from 1 but meaningSlots() is indexed from 0: if the meaning of
        // word 1 lies on row 3, slot [0] is 3 and label 10 is clicked. The clock stands still
        // here, so the next page cannot be dealt during the loop.
        for (int k = 1; k <= table.game->board().pagePairs(); ++k) {
            QTest::mouseClick(table.view->tileLabel(k), Qt::LeftButton);
            QTest::mouseClick(table.view->tileLabel(7 + table.game->board().meaningSlots()[k - 1]),
                              Qt::LeftButton);
        }
    }

private Q_SLOTS:
    // Runs before each test and each data row. A test that needs other draws must replace the
    // source after this and before the page is dealt.
    void init() { lb::games::setRandomSource(first); }
    // Both sources outlive a single test. Qt Test runs this even after a failed check has left the
    // test early, so no source leaks into the next one.
    void cleanup() {
        lb::games::setRandomSource({});
        lb::lessonload::setRandomSource({});
    }

    void pagesOfSevenThenThree();
    void clicks_data();
    void clicks();
    void linesRunFromTheWordsRow();
    void resizeRedrawsAndRepeatsThePageSound();
    void newPageRestoresTheFullTime();
    void winComesAfterTheLastPage();
    void timeOutRestartsTheLesson();
    void unlimitedKeepsTheCountdownIdle();
    void randomOrderIsReadNeverWritten();
    void emptyLessonGivesAnEmptyBoard();
    void iconsHideAndShowAtOnce();
    void missingSoundFilesAreSilent();
};

void TestGamesMatch::pagesOfSevenThenThree() {
    GameFixture world;
    MatchTable table(world, Lesson10);
    open(world, table);
    QCOMPARE(texts(table, 1, 7), lessonTexts("十", 1, 7, "語"));
    QCOMPARE(texts(table, 8, 14), lessonTexts("十", 1, 7, "义"));
    // Counts the words not dealt yet, not the pairs still to join: ten words less the seven on the
    // board.
    QCOMPARE(table.game->wordsLeft(), 3);
    joinPage(table);
    QCOMPARE(world.effectsStarted(lb::channel::Effects), QStringList{"pass.wav"});
    world.clock->advance(MatchGame::NextPageDelayMs - 1);
    QCOMPARE(texts(table, 1, 1), lessonTexts("十", 1, 1, "語")); // the full page stays for 1.5 s
    // The one millisecond ends the pause, and only then does the deal's own delay begin.
    world.clock->advance(1 + MatchGame::DealDelayMs);
    QCOMPARE(texts(table, 1, 7), (lessonTexts("十", 8, 10, "語") << ""
                                                                 << ""
                                                                 << ""
                                                                 << ""));
    QCOMPARE(texts(table, 8, 14), (lessonTexts("十", 8, 10, "义") << ""
                                                                  << ""
                                                                  << ""
                                                                  << ""));
    QVERIFY(table.view->lines()->lines().isEmpty());
    // Already 0 although three pairs are still open on the board, as those words have been dealt.
    QCOMPARE(table.game->wordsLeft(), 0);
    // The empty tiles do nothing.
    world.player->clearCalls();
    QTest::mouseClick(table.view->tileLabel(5), Qt::LeftButton);
    QTest::mouseClick(table.view->tileLabel(12), Qt::LeftButton);
    QVERIFY(world.player->calls().isEmpty());
    // The first page's clicks had started the countdown, so this shows both that the new page
    // stopped it and that clicks on empty tiles do not start it.
    QVERIFY(!table.game->countdown().running());
}

// Each row gives the label numbers to click in order, the sounds expected on the Game channel, the
// words expected to be spoken and the number of lines left on the board.
void TestGamesMatch::clicks_data() {
    // Word k on label k, its meaning on label k + 7.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QStringList>("effects");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<int>("lines");
    QTest::newRow("a word: spoken, no sound") << "2" << QStringList{} << QStringList{"十語2"} << 0;
    QTest::newRow("a meaning: never spoken") << "9" << QStringList{} << QStringList{} << 0;
    QTest::newRow("word then meaning") << "2,9" << QStringList{"ok.wav"} << QStringList{"十語2"} << 1;
    // The word is spoken although it is the second click, because it completes a right pair.
    QTest::newRow("meaning then word") << "9,2" << QStringList{"ok.wav"} << QStringList{"十語2"} << 1;
    // The second click counts as a wrong pair and drops the selection. Other tests use this to
    // start the countdown and leave nothing selected.
    QTest::newRow("the same tile twice") << "2,2" << QStringList{"fail.wav"} << QStringList{"十語2"} << 0;
    // The word that completes a wrong pair is not spoken, so only the first one is heard.
    QTest::newRow("two words") << "1,2" << QStringList{"fail.wav"} << QStringList{"十語1"} << 0;
    QTest::newRow("two meanings") << "8,9" << QStringList{"fail.wav"} << QStringList{} << 0;
    // Label 9 is the meaning of word 2, as 9 - 7 = 2.
    QTest::newRow("a word and another meaning")
        << "1,9" << QStringList{"fail.wav"} << QStringList{"十語1"} << 0;
    QTest::newRow("a joined tile does nothing")
        << "3,10,3,10" << QStringList{"ok.wav"} << QStringList{"十語3"} << 1;
    // Word 2 is clicked twice but spoken once: its first click ends the wrong pair 1,2, and its
    // second completes the right pair 9,2.
    QTest::newRow("after a wrong pair, a fresh start")
        << "1,2,9,2" << QStringList{"fail.wav", "ok.wav"} << QStringList{"十語1", "十語2"} << 1;
}

void TestGamesMatch::clicks() {
    QFETCH(QString, clicks);
    QFETCH(QStringList, effects);
    QFETCH(QStringList, spoken);
    QFETCH(int, lines);
    GameFixture world;
    MatchTable table(world, Lesson10);
    open(world, table);
    world.player->clearCalls();
    for (const QString& n : clicks.split(u',')) {
        QTest::mouseClick(table.view->tileLabel(n.toInt()), Qt::LeftButton);
    }
    // Pair sounds play on the Game channel, while the page and win sounds play on Effects, so the
    // two are checked apart.
    QCOMPARE(world.effectsStarted(lb::channel::Game), effects);
    QCOMPARE(world.spoken(), spoken);
    QCOMPARE(table.view->lines()->lines().size(), lines);
    QVERIFY(table.game->countdown().running()); // the first click of the page started it
    // A selected tile is blue and bold; joined tiles stay so; the rest black.
    for (int n = 1; n <= MatchBoard::LabelCount; ++n) {
        // The expected look is read from the board's own label state. The loop therefore proves
        // that the view follows the board, not which tiles ought to be selected.
        const MatchBoard::Label& l = table.game->board().label(n);
        QCOMPARE(table.view->tileLabel(n)->font().bold(), l.bold);
        QCOMPARE(table.view->tileLabel(n)->palette().color(QPalette::WindowText),
                 l.blue ? QColor(Qt::blue) : QColor(Qt::black));
    }
}

void TestGamesMatch::linesRunFromTheWordsRow() {
    GameFixture world;
    // Replaces the source from init() before the deal. With every draw 0, meaning k would sit on
    // row k, and a line with its left and right rows swapped would go unnoticed.
    lb::games::setRandomSource(SteppingDraws());
    MatchTable table(world, Lesson10);
    open(world, table);
    const QList<int> rows = table.game->board().meaningSlots();
    // Pair 2 meaning first, pair 5 word first.
    QTest::mouseClick(table.view->tileLabel(7 + rows[1]), Qt::LeftButton);
    QTest::mouseClick(table.view->tileLabel(2), Qt::LeftButton);
    QTest::mouseClick(table.view->tileLabel(5), Qt::LeftButton);
    QTest::mouseClick(table.view->tileLabel(7 + rows[4]), Qt::LeftButton);
    const int h = table.view->tilePanel(1)->height();
    const int bevel = lb::MatchBoardView::Bevel;
    const QList<lb::JoinLinesView::Line> lines = table.view->lines()->lines();
    QCOMPARE(lines.size(), 2);
    // Lines are listed in the order the pairs were joined. Pair 2 was clicked meaning first, yet
    // its left end is still on the word's row.
    QCOMPARE(lines[0].leftY, lb::joinLineY(2, h, bevel));
    QCOMPARE(lines[0].rightY, lb::joinLineY(rows[1], h, bevel));
    QCOMPARE(lines[1].leftY, lb::joinLineY(5, h, bevel));
    QCOMPARE(lines[1].rightY, lb::joinLineY(rows[4], h, bevel));
}

void TestGamesMatch::resizeRedrawsAndRepeatsThePageSound() {
    GameFixture world;
    MatchTable table(world, Lesson10);
    open(world, table);
    table.resize(1010, 860);
    // Lets the pending layout and resize events run, so that the heights read below belong to the
    // new size.
    QCoreApplication::processEvents();
    joinPage(table);
    QCOMPARE(world.effectsStarted(lb::channel::Effects), QStringList{"pass.wav"});
    const int before = table.view->lines()->lines().first().leftY;
    world.clock->advance(1000);
    table.resize(1010, 700);
    QCoreApplication::processEvents();
    const int h = table.view->tilePanel(1)->height();
    QCOMPARE(table.view->lines()->lines().first().leftY, lb::joinLineY(1, h, lb::MatchBoardView::Bevel));
    QVERIFY(table.view->lines()->lines().first().leftY < before);
    // The drawing is followed by the page check: the page sound again, and the pause starts again.
    QCOMPARE(world.effectsStarted(lb::channel::Effects), (QStringList{"pass.wav", "pass.wav"}));
    // By now 2000 ms have passed since the page was completed, more than the 1500 ms pause, yet
    // the three words are still undealt because the resize at 1000 ms restarted it. The next 500
    // ms complete the second pause.
    world.clock->advance(1000);
    QCOMPARE(table.game->wordsLeft(), 3);
    world.clock->advance(500 + MatchGame::DealDelayMs);
    QCOMPARE(table.game->wordsLeft(), 0);
}

void TestGamesMatch::newPageRestoresTheFullTime() {
    GameFixture world;
    world.ini->writeInteger("Game02", "GameTime", 20);
    MatchTable table(world, Lesson10);
    open(world, table);
    QCOMPARE(table.bar->gauge()->maximum(), 20);
    QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton); // selected, and deselected again
    QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton);
    world.clock->advance(10'000);
    // Ten of the twenty seconds are gone.
    QCOMPARE(table.gaugePercent(), 50);
    joinPage(table);
    world.clock->advance(MatchGame::NextPageDelayMs + MatchGame::DealDelayMs);
    QCOMPARE(table.gaugePercent(), 100);
    QCOMPARE(table.game->countdown().secondsLeft(), 20);
    QVERIFY(!table.game->countdown().running()); // the new page's time starts at its first click
    QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton);
    world.clock->advance(20'000);
    // At exactly 20 s the time is used up but no message has come; it follows one second later.
    // Tests that wait for a time-out therefore advance by GameTime plus one second.
    QVERIFY(world.dialogs->shown().isEmpty());
    world.clock->advance(1000);
    QCOMPARE(world.dialogs->shown().size(), 1);
}

void TestGamesMatch::winComesAfterTheLastPage() {
    GameFixture world;
    MatchTable table(world, Lesson10);
    open(world, table);
    joinPage(table);
    world.clock->advance(MatchGame::NextPageDelayMs + MatchGame::DealDelayMs);
    // Drops the first page's pass.wav from the record, so the check for no page sound sees the
    // last page alone.
    world.player->clearCalls();
    joinPage(table);
    QVERIFY(world.effectsStarted(lb::channel::Effects).isEmpty()); // no page sound after the last page
    QVERIFY(!table.view->lines()->lines().isEmpty());
    // Stops one millisecond short of the win step to pin down its delay; the board and its lines
    // are still there until then.
    world.clock->advance(MatchGame::WinDelayMs - 1);
    QVERIFY(world.dialogs->shown().isEmpty());
    world.clock->advance(1);
    QCOMPARE(world.player->log(lb::channel::Effects),
             (QStringList{"stop 2", "openFile 2 Win.wav", "start 2"}));
    QCOMPARE(world.messages(),
             QStringList{"灵鸟日语|恭喜顺利过关，继续努力哦！\n\n请选择单词内容，继续进行游戏。"});
    QCOMPARE(world.dialogs->last().icon, lb::Dialogs::Icon::Information);
    QCOMPARE(texts(table, 1, 14), QStringList(14, QString()));
    QVERIFY(table.view->lines()->lines().isEmpty());
    QVERIFY(!table.game->countdown().running());
    QCOMPARE(table.gaugePercent(), 100);
}

void TestGamesMatch::timeOutRestartsTheLesson() {
    GameFixture world;
    world.ini->writeInteger("Game02", "GameTime", 3);
    MatchTable table(world, Lesson10);
    open(world, table);
    joinPage(table);
    world.clock->advance(MatchGame::NextPageDelayMs + MatchGame::DealDelayMs);
    QCOMPARE(texts(table, 1, 1), lessonTexts("十", 8, 8, "語"));
    QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton);
    world.player->clearCalls();
    // Three seconds of game time plus the one after which the message comes.
    world.clock->advance(4000);
    QCOMPARE(world.messages(), QStringList{"灵鸟日语|到时间了，要加油哦！确定后将会重新开始。"});
    QCOMPARE(world.dialogs->last().icon, lb::Dialogs::Icon::Warning);
    QCOMPARE(world.player->log(lb::channel::Game),
             (QStringList{"stop 1", "openFile 1 WRONG.wav", "start 1"}));
    // The time-out asks for the lesson to be loaded again, which then goes through the load delay
    // and the deal like any other load.
    QCOMPARE(table.reloads, 1);
    world.clock->advance(lb::GameFrame::LoadDelayMs + MatchGame::DealDelayMs);
    QCOMPARE(texts(table, 1, 7), lessonTexts("十", 1, 7, "語")); // from the first page again
    // The time ran out on the second page, where this was 0, so the value 3 shows that the whole
    // lesson was started over.
    QCOMPARE(table.game->wordsLeft(), 3);
    QCOMPARE(table.gaugePercent(), 100);
}

void TestGamesMatch::unlimitedKeepsTheCountdownIdle() {
    GameFixture world;
    world.ini->writeInteger("Game02", "GameTime", 5);
    MatchTable table(world, Lesson10);
    open(world, table);
    QCheckBox* unlimited = table.bar->unlimitedBox();
    unlimited->click();
    // Once ticked, the box is locked for the rest of the lesson, so the limit cannot be brought
    // back in mid-game.
    QVERIFY(!unlimited->isEnabled());
    QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton);
    world.clock->advance(60'000);
    QVERIFY(table.game->countdown().running()); // it keeps running and does nothing
    QVERIFY(world.dialogs->shown().isEmpty());
    QCOMPARE(table.gaugePercent(), 100);
    // The win step leaves the box as it is; the next load enables it again.
    QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton);
    // The click just above dropped the selection of tile 1, which joinPage() relies on.
    joinPage(table);
    world.clock->advance(MatchGame::NextPageDelayMs + MatchGame::DealDelayMs);
    joinPage(table);
    world.clock->advance(MatchGame::WinDelayMs);
    // This one message is the win, as none had appeared after the 60 s with a 5 s limit.
    QCOMPARE(world.dialogs->shown().size(), 1);
    QVERIFY(!unlimited->isEnabled());
    table.load();
    QVERIFY(unlimited->isEnabled());
    // Loading unlocks the box but keeps the learner's choice.
    QVERIFY(unlimited->isChecked());
}

void TestGamesMatch::randomOrderIsReadNeverWritten() {
    GameFixture world;
    // The study order has a source of its own, apart from the one init() sets for the board's
    // draws.
    lb::lessonload::setRandomSource(reversedOrder());
    MatchTable table(world, Lesson10);
    open(world, table, true);
    QVERIFY(table.game->randomOrder());
    QCOMPARE(texts(table, 1, 3), (QStringList{"十語10", "十語9", "十語8"}));
    // Three settings are changed so that the game has reason to write to the ini; a RandomOrder
    // written along with them would show in the count below.
    table.bar->speakBox()->click();
    table.bar->soundBox()->click();
    table.bar->iconsBox()->click();
    QFile ini(world.dir.filePath("Config.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    QCOMPARE(text.count(QStringLiteral("RandomOrder")), 1); // the test's own line, never the game's
    QVERIFY(text.contains(QStringLiteral("SoundTS=0")));
    // Speaking finds each word in SoundTemp, which keeps every word of the lesson.
    table.bar->speakBox()->click();
    QTest::mouseClick(table.view->tileLabel(3), Qt::LeftButton);
    // Label 3 holds the eighth word in this order, so the clip is found by the word and not by its
    // row.
    QCOMPARE(world.spoken(), QStringList{"十語8"});
}

void TestGamesMatch::emptyLessonGivesAnEmptyBoard() {
    GameFixture world;
    MatchTable table(world, LessonEmpty);
    open(world, table);
    QVERIFY(world.dialogs->shown().isEmpty());
    QCOMPARE(texts(table, 1, 14), QStringList(14, QString()));
    for (int n = 1; n <= MatchBoard::LabelCount; ++n) {
        QTest::mouseClick(table.view->tileLabel(n), Qt::LeftButton);
    }
    // Far beyond any time the clicks could have started, so neither a time-out nor a win comes
    // from a board without words.
    world.clock->advance(120'000);
    QVERIFY(world.player->calls().isEmpty());
    QVERIFY(world.dialogs->shown().isEmpty());
}

void TestGamesMatch::iconsHideAndShowAtOnce() {
    GameFixture world;
    MatchTable table(world, Lesson10);
    open(world, table);
    QVERIFY(!table.view->tileIcon(1)->pixmap().isNull());
    QVERIFY(table.view->tileIcon(1)->isVisible());
    table.bar->iconsBox()->click();
    // The default passed is true, so reading false proves that the click stored the setting.
    QCOMPARE(world.ini->readBool("Game02", "ICOTS", true), false);
    for (int n = 1; n <= MatchBoard::LabelCount; ++n) {
        QVERIFY(!table.view->tileIcon(n)->isVisible());
    }
    table.bar->iconsBox()->click();
    for (int n = 1; n <= MatchBoard::LabelCount; ++n) {
        QVERIFY(table.view->tileIcon(n)->isVisible());
    }
    // Word and meaning of a pair share an icon.
    const QImage word = table.view->tileIcon(4)->pixmap().toImage();
    const QImage meaning = table.view->tileIcon(11)->pixmap().toImage();
    // One pixel near the icon's middle stands for the whole picture; label 11 is the meaning of
    // word 4 because the draws keep the order.
    QCOMPARE(word.pixelColor(16, 16), meaning.pixelColor(16, 16));
}

void TestGamesMatch::missingSoundFilesAreSilent() {
    GameFixture world;
    // The sounds go before the table is made, so the whole game runs without them: a wrong pair,
    // joined pairs, a finished page, the win and a time-out.
    world.removeSounds();
    world.ini->writeInteger("Game02", "GameTime", 2);
    MatchTable table(world, Lesson10);
    open(world, table);
    QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton);
    QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton);
    joinPage(table);
    world.clock->advance(MatchGame::NextPageDelayMs + MatchGame::DealDelayMs);
    joinPage(table);
    world.clock->advance(MatchGame::WinDelayMs);
    QCOMPARE(world.dialogs->shown().size(), 1);
    table.load();
    world.clock->advance(MatchGame::DealDelayMs);
    QTest::mouseClick(table.view->tileLabel(2), Qt::LeftButton);
    // The two seconds of game time and the one after which the message comes.
    world.clock->advance(3000);
    // The win message and the time-out message: both still appear, so a missing file silences the
    // sound without holding up the game.
    QCOMPARE(world.dialogs->shown().size(), 2);
    QCOMPARE(world.player->startCount(lb::channel::Game), 0);
    QCOMPARE(world.player->startCount(lb::channel::Effects), 0);
}

QTEST_MAIN(TestGamesMatch)
#include "test_games_match.moc"
