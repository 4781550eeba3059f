// The picture word game's play ("单词拆图") on the fixture course: the load and the deal a second later, the
// clicks with their sounds and the word spoken, the countdown from the first click with its time-out and a
// fresh board, "不限时间", the icons, the win, and a program folder without the sound files.
#include "GameFixture.h"

#include "base/Settings.h"

#include <QSlider>

using namespace gametest;
using lb::PictureBoard;
using lb::PictureGame;

namespace {

// Draws that keep every order: word i of the lesson on tile i + 1, its meaning on tile i + 16, icon i + 1,
// picture record 1.
int first(int) {
    return 0;
}

} // namespace

class TestGamesPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before every test function and again before each data row, so tile numbers
    // written into a click list mean the same words each time. A test that needs a shuffled board
    // installs SteppingDraws in its own body, after this has run and before it loads.
    void init() { lb::games::setRandomSource(first); }
    // The source is a global setting, so it is emptied again here; otherwise the draws one test
    // installed would still be in place after it.
    void cleanup() { lb::games::setRandomSource({}); }

    void loadDealsASecondLater_data();
    void loadDealsASecondLater();
    void dealShowsIconsAndPicture();
    void clicks_data();
    void clicks();
    void switchesSilenceSoundsAndWords();
    void shortenedWordSpeaksItsOwnClip();
    void sliderSetsTheTempoAndIsNotStored();
    void countdownStartsAtTheFirstClick();
    void timeOutDealsAFreshBoard();
    void unlimitedBeforeTheFirstClickNeverCounts();
    void iconsHideAndShowAtOnce();
    void winningBoard();
    void missingSoundFilesAreSilent();
    void startReadsTheSection();
};

// A lesson needs 15 words for a board, and a longer one is cut to 15. A dealt value of 0 stands
// for the refusal and sends the test down its message branch.
void TestGamesPicture::loadDealsASecondLater_data() {
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<int>("dealt");
    QTest::newRow("15 words: all dealt") << Lesson15 << 15;
    QTest::newRow("20 words: 15 of them") << Lesson20 << 15;
    QTest::newRow("14 words: the message") << Lesson14 << 0;
    QTest::newRow("no words: the message") << LessonEmpty << 0;
}

// Each row takes one of two paths: a lesson that is too short must leave the board, the timer and
// the player untouched, and a long enough one must deal exactly 1000 ms after the load. The dealt
// tiles are then sorted by side and compared with the course, so the check holds for whichever 15
// of the 20 words were drawn.
void TestGamesPicture::loadDealsASecondLater() {
    QFETCH(QString, lesson);
    QFETCH(int, dealt);
    GameFixture world;
    PictureTable table(world, lesson);
    table.start();
    table.load();
    if (dealt == 0) {
        QCOMPARE(world.messages(), QStringList{"提示|当前单词数量少于15个，请重新选择词库"});
        QCOMPARE(world.dialogs->last().icon, lb::Dialogs::Icon::Information);
        QVERIFY(!table.game->dealTimer().isActive());
        // Five seconds is well past the one-second deal delay, so a deal that was scheduled in
        // spite of the message would show up here.
        world.clock->advance(5000);
        QVERIFY(!table.game->board().dealt());
        for (int n = 1; n <= PictureBoard::TileCount; ++n) {
            QVERIFY(table.view->tileLabel(n)->text().isEmpty());
        }
        // A board that was never dealt does not start a countdown.
        QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton);
        QVERIFY(!table.game->countdown().running());
        QCOMPARE(world.player->calls().size(), 0);
        return;
    }
    QVERIFY(world.dialogs->shown().isEmpty());
    // The clock is stopped one millisecond short and then moved by that one, which pins the delay
    // from both sides: 999 ms has no board, 1000 ms has one.
    world.clock->advance(999);
    QVERIFY(!table.game->board().dealt());
    world.clock->advance(1);
    QVERIFY(table.game->board().dealt());
    QStringList words;
    QStringList meanings;
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        const PictureBoard::Tile& tile = table.game->board().tile(n);
        QCOMPARE(table.view->tileLabel(n)->text(), tile.text);
        QVERIFY(table.view->tilePanel(n)->isVisible());
        (tile.side == PictureBoard::Side::Word ? words : meanings) << tile.text;
    }
    QCOMPARE(words.size(), dealt);
    QCOMPARE(meanings.size(), dealt);
    // Every word of the lesson that is dealt, with its own meaning across the board.
    const QList<Word> course = GameFixture::wordsOf(lesson);
    for (const QString& w : words) {
        const auto it =
            std::find_if(course.begin(), course.end(), [&](const Word& c) { return c.hanZhi == w; });
        // A failed QVERIFY2 returns from the test function, so the next line never dereferences
        // the end iterator.
        QVERIFY2(it != course.end(), qPrintable(w));
        QVERIFY(meanings.contains(it->ciYi));
    }
    QVERIFY(!table.game->countdown().running()); // the countdown waits for the first click
}

