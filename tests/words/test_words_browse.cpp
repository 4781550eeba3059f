// The word first-memorisation frame's start, lesson load and browse page: order, display, buttons, the
// speak timer, the grid, the play loop, the full-screen window, the settings panel and the lesson label.

#include "WordFixture.h"

#include "study/Tempo.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/ModeButtonBar.h"

#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

using namespace wordtest;

// Drives the word frame's browse page through its named controls and compares labels, stored
// settings, dialogs and started clips with fixed expectations. A test first stores the settings it
// needs, then calls openFrame(), because the frame takes them up while opening; clicks and edits
// follow. Delays are tested by moving f->clock by exact milliseconds, often to one short of the
// limit and then one further, so no test waits in real time. The play-loop tests give clips a
// length through clipsLast500ms(), since the loop goes on only when a clip has ended. The Lesson6
// words, in course order, are the shared data behind most expectations.
class BrowseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every test function and again around every data
    // row, so settings, clock and player records start afresh for each row.
    void init() { f = std::make_unique<Fixture>(); }
    // The order matters: destroying the fixture may leave objects waiting for deleteLater(), and
    // with no event loop running between tests they would live on into the next one. Sending the
    // DeferredDelete events by hand removes them now.
    void cleanup() {
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void startReadsSettingsWithoutWritingThem() {
        f->ini->writeInteger("WordSteno", "LbSpeakCiShu", 4);
        // The argument false leaves the frame opened but not yet loaded, which is what lets this
        // test look at the state before the first 200 ms. The other tests call openFrame() without
        // it and find the lesson already there.
        lb::TWordFrame01* frame = f->openFrame(false);
        QVERIFY(frame != nullptr);
        QCOMPARE(f->text("ForeignCountLabel"), QString("日语发音次数:"));
        QCOMPARE(f->text("SelLessonLabel"), Lesson6);
        QCOMPARE(f->pageShown(), 0);
        // The browse button's defaults of the moment (3, 0 → 1, 1) fill the boxes; the stored 4 wins.
        QCOMPARE(f->control<QSpinBox>("sSpinEdit1")->value(), 4);
        QCOMPARE(f->control<QSpinBox>("sSpinEdit2")->value(), 1);
        QCOMPARE(f->control<QSpinBox>("sSpinEdit3")->value(), 1);
        QVERIFY(f->control<QCheckBox>("sCheckBox1")->isChecked()); // 汉语发音: SpeakChinese missing → true
        QVERIFY(!f->control<QCheckBox>("sCheckBox2")->isChecked()); // 随机顺序: stored false
        QVERIFY(f->control<QCheckBox>("sCheckBox3")->isChecked());  // 关闭声音: Mute missing → true
        QCOMPARE(f->control<QSlider>("sTrackBar1")->minimum(), -50);
        QCOMPARE(f->control<QSlider>("sTrackBar1")->maximum(), 50);
        // Only "UnfinishedWZ" := 1 of the browse button is written; nothing of the boxes.
        QCOMPARE(f->ini->readInteger("WordSteno", "UnfinishedWZ", -1), 1);
        QVERIFY(!f->ini->hasKey("WordSteno", "ChiSpeakCiShu"));
        QVERIFY(!f->ini->hasKey("WordSteno", "JGTime"));
        QVERIFY(!f->ini->hasKey("WordSteno", "SpeakChinese"));
        // Nothing is loaded before the mode button's 200 ms.
        QCOMPARE(frame->recordCount(), 0);
        // At 199 ms the table must still be empty and at 200 ms hold all six words, so the two
        // steps pin the delay to the millisecond.
        f->clock->advance(199);
        QCOMPARE(frame->recordCount(), 0);
        f->clock->advance(1);
        QCOMPARE(frame->recordCount(), 6);
        QCOMPARE(f->dialogs->unexpected(), 0);
    }

    void orderFollowsRandomOrder_data() {
        QTest::addColumn<bool>("random");
        QTest::addColumn<QList<int>>("draws");     // empty: the program's own random source
        QTest::addColumn<QStringList>("expected"); // empty: any order with every word once
        // Course positions 0 to 5, from which the last data row draws and removes. 5 takes 日本語 and
        // 0 takes 学生; four words are left, so 4 and 5 are out of range and skipped; 3 takes 本, 0
        // takes 先生, 1 takes 学校 from the remaining two, and 0 takes これ.
        const QStringList course{"学生", "先生", "これ", "学校", "本", "日本語"};
        QTest::newRow("off: the course order") << false << QList<int>{} << course;
        QTest::newRow("on: every word once") << true << QList<int>{} << QStringList{};
        // Draws from 0..5; a draw past the shrinking list is drawn again.
        QTest::newRow("on: the draws decide") << true << QList<int>{5, 0, 4, 5, 3, 0, 1, 0}
                                              << QStringList{"日本語", "学生", "本", "先生", "学校", "これ"};
    }
    void orderFollowsRandomOrder() {
        QFETCH(bool, random);
        QFETCH(QList<int>, draws);
        QFETCH(QStringList, expected);
        f->ini->writeBool("WordSteno", "RandomOrder", random);
        if (!draws.isEmpty()) {
            // The lambda owns a copy of the draws and its own counter, so it stays valid after
            // this block ends. Once the list is used up it answers n - 1, the highest value in
            // range, so a load that draws more often than planned still finishes.
            lb::lessonload::setRandomSource(
                [draws, i = 0](int n) mutable { return i < draws.size() ? draws[i++] : n - 1; });
        }
        f->openFrame();
        const QStringList words = f->gridWords();
        if (expected.isEmpty()) {
            // The real random source gives no fixed order, so both lists are sorted before the
            // comparison. That still catches a word that is lost or appears twice.
            QStringList sorted = words;
            sorted.sort();
            QStringList all{"学生", "先生", "これ", "学校", "本", "日本語"};
            all.sort();
            QCOMPARE(sorted, all);
        } else {
            QCOMPARE(words, expected);
        }
    }

    void loadShowsTheFirstWord() {
        f->openFrame();
        QCOMPARE(f->text("LearnPositionLabel"), QString("浏览记忆"));
        QCOMPARE(f->text("WordLabel"), QString("学生 『がくせい』"));
        QCOMPARE(f->text("MeaningLabel"), QString("[名] 学生"));
        QCOMPARE(f->text("PositionPanel"), QString("1/6"));
        // sBitBtn1 is Play, sBitBtn3 Stop, sBitBtn4 Previous and sBitBtn5 Next. On the first row
        // with no loop running, only Play and Next have something to do.
        QVERIFY(f->control("sBitBtn1")->isEnabled());
        QVERIFY(f->control("sBitBtn2")->isHidden());
        QVERIFY(!f->control("sBitBtn3")->isEnabled());
        QVERIFY(!f->control("sBitBtn4")->isEnabled());
        QVERIFY(f->control("sBitBtn5")->isEnabled());
        QCOMPARE(f->player->startCount(lb::channel::Study), 0); // a load does not speak
    }

    void rowChangesShowSpeakAndSetButtons_data() {
        // The number of Next clicks is also the zero-based index of the word, so the position text
        // is one higher: 2 clicks show これ at 3/6. The rows cover a word without kanji, which has
        // no bracketed reading, a missing part of speech, which drops the bracketed tag, and a
        // missing meaning, which shows as 无.
        QTest::addColumn<int>("nexts");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<bool>("previousOn");
        QTest::addColumn<bool>("nextOn");
        QTest::newRow("second") << 1 << "先生 『せんせい』"
                                << "[名] 老师" << true << true;
        QTest::newRow("kana only") << 2 << "これ"
                                   << "[代] 这个" << true << true;
        QTest::newRow("no part of speech") << 3 << "学校 『がっこう』"
                                           << "学校" << true << true;
        QTest::newRow("no meaning") << 4 << "本 『ほん』"
                                    << "无" << true << true;
        QTest::newRow("last") << 5 << "日本語 『にほんご』"
                              << "[名] 日语" << true << false;
    }
    void rowChangesShowSpeakAndSetButtons() {
        QFETCH(int, nexts);
        QFETCH(QString, word);
        QFETCH(QString, meaning);
        QFETCH(bool, previousOn);
        QFETCH(bool, nextOn);
        f->openFrame();
        // The clock stands still between the clicks, so with five moves the speak timer is started
        // again before it can run out. Only the word finally reached may be heard.
        for (int i = 0; i < nexts; ++i) {
            f->click("sBitBtn5");
        }
        QCOMPARE(f->text("WordLabel"), word);
        QCOMPARE(f->text("MeaningLabel"), meaning);
        QCOMPARE(f->text("PositionPanel"), QString("%1/6").arg(nexts + 1));
        QCOMPARE(f->control("sBitBtn4")->isEnabled(), previousOn);
        QCOMPARE(f->control("sBitBtn5")->isEnabled(), nextOn);
        // The speak timer: 500 ms after the last move the word plays once, muted by "关闭声音".
        f->clock->advance(499);
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        f->clock->advance(1);
        // Comparing the whole list, not just its last entry, proves that the words passed on the
        // way were never started.
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:" + lesson6Words()[nexts].jiaMing});
        // Muting does not suppress the clip: it is started as usual, at level 0.
        QCOMPARE(f->player->level(lb::channel::Study), 0);
    }

    void speedSliderSetsTempoAndStoresIt() {
        f->openFrame();
        // The mute box is ticked when nothing is stored, so it is cleared first; otherwise the
        // level checked at the end would be 0 instead of 100.
        f->control<QCheckBox>("sCheckBox3")->setChecked(false);
        f->control<QSlider>("sTrackBar1")->setValue(20);
        QCOMPARE(f->ini->readInteger("SystemSet", "LbTTSSpeed_A", 0), 20);
        QCOMPARE(lb::tempo::value(), 20);
        QCOMPARE(lb::tempo::value(), 20);
        f->click("sBitBtn5");
        f->clock->advance(500);
        // The slider value reaches the player with the next clip: 20 on the slider arrives as
        // tempo 20.0 on the study channel.
        QCOMPARE(f->player->tempo(lb::channel::Study), 20.0);
        QCOMPARE(f->player->level(lb::channel::Study), 100);
    }

    void gridClickSpeaksTheSameRowAtOnce() {
        f->openFrame();
        auto* grid = f->control<QTableView>("DBGridEh1");
        QVERIFY(grid->isVisible());
        const auto clickRow = [&](int row) {
            // visualRect() answers in the coordinates of the viewport, so the click has to go to
            // the viewport too. Sent to the grid itself, it would be off by the header.
            const QRect cell = grid->visualRect(grid->model()->index(row, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        };
        // Another row: it becomes current and the row change speaks it after 500 ms.
        clickRow(2);
        QCOMPARE(f->text("WordLabel"), QString("これ"));
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        f->clock->advance(500);
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:これ"});
        // The same row again: at once.
        clickRow(2);
        // No time passes between this click and the check. The row does not change, so there is no
        // row-change timer to wait for and the click itself must start the clip.
        QCOMPARE(f->studyClipsStarted(), QStringList({"ja:これ", "ja:これ"}));
    }

    void gridColumnsShareTheWidthLess57() {
        f->openFrame();
        auto* grid = f->control<QTableView>("DBGridEh1");
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("单词"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QString("词性"));
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QString("词意"));
        f->mainWindow().resize(1400, 900);
        // The new window size reaches the grid through events, so they must be handled before any
        // width is read.
        QCoreApplication::processEvents();
        // 57 pixels are kept out of the shares, and each share is rounded on its own. A grid 557
        // wide leaves 500, giving columns of 175, 75 and 250.
        const int w = grid->width() - 57;
        QCOMPARE(grid->columnWidth(0), qRound(w * 0.35));
        QCOMPARE(grid->columnWidth(1), qRound(w * 0.15));
        QCOMPARE(grid->columnWidth(2), qRound(w * 0.50));
    }

    // "ChiSpeakCiShu" 2, "SpeakChinese" set, LbSpeakCiShu 3, "JGTime" 1: F, F, F, C, C, then the next word.
    void loopPlaysEachWordAsTheBoxesSay() {
        f->openFrame();
        // Setting a spin box to the value it already has emits no change signal, so the first and
        // third lines store nothing and only the second one writes a key.
        f->control<QSpinBox>("sSpinEdit1")->setValue(3);
        f->control<QSpinBox>("sSpinEdit2")->setValue(2);
        f->control<QSpinBox>("sSpinEdit3")->setValue(1);
        // 3 and 1 are what the browse button shows when nothing is stored: only the changed box is stored.
        QVERIFY(!f->ini->hasKey("WordSteno", "LbSpeakCiShu"));
        QCOMPARE(f->ini->readString("WordSteno", "ChiSpeakCiShu", ""), QString("2"));
        QVERIFY(!f->ini->hasKey("WordSteno", "JGTime"));
        QStringList played;
        // The timer and the list are handed over by reference and used while the clock moves, so
        // both must live until the last advance() of the test.
        lb::Timer clipEnd;
        f->clipsLast500ms(this, clipEnd, played);
        // The reference time is taken before Play is clicked; every expected time below counts
        // from here.
        const qint64 t0 = f->clock->tickCount();
        f->click("sBitBtn1");
        QVERIFY(f->shell().AutoPlaying);
        QVERIFY(!f->control("sBitBtn1")->isEnabled());
        QVERIFY(f->control("sBitBtn3")->isEnabled());
        QVERIFY(!f->control("sBitBtn4")->isEnabled());
        QVERIFY(!f->control("sBitBtn5")->isEnabled());
        // While the loop runs the settings cannot be edited, and moving by hand is blocked as
        // well. Only Stop stays available.
        QVERIFY(!f->control<QWidget>("SettingsPanel")->isEnabled());
        // What the boxes show is what the loop plays: Play stores the boxes the file did not have.
        QCOMPARE(f->ini->readString("WordSteno", "LbSpeakCiShu", ""), QString("3"));
        QCOMPARE(f->ini->readString("WordSteno", "JGTime", ""), QString("1"));
        // The tenth clip starts at 13502 ms, ends at 14002 and is followed by a pause of a second,
        // so 14000 ms covers exactly the ten clips listed and leaves the loop on the second word.
        f->clock->advance(14000);
        const auto at = [t0](const char* clip, qint64 ms) {
            return QStringLiteral("%1@%2").arg(clip).arg(t0 + ms);
        };
        // Play starts the first clip after 1 ms. Each clip then takes 500 ms plus the 1000 ms
        // pause, so starts lie 1500 apart; stepping to the next word adds 1 ms, which is why せんせい
        // begins at 6001 + 1500 + 1 = 7502.
        QCOMPARE(played.mid(0, 10),
                 QStringList({at("ja:がくせい", 1), at("ja:がくせい", 1501), at("ja:がくせい", 3001),
                              at("zh:がくせい", 4501), at("zh:がくせい", 6001), at("ja:せんせい", 7502),
                              at("ja:せんせい", 9002), at("ja:せんせい", 10502), at("zh:せんせい", 12002),
                              at("zh:せんせい", 13502)}));
        QCOMPARE(f->text("PositionPanel"), QString("2/6"));
    }

    void loopAtTheLastWord_data() {
        QTest::addColumn<QString>("loopSpeak"); // empty: the key is missing
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("LoopSpeak missing: stops") << QString() << false;
        QTest::newRow("LoopSpeak false: stops") << "0" << false;
        QTest::newRow("LoopSpeak true: first word again") << "1" << true;
    }
    void loopAtTheLastWord() {
        QFETCH(QString, loopSpeak);
        QFETCH(bool, goesOn);
        f->storeOneClipLoop("WordSteno", loopSpeak);
        f->openFrame();
        // Five moves bring the sixth word up. Their speak timer is still pending when Play is
        // clicked, and the count at the end shows that it adds no clip of its own.
        for (int i = 0; i < 5; ++i) {
            f->click("sBitBtn5");
        }
        QStringList played;
        lb::Timer clipEnd;
        f->clipsLast500ms(this, clipEnd, played);
        f->click("sBitBtn1");
        f->clock->advance(1 + 500 + 1000 + 1); // the last word once, the pause, the step on
        QCOMPARE(f->shell().AutoPlaying, goesOn);
        QCOMPARE(f->control("sBitBtn3")->isEnabled(), goesOn);
        QCOMPARE(f->control("sBitBtn1")->isEnabled(), !goesOn);
        QCOMPARE(f->text("PositionPanel"), goesOn ? QString("1/6") : QString("6/6"));
        // A loop that ends by itself must leave the page as Stop would: Play and the settings
        // usable again, and Next still off because the last word is current.
        if (!goesOn) {
            QCOMPARE(f->control("sBitBtn1")->text(), QString("播放"));
            QVERIFY(f->control<QWidget>("SettingsPanel")->isEnabled());
            QVERIFY(f->control("sBitBtn4")->isEnabled());
            QVERIFY(!f->control("sBitBtn5")->isEnabled());
        }
        f->clock->advance(5000);
        // By now 6502 ms have passed since Play. A loop that goes on has started clips at 1, 1502,
        // 3003, 4504 and 6005 ms, which makes five; one that stops has played only the last word.
        QCOMPARE(played.size(), goesOn ? 5 : 1);
    }

    void stopDuringAPauseLeavesNothingPending() {
        // A pause of two seconds is long enough to press Stop well inside it: the first clip runs
        // from 1 to 501 ms and the pause would last until 2501.
        f->ini->writeInteger("WordSteno", "JGTime", 2);
        f->openFrame();
        QStringList played;
        lb::Timer clipEnd;
        f->clipsLast500ms(this, clipEnd, played);
        f->click("sBitBtn1");
        f->clock->advance(600); // the first clip played; the pause runs
        QCOMPARE(played.size(), 1);
        f->click("sBitBtn3");
        QVERIFY(!f->shell().AutoPlaying);
        // Stopping must also let go of the study channel, not merely clear the AutoPlaying flag.
        QVERIFY(f->player->log(lb::channel::Study).contains("release 3"));
        // Play again at once: one chain only, the clip of the current word, one clip per pause.
        f->click("sBitBtn1");
        f->clock->advance(1);
        f->clock->advance(3000);
        // One clip from before the stop, then two from the new run, at 1 and 2501 ms after the
        // second Play. Had the first pause survived, it would have fired about 1900 ms into the
        // new run and added a clip.
        QCOMPARE(played.size(), 3);
    }

    void modeButtonStopsTheLoop() {
        f->openFrame();
        f->click("sBitBtn1");
        QVERIFY(f->shell().AutoPlaying);
        f->click("sSpeedButton2");
        // Button n shows page n - 1, so sSpeedButton2 leads to page 1. Leaving the browse page has
        // to end the loop, as its Stop button is no longer in view.
        QVERIFY(!f->shell().AutoPlaying);
        QCOMPARE(f->pageShown(), 1);
    }

    void modeImagesShowChosenAndDone() {
        f->ini->writeInteger("WordSteno", "Learn_3", 1);
        f->openFrame();
        f->click("sSpeedButton2");
        using lb::pictures::ModeImage;
        // Listed in button order: the pressed second button is Chosen and the third is Done
        // because "Learn_3" is 1. The first goes back to Plain although the frame opened on it.
        const QList<ModeImage> expected{ModeImage::Plain, ModeImage::Chosen, ModeImage::Done,
                                        ModeImage::Plain};
        for (int i = 0; i < 4; ++i) {
            auto* b = f->control<QToolButton>(QString("sSpeedButton%1").arg(i + 1));
            QCOMPARE(lb::ModeButtonBar::imageOf(b), expected[i]);
        }
    }

    // Follow-reading puts its own values into the shared boxes: one repetition each, sound on, no
    // Chinese clip. Returning to browse must not bring back the browse defaults of 3 repetitions,
    // sound off and Chinese on. Each mode button needs its 200 ms before the next click, so that
    // the load really happens.
    void followReadingThenBrowseKeepsTheExerciseSettings() {
        f->openFrame();
        f->click("sSpeedButton2");
        f->clock->advance(200);
        f->click("sSpeedButton1");
        f->clock->advance(200);
        QCOMPARE(f->control<QSpinBox>("sSpinEdit1")->value(), 1);
        QCOMPARE(f->control<QSpinBox>("sSpinEdit2")->value(), 1);
        QCOMPARE(f->control<QSpinBox>("sSpinEdit3")->value(), 1);
        QVERIFY(!f->control<QCheckBox>("sCheckBox3")->isChecked());
        QVERIFY(f->control<QCheckBox>("sCheckBox3")->isEnabled());
        QVERIFY(!f->control<QCheckBox>("sCheckBox1")->isChecked());
        QVERIFY(!f->control<QCheckBox>("sCheckBox1")->isEnabled());
        QCOMPARE(f->ini->readString("WordSteno", "SpeakChinese", ""), QString("0"));
        QCOMPARE(f->ini->readString("WordSteno", "Mute", ""), QString("0"));
        QCOMPARE(f->ini->readString("WordSteno", "JGTime", ""), QString("1"));
        // The loop no longer follows with the Chinese clip.
        QStringList played;
        lb::Timer clipEnd;
        f->clipsLast500ms(this, clipEnd, played);
        f->click("sBitBtn1");
        f->clock->advance(1 + 500 + 1000 + 1);
        // With one repetition and no Chinese clip, the second start after 1502 ms already belongs
        // to the next word. If the Chinese clip were still on, the second entry would be
        // "zh:がくせい".
        QCOMPARE(played.size(), 2);
        QVERIFY(played[1].startsWith("ja:せんせい"));
    }

    void randomOrderBoxReloadsInTheNewOrder() {
        // The answers alternate between 0 and 1 whatever the range. A constant 1 would never end:
        // with one word left it is out of range and would be drawn again for ever, while here the
        // next answer is 0.
        lb::lessonload::setRandomSource([i = 0](int) mutable { return (i++ % 2 == 0) ? 0 : 1; });
        f->openFrame();
        QCOMPARE(f->gridWords().first(), QString("学生"));
        f->control<QCheckBox>("sCheckBox2")->setChecked(true);
        QCOMPARE(f->ini->readString("WordSteno", "RandomOrder", ""), QString("1"));
        // Zero milliseconds run only what is already due, so the box has to reload the list
        // without the 200 ms that a mode button takes.
        f->clock->advance(0);
        QCOMPARE(f->gridWords().size(), 6);
        // The whole order is compared because the first word may stay the same: starting from
        // answer 0, the draws give 学生, これ, 先生, 本, 学校, 日本語.
        QVERIFY(f->gridWords() != QStringList({"学生", "先生", "これ", "学校", "本", "日本語"}));
    }

    void fullScreenOpenDuringALoadShowsTheFirstWord() {
        f->openFrame();
        f->click("sBitBtn5");
        f->click("sBitBtn6"); // 全屏
        lb::FullScreenWindow* fs = f->mainWindow().fullScreenWindow();
        QVERIFY(fs->isVisible());
        QCOMPARE(fs->displayLabel()->text(), QString("先生 『せんせい』"));
        QCOMPARE(fs->counterLabel()->text(), QString("2/6"));
        // Another lesson is chosen while the window shows.
        lb::LessonMenus* menus = f->mainWindow().lessonMenus();
        // The menu is walked level by level, book, unit, then lesson, and the choice of the lesson
        // starts the reload.
        menus->chooseItem(lb::StudyFrame::Library::Word, 1, 0, Book);
        menus->chooseItem(lb::StudyFrame::Library::Word, 2, 0, Unit);
        menus->chooseItem(lb::StudyFrame::Library::Word, 3, 0, Lesson6);
        // The main window is brought to the front on purpose. Only then does the later check on
        // the active window show that the load put the full-screen window back in front.
        f->mainWindow().activateWindow();
        QCoreApplication::processEvents();
        f->clock->advance(200);
        QCoreApplication::processEvents();
        // The full-screen window showed the second word before, so 1/6 proves that it follows the
        // frame's reload and not only the frame's buttons.
        QCOMPARE(fs->counterLabel()->text(), QString("1/6"));
        QCOMPARE(fs->displayLabel()->text(), QString("学生 『がくせい』"));
        QCOMPARE(fs->chineseLabel()->text(), QString("[名] 学生"));
        QCOMPARE(fs->lessonLabel()->text(), Lesson6);
        QVERIFY(fs->isVisible());
        QCOMPARE(QApplication::activeWindow(), fs);
        // Its play item starts the frame's loop; its stop item stops it.
        fs->autoPlayItem()->trigger();
        QVERIFY(f->shell().AutoPlaying);
        QVERIFY(!fs->autoPlayItem()->isEnabled());
        QVERIFY(fs->stopItem()->isEnabled());
        fs->stopItem()->trigger();
        QVERIFY(!f->shell().AutoPlaying);
        fs->close();
    }

    void doubleClickOnTheWordShowsFullScreen() {
        f->openFrame();
        QTest::mouseDClick(f->control<QLabel>("WordLabel"), Qt::LeftButton);
        QVERIFY(f->mainWindow().fullScreenWindow()->isVisible());
        f->mainWindow().fullScreenWindow()->close();
    }

    void lessonLabelAndSaveButtonOpenTheShellsMenus() {
        f->openFrame();
        // The spies must be connected before the clicks, since a QSignalSpy records only what is
        // emitted during its life.
        QSignalSpy lessonMenu(&f->shell(), &lb::Shell::lessonMenuRequested);
        QSignalSpy userMenu(&f->shell(), &lb::Shell::userWordMenuRequested);
        QTest::mouseClick(f->control<QLabel>("SelLessonLabel"), Qt::LeftButton);
        QCOMPARE(lessonMenu.size(), 1);
        QCOMPARE(lessonMenu[0][0].value<lb::StudyFrame::Library>(), lb::StudyFrame::Library::Word);
        auto* save = f->control<QAbstractButton>("SaveWordButton");
        save->click();
        QCOMPARE(userMenu.size(), 1);
        // The menu position is the lower left corner of the button in screen coordinates, so the
        // menu opens right below it.
        QCOMPARE(userMenu[0][0].toPoint(), save->mapToGlobal(QPoint(0, save->height())));
    }

    void balloonShowsOnlyWhileHintsCountDown_data() {
        QTest::addColumn<int>("hintCountdown");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Hint_TS 2") << 2 << true;
        QTest::newRow("Hint_TS 0") << 0 << false;
    }
    void balloonShowsOnlyWhileHintsCountDown() {
        QFETCH(int, hintCountdown);
        QFETCH(bool, shown);
        f->ini->writeInteger("SystemSet", "Hint_TS", hintCountdown);
        f->mainWindow().move(40, 200); // room above the lesson label
        f->openFrame();
        lb::BalloonHint& hint = lb::BalloonHint::shared();
        // The balloon is one shared object, so it may still be showing from earlier; hiding it
        // makes the next visibility checks speak for this frame alone.
        hint.hideHint();
        f->clock->advance(1799);
        QVERIFY(!hint.isVisible());
        f->clock->advance(1);
        QCOMPARE(hint.isVisible(), shown);
        if (shown) {
            QCOMPARE(hint.title(), QString("提示："));
            QCOMPARE(hint.text(), QString("点击这里，选择学习课程！"));
            const auto* label = f->control<QLabel>("SelLessonLabel");
            // The balloon points at a third of the label's width, by integer division: on a label
            // 100 wide that is 33 pixels from its left edge.
            QCOMPARE(hint.anchor().x(), label->mapToGlobal(QPoint(label->width() / 3, 0)).x());
            QCOMPARE(hint.direction(), lb::BalloonHint::Direction::DownRight);
            QTest::mouseClick(f->control<QLabel>("SelLessonLabel"), Qt::LeftButton);
            QVERIFY(!hint.isVisible());
            // At the top of the screen there is no room above: the balloon goes below the label.
            f->mainWindow().move(40, 0);
            QCoreApplication::processEvents();
            // The label is looked up as a QLabel, and the cast gives access to showHintNow(),
            // which places the balloon at once instead of after the delay. It must run after the
            // move has been processed, because the label's place on the screen decides the
            // direction.
            static_cast<lb::LessonLabel*>(f->control<QLabel>("SelLessonLabel"))->showHintNow();
            QCOMPARE(hint.direction(), lb::BalloonHint::Direction::UpRight);
            QVERIFY(hint.anchor().y() > label->mapToGlobal(QPoint(0, 0)).y());
        }
    }

    void emptyLessonShowsNothingToPlay() {
        f->ini->writeString("WordSteno", "LessonName", LessonEmpty);
        f->openFrame();
        QCOMPARE(f->text("WordLabel"), QString());
        // With no row at all the meaning reads 无, just as for a word without one, and Next is off.
        // An empty lesson is a normal state, so no dialog may appear.
        QCOMPARE(f->text("MeaningLabel"), QString("无"));
        QCOMPARE(f->text("PositionPanel"), QString("0/0"));
        QVERIFY(!f->control("sBitBtn5")->isEnabled());
        QCOMPARE(f->dialogs->unexpected(), 0);
    }

    void missingBookIsReportedOnceAndLoadsNothing() {
        f->ini->writeString("WordSteno", "BookName", "没有的书");
        f->openFrame();
        // The count matters as much as the text: opening the frame with a missing book must not
        // report it a second time when the load is tried.
        QCOMPARE(f->dialogs->shown().size(), 1);
        QCOMPARE(f->dialogs->last().text, QString("没有的书 数据库文件不存在，请重新安装『灵鸟日语』软件"));
        QCOMPARE(f->text("PositionPanel"), QString("0/0"));
    }

    void missingWordKeyIsReported() {
        lb::IniFile install(f->dir.filePath("data/Lingobird.ini"));
        // The key goes before the frame is opened, so the load already finds it missing. The
        // answer is queued beforehand because the dialog comes up inside openFrame().
        install.deleteKey("Cipher", "WordKey");
        f->dialogs->queueAnswer(lb::Dialogs::Answer::Ok);
        f->openFrame();
        QCOMPARE(f->dialogs->shown().size(), 1);
        QVERIFY(f->dialogs->last().text.contains("Lingobird.ini"));
        QCOMPARE(f->text("PositionPanel"), QString("0/0"));
    }
};

// Makes the main() that creates the application object and runs the test slots. The .moc include
// after it is needed because a Q_OBJECT class is defined in this .cpp and its generated code must
// be compiled with it.
QTEST_MAIN(BrowseTest)
#include "test_words_browse.moc"