// SteppingDraws replaces the order-keeping draws, so word i need not lie on tile i + 1 here. The
// tile numbers of each pair therefore come from the board's own lists, with index i naming the
// same pair in wordTiles, meaningTiles and iconOrder.
void TestGamesPicture::dealShowsIconsAndPicture() {
    GameFixture world;
    lb::games::setRandomSource(SteppingDraws());
    PictureTable table(world, Lesson15);
    table.start();
    QVERIFY(!table.view->tileIcon(1)->isVisible()); // the start hides the icons until a board is dealt
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    const PictureBoard& board = table.game->board();
    for (int i = 0; i < PictureBoard::PairCount; ++i) {
        const int word = board.wordTiles()[i];
        const int meaning = board.meaningTiles()[i];
        // Both tiles of a pair show the pair's icon record, whose colour the fixture knows.
        const QImage a = table.view->tileIcon(word)->pixmap().toImage();
        const QImage b = table.view->tileIcon(meaning)->pixmap().toImage();
        QVERIFY(!a.isNull());
        QCOMPARE(a.pixelColor(16, 16), b.pixelColor(16, 16));
        // The hue is the icon record times 20, wrapped at 360: record 3 gives 60. Numbers 18 apart
        // would share a hue, because 18 * 20 is a full circle.
        QCOMPARE(a.pixelColor(16, 16).hue(), (board.iconOrder()[i] * 20) % 360);
        QVERIFY(table.view->tileIcon(word)->isVisible());
        QCOMPARE(table.view->tileLabel(word)->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(table.view->tileLabel(meaning)->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
    const QImage picture = table.view->background()->pixmap().toImage();
    QVERIFY(!picture.isNull());
    // The middle of the shown picture is turned back into a record number, which ties what is on
    // the screen to what the board drew.
    QCOMPARE(GameFixture::pictureRecordOf(picture.pixelColor(20, 15)), board.pictureRecord());
}

// Each row gives the tiles to click in order, then the effect files started, the words spoken, the
// tile left selected (0 for none) and the hidden tiles in rising order. A second click always ends
// the selection, whether it matches or fails, so the two-click rows end with 0.
void TestGamesPicture::clicks_data() {
    // The ordered board: 五語<i+1> on tile i + 1, its meaning on tile i + 16.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QStringList>("effects");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("hidden");
    QTest::newRow("a word tile: click, spoken")
        << "1" << QStringList{"click.wav"} << QStringList{"五語1"} << 1 << "";
    QTest::newRow("a meaning tile: click, never spoken")
        << "16" << QStringList{"click.wav"} << QStringList{} << 16 << "";
    QTest::newRow("the selected tile again")
        << "1,1" << QStringList{"click.wav", "fail.wav"} << QStringList{"五語1"} << 0 << "";
    // The second word is not spoken: a word clip belongs to a click that selects a word or
    // completes a pair, and this one does neither.
    QTest::newRow("two word tiles") << "1,2" << QStringList{"click.wav", "fail.wav"} << QStringList{"五語1"}
                                    << 0 << "";
    QTest::newRow("two meaning tiles")
        << "16,17" << QStringList{"click.wav", "fail.wav"} << QStringList{} << 0 << "";
    // The word is heard twice, once when tile 3 is selected and once more when tile 18 completes
    // the pair.
    QTest::newRow("word then meaning")
        << "3,18" << QStringList{"click.wav", "ok.wav"} << QStringList{"五語3", "五語3"} << 0 << "3,18";
    // Same pair, other order: the meaning tile is silent, so only the completing click on tile 3
    // speaks. The hidden column still reads 3,18 because the test collects hidden tiles by number,
    // not by click.
    QTest::newRow("meaning then word")
        << "18,3" << QStringList{"click.wav", "ok.wav"} << QStringList{"五語3"} << 0 << "3,18";
    // Tile 19 holds the meaning of word 4 (19 - 15), so it fails against word 3 and both tiles
    // stay on the board.
    QTest::newRow("a wrong meaning") << "3,19" << QStringList{"click.wav", "fail.wav"} << QStringList{"五語3"}
                                     << 0 << "";
    // The last two clicks land on hidden tiles and must add nothing, so the expected values equal
    // those of the plain match above.
    QTest::newRow("a removed tile cannot be clicked")
        << "3,18,3,18" << QStringList{"click.wav", "ok.wav"} << QStringList{"五語3", "五語3"} << 0 << "3,18";
}

// Plays one row against a freshly dealt, ordered board and compares the sounds, the selection and
// the tiles' visibility afterwards.
void TestGamesPicture::clicks() {
    QFETCH(QString, clicks);
    QFETCH(QStringList, effects);
    QFETCH(QStringList, spoken);
    QFETCH(int, selected);
    QFETCH(QString, hidden);
    GameFixture world;
    PictureTable table(world, Lesson15);
    table.start();
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    // The load and the deal are cut from the log, so that its first entries belong to the first
    // click; the check of the first two calls below depends on this.
    world.player->clearCalls();
    for (const QString& n : clicks.split(u',')) {
        QTest::mouseClick(table.view->tileLabel(n.toInt()), Qt::LeftButton);
    }
    QCOMPARE(world.effectsStarted(lb::channel::Game), effects);
    QCOMPARE(world.spoken(), spoken);
    QCOMPARE(table.game->board().selectedTile(), selected);
    // Every click stops and releases the game channel before anything else.
    const QStringList log = world.player->log(lb::channel::Game);
    // The length is checked first, so that a log that is too short fails here and not as an
    // unequal list. Just the opening two calls are compared, which are those of the first click.
    QVERIFY(log.size() >= 2);
    QCOMPARE(log.mid(0, 2), (QStringList{"stop 1", "release 1"}));
    // Word clips play on the study channel at the slider's tempo, heard (level 100).
    for (const lb::FakePlayer::Call& c : world.player->calls(lb::channel::Study)) {
        if (c.op == QLatin1String("level")) {
            QCOMPARE(c.value, 100.0);
        }
    }
    // Bold type marks the selected tile and no other. When selected is 0 no tile number equals it,
    // so every label must be in normal type.
    QList<int> hiddenTiles;
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        if (!table.view->tilePanel(n)->isVisible()) {
            hiddenTiles << n;
        }
        QCOMPARE(table.view->tileLabel(n)->font().bold(), n == selected);
    }
    QStringList hiddenText;
    for (int n : hiddenTiles) {
        hiddenText << QString::number(n);
    }
    QCOMPARE(hiddenText.join(u','), hidden);
}

// Switching off the sounds and the speech must not change the rules of play. Both boxes are
// clicked after the deal, so the test also shows that they act on a running board and are stored
// at once.
void TestGamesPicture::switchesSilenceSoundsAndWords() {
    GameFixture world;
    PictureTable table(world, Lesson15);
    table.start();
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    table.bar->soundBox()->click(); // "声音提示" off
    table.bar->speakBox()->click(); // "朗读发音" off
    // The default passed to the read is the opposite of the expected value, so a key that was
    // never written fails the comparison.
    QCOMPARE(world.ini->readBool("Game01", "SoundTS", true), false);
    QCOMPARE(world.ini->readBool("Game01", "SpeakForeignlanguage", true), false);
    world.player->clearCalls();
    // Tiles 1 and 16 form a pair, tile 2 is selected and dropped again, and 17 and 18 are two
    // meanings that fail. That covers the selecting, matching and failing clicks and leaves
    // exactly one matched pair.
    for (int n : {1, 16, 2, 2, 17, 18}) {
        QTest::mouseClick(table.view->tileLabel(n), Qt::LeftButton);
    }
    QVERIFY(world.effectsStarted(lb::channel::Game).isEmpty());
    QVERIFY(world.spoken().isEmpty());
    QCOMPARE(table.game->board().matchedPairs(), 1);
}

// The text on a tile and the key of its clip differ for words with brackets, so the clip has to be
// looked up by the full word of the lesson. A lookup by the shown text would ask for 茶 and not for
// (お)茶.
void TestGamesPicture::shortenedWordSpeaksItsOwnClip() {
    GameFixture world;
    PictureTable table(world, LessonBrackets);
    table.start();
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    // The tiles show the words without what their brackets hold; each is still spoken by its own clip.
    QCOMPARE(table.view->tileLabel(1)->text(), QStringLiteral("茶"));
    QCOMPARE(table.view->tileLabel(2)->text(), QStringLiteral("御飯"));
    QCOMPARE(table.view->tileLabel(3)->text(), QStringLiteral("すみません"));
    QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton);
    QTest::mouseClick(table.view->tileLabel(16), Qt::LeftButton);
    QTest::mouseClick(table.view->tileLabel(17), Qt::LeftButton);
    QTest::mouseClick(table.view->tileLabel(2), Qt::LeftButton);
    QTest::mouseClick(table.view->tileLabel(3), Qt::LeftButton);
    // Tile 1 speaks on selection and again on its match with 16; tile 17 is silent, tile 2 speaks
    // once as it completes that pair, and tile 3 speaks on selection. Five clicks give four clips.
    QCOMPARE(world.spoken(), (QStringList{"(お)茶", "(お)茶", "御（ご）飯", "すみません（か）"}));
}

void TestGamesPicture::sliderSetsTheTempoAndIsNotStored() {
    GameFixture world;
    PictureTable table(world, Lesson15);
    table.start();
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    // The slider is moved after the deal and before the click, so the clip has to take the tempo
    // from the slider's present position.
    table.bar->speedSlider()->setValue(-30);
    QTest::mouseClick(table.view->tileLabel(4), Qt::LeftButton);
    QCOMPARE(world.player->tempo(lb::channel::Study), -30.0);
    // Both reads use an empty default, so a length of 0 means that no tempo was written under
    // either key.
    QVERIFY(!world.ini->readString("SystemSet", "LbTTSSpeed_A", "").size());
    QVERIFY(!world.ini->readString("Game01", "Tempo", "").size());
}

// Follows one countdown from its waiting state down to 0 and then past the point where the
// time-out would come.
void TestGamesPicture::countdownStartsAtTheFirstClick() {
    GameFixture world;
    PictureTable table(world, Lesson15);
    table.start();
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    QCOMPARE(table.bar->gauge()->maximum(), 60);
    world.clock->advance(30'000); // no click: no countdown
    QCOMPARE(table.gaugePercent(), 100);
    // A meaning tile serves as the first click here, which shows that the start does not depend on
    // a word being spoken.
    QTest::mouseClick(table.view->tileLabel(16), Qt::LeftButton);
    QVERIFY(table.game->countdown().running());
    world.clock->advance(15'000);
    // 15 of the 60 seconds are gone, so the gauge stands at 45, and 45 / 60 is 75 percent.
    QCOMPARE(table.bar->gauge()->value(), 45);
    QCOMPARE(table.gaugePercent(), 75);
    world.clock->advance(45'000); // GameTime 60: sixty ticks of one second to 0
    QCOMPARE(table.bar->gauge()->value(), 0);
    // Reaching 0 is not yet the time-out; the message comes with the tick after it. That leaves
    // one tick in which the frame can stop being current without a message.
    QVERIFY(world.dialogs->shown().isEmpty());
    // When the frame is no longer the current one, the countdown stops by itself.
    table.leaveAsCurrent();
    world.clock->advance(1000);
    QVERIFY(!table.game->countdown().running());
    QVERIFY(world.dialogs->shown().isEmpty());
}

// The board must differ after a time-out, which the order-keeping draws could never show: they
// would deal the same tiles again. Hence SteppingDraws, and the lesson of 20 words, which leaves
// room for a different choice of 15.
void TestGamesPicture::timeOutDealsAFreshBoard() {
    GameFixture world;
    lb::games::setRandomSource(SteppingDraws());
    // The limit has to be in the settings before start(), which reads it. Five seconds keeps the
    // steps short.
    world.ini->writeInteger("Game01", "GameTime", 5);
    PictureTable table(world, Lesson20);
    table.start();
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    // These are copies, not references, because the game's board is dealt anew before they are
    // compared.
    const QList<int> wordTiles = table.game->board().wordTiles();
    const QList<int> icons = table.game->board().iconOrder();
    const int picture = table.game->board().pictureRecord();
    const QString firstWord = table.game->board().words().first().text;
    QTest::mouseClick(table.view->tileLabel(wordTiles[0]), Qt::LeftButton);
    world.player->clearCalls();
    world.clock->advance(5000);
    // The gauge needs five ticks to reach 0 and the message a sixth, so 5000 ms is still quiet and
    // 6000 ms is not.
    QVERIFY(world.dialogs->shown().isEmpty());
    world.clock->advance(1000);
    QCOMPARE(world.messages(), QStringList{"灵鸟日语|到时间了，要加油哦！确定后将会重新开始。"});
    QCOMPARE(world.dialogs->last().icon, lb::Dialogs::Icon::Warning);
    QCOMPARE(world.player->log(lb::channel::Game).mid(0, 3),
             (QStringList{"stop 1", "openFile 1 WRONG.wav", "start 1"}));
    QCOMPARE(table.reloads, 1);
    // The gauge is full again as soon as the time-out has been handled, before the new board is
    // loaded.
    QCOMPARE(table.gaugePercent(), 100);
    // A reload passes through two waits in a row, the frame's own load delay and then the deal
    // delay, so the clock has to cover their sum.
    world.clock->advance(lb::GameFrame::LoadDelayMs + PictureGame::DealDelayMs);
    const PictureBoard& board = table.game->board();
    QVERIFY(board.dealt());
    QVERIFY(!board.started());
    QCOMPARE(board.matchedPairs(), 0);
    QVERIFY(board.wordTiles() != wordTiles);
    QVERIFY(board.iconOrder() != icons);
    // Either draw alone may repeat by chance of the sequence, so it is enough that the picture or
    // the first word has changed.
    QVERIFY(board.pictureRecord() != picture || board.words().first().text != firstWord);
    QVERIFY(!table.game->countdown().running());
}

// Ticking the box does not keep the countdown from running: the first click still starts it, but
// its gauge stays full and no time-out comes.
void TestGamesPicture::unlimitedBeforeTheFirstClickNeverCounts() {
    GameFixture world;
    PictureTable table(world, Lesson15);
    table.start();
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    QCheckBox* unlimited = table.bar->unlimitedBox();
    unlimited->click();
    QVERIFY(unlimited->isChecked());
    QVERIFY(!unlimited->isEnabled()); // it disables itself until the next load or win
    QTest::mouseClick(table.view->tileLabel(1), Qt::LeftButton);
    QVERIFY(table.game->countdown().running());
    // Five times the 60-second limit.
    world.clock->advance(300'000);
    QCOMPARE(table.gaugePercent(), 100);
    QVERIFY(world.dialogs->shown().isEmpty());
    // Not stored; the next load enables it again with its tick.
    QVERIFY(world.ini->readString("Game01", "sCheckBox4", "").isEmpty());
    table.load();
    QVERIFY(unlimited->isEnabled());
    QVERIFY(unlimited->isChecked());
}

// The box acts on the board on screen and also decides how the next one is dealt, so both are
// checked, along with the stored value after each of the first two clicks.
void TestGamesPicture::iconsHideAndShowAtOnce() {
    GameFixture world;
    PictureTable table(world, Lesson15);
    table.start();
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    table.bar->iconsBox()->click();
    QCOMPARE(world.ini->readBool("Game01", "ICOTS", true), false);
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        QVERIFY(!table.view->tileIcon(n)->isVisible());
    }
    table.bar->iconsBox()->click();
    // The default is now false, the reverse of the read above, so a missing key cannot pass as
    // ticked.
    QCOMPARE(world.ini->readBool("Game01", "ICOTS", false), true);
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        QVERIFY(table.view->tileIcon(n)->isVisible());
    }
    // With the box unticked, the next board is dealt without icons.
    table.bar->iconsBox()->click();
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    QVERIFY(!table.view->tileIcon(5)->isVisible());
}

// Clears the board pair by pair, meaning first, and then waits out the delay between the last
// match and the message.
void TestGamesPicture::winningBoard() {
    GameFixture world;
    PictureTable table(world, Lesson15);
    table.start();
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    for (int i = 1; i <= 15; ++i) {
        QTest::mouseClick(table.view->tileLabel(i + 15), Qt::LeftButton);
        QTest::mouseClick(table.view->tileLabel(i), Qt::LeftButton);
        // Half a second per pair makes 7.5 seconds in all, well inside the 60-second limit, so no
        // time-out can interrupt the win.
        world.clock->advance(500);
    }
    QCOMPARE(table.game->board().matchedPairs(), 15);
    QVERIFY(!table.game->countdown().running());
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        QVERIFY(!table.view->tilePanel(n)->isVisible()); // the whole picture shows
    }
    QVERIFY(world.dialogs->shown().isEmpty());
    world.player->clearCalls();
    // The last turn of the loop has already used 500 ms of the win delay, so only the rest is
    // advanced.
    world.clock->advance(PictureGame::WinDelayMs - 500);
    QCOMPARE(world.player->log(lb::channel::Game), (QStringList{"stop 1", "openFile 1 pass.wav", "start 1"}));
    QCOMPARE(world.messages(),
             QStringList{"灵鸟日语|恭喜顺利过关，继续努力哦！\n\n请选择单词内容，继续进行游戏。"});
    QCOMPARE(world.dialogs->last().icon, lb::Dialogs::Icon::Information);
    QVERIFY(table.bar->unlimitedBox()->isEnabled());
    QCOMPARE(table.gaugePercent(), 100);
    // Two minutes is twice the time limit: a countdown or a new deal left running after the win
    // would have had time to bring up a second message.
    world.clock->advance(120'000); // the board stays empty until a lesson is chosen again
    QCOMPARE(world.dialogs->shown().size(), 1);
}

void TestGamesPicture::missingSoundFilesAreSilent() {
    GameFixture world;
    world.removeSounds();
    world.ini->writeInteger("Game01", "GameTime", 2);
    PictureTable table(world, Lesson15);
    table.start();
    table.load();
    world.clock->advance(PictureGame::DealDelayMs);
    // Selecting tile 1 speaks it three times (first, third and fifth click), the second click
    // drops it, tile 2 fails against it, and tile 16 completes the pair and speaks it a fourth
    // time.
    for (int n : {1, 1, 1, 2, 1, 16}) {
        QTest::mouseClick(table.view->tileLabel(n), Qt::LeftButton);
    }
    // The two seconds of GameTime plus the one further tick that raises the message.
    world.clock->advance(3000); // the time-out: its message, no sound
    QCOMPARE(world.dialogs->shown().size(), 1);
    QCOMPARE(world.player->startCount(lb::channel::Game), 0);
    QCOMPARE(world.spoken().size(), 4); // the word clips are in the lesson, not files
}

// The values written here differ from the 60-second limit and the switched-on sounds seen in the
// other tests, so the widgets can only show them if start() has read them.
void TestGamesPicture::startReadsTheSection() {
    GameFixture world;
    world.ini->writeBool("Game01", "SpeakForeignlanguage", false);
    world.ini->writeBool("Game01", "SoundTS", false);
    world.ini->writeBool("Game01", "ICOTS", true);
    world.ini->writeInteger("Game01", "GameTime", 90);
    PictureTable table(world, Lesson15); // stores the lesson the frame opens with
    // The bytes are taken after the table is built, because building it writes to the file, and
    // before start(), whose effect is measured. The lambda's local QFile closes the file when it
    // returns.
    const QByteArray before = [&] {
        QFile f(world.dir.filePath("Config.ini"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    table.start();
    QVERIFY(!table.bar->speakBox()->isChecked());
    QVERIFY(!table.bar->soundBox()->isChecked());
    QVERIFY(table.bar->iconsBox()->isChecked());
    QVERIFY(table.bar->unlimitedBox()->isEnabled());
    QCOMPARE(table.bar->gauge()->maximum(), 90);
    QCOMPARE(table.gaugePercent(), 100);
    QCOMPARE(table.bar->speedSlider()->minimum(), -50);
    QCOMPARE(table.bar->speedSlider()->maximum(), 50);
    QFile after(world.dir.filePath("Config.ini"));
    QVERIFY(after.open(QIODevice::ReadOnly));
    // Comparing whole bytes also catches an added key or a changed layout, which reading single
    // keys would miss.
    QCOMPARE(after.readAll(), before); // the start stores nothing
}

// The Q_OBJECT class is defined in this .cpp and not in a header, so moc's output has to be
// included below; without it the program does not link.
QTEST_MAIN(TestGamesPicture)
#include "test_games_picture.moc"
