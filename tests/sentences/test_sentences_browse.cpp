// The sentence reading frame's start, lesson load and browse page: display, buttons, the speak timer, the
// grid, the play loop (counts, the end of the lesson, Play while a clip plays), the settings boxes, the
// full-screen window, the lesson menu and leaving the frame.

#include "SentenceFixture.h"

#include "sentences/SentenceBrowsePage.h"
#include "shell/framekit/BrowseLoop.h"
#include "shell/framekit/LoopSettingsPanel.h"
#include "shell/framekit/ModeButtonBar.h"
#include "storage/Statement.h"
#include "study/Tempo.h"

#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

using namespace sentencetest;

// Drives the real sentence frame through the fixture's widgets and manual clock, and compares
// labels, stored settings and the clips the fake player received. A typical test writes settings,
// opens the frame, lets the page button's delay pass so the lesson loads, then clicks and advances
// time by exact amounts. The fixture member is shared by the whole class but rebuilt for each run,
// so settings must be written before the frame opens if its start is to read them. Tests of the
// play loop let a helper timer end clips after 500 ms and log starts as clip@tick.
class BrowseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // settings, clock time or player calls left by another.
    void init() { f = std::make_unique<Fixture>(); }
    // The fixture goes first, because tearing it down can itself post deferred deletions.
    void cleanup() {
        f.reset();
        // Qt Test does not return to an event loop between tests, so objects released with
        // deleteLater would otherwise live on into the next one. Asking for this event type by
        // name delivers the deletions now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void newFrameShowsTheEmptyPage() {
        // Made straight from the registry without the main window, so no start or load runs on it.
        // It has no parent, which leaves the unique_ptr as its sole owner.
        std::unique_ptr<lb::StudyFrame> frame(lb::FrameRegistry::instance().create("TextFrame01", *f->context, nullptr));
        auto* text = qobject_cast<lb::TTextFrame01*>(frame.get());
        QVERIFY(text != nullptr);
        QCOMPARE(text->currentPage(), int(lb::TTextFrame01::Empty));
    }

    void startReadsSettingsWithoutWritingThem() {
        // This key alone is written here. Other values checked below come from what the fixture
        // stored or from the defaults for missing keys, and 4 differs from the box's least value,
        // so it can only come from the file.
        f->ini->writeInteger("Sentence", "LbSpeakCiShu", 4);
        lb::TTextFrame01* frame = f->openFrame(false);
        QVERIFY(frame != nullptr);
        QCOMPARE(f->shell().ActiveModule, lb::module::TextFrame01);
        QCOMPARE(f->text("ForeignCountLabel"), QString("日语发音次数:"));
        QCOMPARE(f->text("SelLessonLabel"), Lesson4);
        // Start already selects page 0, the browse page, although its lesson is not loaded until
        // the delay has run out.
        QCOMPARE(f->pageShown(), 0);
        QCOMPARE(f->control<QSpinBox>("sSpinEdit1")->value(), 4);
        QCOMPARE(f->control<QSpinBox>("sSpinEdit2")->value(), 1); // 0 when missing, the box's least is 1
        QCOMPARE(f->control<QSpinBox>("sSpinEdit3")->value(), 1);
        // "汉语发音" is ticked from the missing key; on the browse page the learner may change it.
        QVERIFY(f->control<QCheckBox>("sCheckBox1")->isChecked());
        QVERIFY(f->control<QCheckBox>("sCheckBox1")->isEnabled());
        QVERIFY(!f->control<QCheckBox>("sCheckBox2")->isChecked()); // 随机顺序: stored false
        QVERIFY(f->control<QCheckBox>("sCheckBox2")->isEnabled());
        QVERIFY(f->control<QCheckBox>("sCheckBox3")->isChecked()); // 关闭声音: Mute missing → true
        QVERIFY(f->control<QCheckBox>("sCheckBox3")->isEnabled());
        QCOMPARE(f->control<QSlider>("sTrackBar1")->minimum(), -50);
        QCOMPARE(f->control<QSlider>("sTrackBar1")->maximum(), 50);
        using lb::pictures::ModeImage;
        QCOMPARE(lb::ModeButtonBar::imageOf(f->control<QToolButton>("sSpeedButton1")), ModeImage::Chosen);
        QCOMPARE(lb::ModeButtonBar::imageOf(f->control<QToolButton>("sSpeedButton2")), ModeImage::Plain);
        // These keys were missing before the start and must still be missing after it. Otherwise a
        // default that was merely displayed would turn into a stored choice.
        for (const char* key : {"ChiSpeakCiShu", "JGTime", "SpeakChinese", "Mute", "LoopSpeak"}) {
            QVERIFY2(!f->ini->hasKey("Sentence", key), key);
        }
        // The page button's 200 ms, then the lesson.
        f->clock->advance(199);
        // One millisecond short of the delay the record count is still 0; the next advance reaches
        // exactly 200 ms and all four sentences are there.
        QCOMPARE(frame->recordCount(), 0);
        f->clock->advance(1);
        QCOMPARE(frame->recordCount(), 4);
        QCOMPARE(frame->totalLoaded(), 4);
        QCOMPARE(f->dialogs->unexpected(), 0);
    }

    void missingLessonKeysUseTheFirstDeliveredLesson() {
        // The keys have to go before the frame opens, since the start is what reads them. The unit
        // key stays, so the fallback is tried with a book and a lesson missing only.
        f->ini->deleteKey("Sentence", "BookName");
        f->ini->deleteKey("Sentence", "LessonName");
        f->openFrame();
        QCOMPARE(f->text("SelLessonLabel"), QString("道歉与应答"));
        // The fixture has no such book: told once, and nothing is loaded.
        QCOMPARE(f->dialogs->shown().size(), 1);
        QCOMPARE(f->dialogs->last().text, QString("常用日语 数据库文件不存在，请重新安装『灵鸟日语』软件"));
        QCOMPARE(f->text("PositionPanel"), QString("0/0"));
        QVERIFY(!f->control("sBitBtn5")->isEnabled());
    }

    void loadShowsTheFirstSentenceInCourseOrder() {
        f->openFrame();
        // The grid is compared as a whole list, so a missing, doubled or misplaced row fails here
        // even when the first sentence is right.
        QCOMPARE(f->gridSentences(), QStringList({sentence(0), sentence(1), sentence(2), sentence(3)}));
        QCOMPARE(f->text("SentenceLabel"), sentence(0));
        QCOMPARE(f->text("TranslationLabel"), lesson4()[0].juYi);
        QCOMPARE(f->text("PositionPanel"), QString("1/4"));
        QVERIFY(f->control("sBitBtn1")->isEnabled());
        QVERIFY(f->control("sBitBtn2")->isHidden());
        QVERIFY(!f->control("sBitBtn3")->isEnabled());
        QVERIFY(!f->control("sBitBtn4")->isEnabled());
        QVERIFY(f->control("sBitBtn5")->isEnabled());
        QCOMPARE(f->player->startCount(lb::channel::Study), 0); // a load does not speak
    }

    // Ticking the box stores the choice and reloads the lesson. With the scripted draws, 3 takes
    // sentence 3 and leaves 0, 1, 2; 0 takes sentence 0 and leaves 1, 2; 2 and 3 lie past that
    // list of two and are dropped; 1 takes sentence 2; the last 0 takes sentence 1. The result is
    // 3, 0, 2, 1.
    void randomOrderBoxReloadsInTheNewOrder() {
        // Draws from 0..3; a draw past the shrinking list is drawn again.
        lb::lessonload::setRandomSource([draws = QList<int>{3, 0, 2, 3, 1, 0}, i = 0](int n) mutable {
            // The counter lives in the mutable lambda, so the draws are used up in order across
            // calls. Past the sixth it returns the highest allowed value, which the trace above
            // does not reach.
            return i < draws.size() ? draws[i++] : n - 1;
        });
        f->openFrame();
        f->control<QCheckBox>("sCheckBox2")->setChecked(true);
        QCOMPARE(f->ini->readString("Sentence", "RandomOrder", ""), QString("1"));
        // Moves no time but lets work that is already due run. The reload comes without the page
        // button's 200 ms.
        f->clock->advance(0);
        QCOMPARE(f->gridSentences(), QStringList({sentence(3), sentence(0), sentence(2), sentence(1)}));
        QCOMPARE(f->text("SentenceLabel"), sentence(3));
    }

    // The number of clicks on the next button is also the index of the row reached, because the
    // load leaves the first row current: 3 clicks end on index 3, shown as 4/4.
    void rowChangesShowSpeakAndSetButtons_data() {
        QTest::addColumn<int>("nexts");
        QTest::addColumn<bool>("previousOn");
        QTest::addColumn<bool>("nextOn");
        QTest::newRow("second") << 1 << true << true;
        QTest::newRow("third") << 2 << true << true;
        QTest::newRow("last") << 3 << true << false;
    }
    void rowChangesShowSpeakAndSetButtons() {
        QFETCH(int, nexts);
        QFETCH(bool, previousOn);
        QFETCH(bool, nextOn);
        f->openFrame();
        // The clicks come without any clock time between them, so a speak started by an earlier
        // move is still waiting when the next move comes.
        for (int i = 0; i < nexts; ++i) {
            f->click("sBitBtn5");
        }
        QCOMPARE(f->text("SentenceLabel"), sentence(nexts));
        QCOMPARE(f->text("TranslationLabel"), lesson4()[nexts].juYi);
        QCOMPARE(f->text("PositionPanel"), QString("%1/4").arg(nexts + 1));
        QCOMPARE(f->control("sBitBtn4")->isEnabled(), previousOn);
        QCOMPARE(f->control("sBitBtn5")->isEnabled(), nextOn);
        // 500 ms after the last move the sentence plays once, muted by "关闭声音".
        f->clock->advance(499);
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        f->clock->advance(1);
        // The list must hold exactly one clip. After three quick moves only the row finally
        // reached is spoken; the rows passed on the way are not.
        QCOMPARE(f->studyClipsStarted(), QStringList{japaneseClip(nexts)});
        // Mute works through the level: the clip is still started, at level 0, so the start counts
        // stay meaningful with the sound off.
        QCOMPARE(f->player->level(lb::channel::Study), 0);
        // Back to the first row: "上一个" off again.
        for (int i = 0; i < nexts; ++i) {
            f->click("sBitBtn4");
        }
        QVERIFY(!f->control("sBitBtn4")->isEnabled());
        QVERIFY(f->control("sBitBtn5")->isEnabled());
    }

    void gridClickSpeaksTheSameRowAtOnce() {
        f->openFrame();
        // Sound on and a tempo away from zero, so that the level and tempo checked at the end show
        // that the clip was started with the current settings.
        f->control<QCheckBox>("sCheckBox3")->setChecked(false);
        f->control<QSlider>("sTrackBar1")->setValue(-20);
        auto* grid = f->control<QTableView>("DBGridEh1");
        QVERIFY(grid->isVisible());
        const auto clickRow = [&](int row) {
            // visualRect answers in viewport coordinates, so the click has to go to the viewport
            // and not to the grid itself.
            const QRect cell = grid->visualRect(grid->model()->index(row, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        };
        clickRow(2); // another row: the row change speaks it after 500 ms
        QCOMPARE(f->text("SentenceLabel"), sentence(2));
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        f->clock->advance(500);
        QCOMPARE(f->studyClipsStarted(), QStringList{japaneseClip(2)});
        clickRow(2); // the same row again: at once
        // No clock time passes between the click and this check, which is what separates the
        // immediate replay from the delayed speak of a row change.
        QCOMPARE(f->studyClipsStarted(), QStringList({japaneseClip(2), japaneseClip(2)}));
        QCOMPARE(f->player->level(lb::channel::Study), 100);
        QCOMPARE(f->player->tempo(lb::channel::Study), -20.0);
    }

    void gridShowsSentenceAndTranslationInHalves() {
        f->openFrame();
        auto* grid = f->control<QTableView>("DBGridEh1");
        QCOMPARE(grid->model()->columnCount(), 2);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("句子"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QString("中文"));
        QCOMPARE(grid->model()->index(1, 1).data().toString(), lesson4()[1].juYi);
        // Both columns get the same rounded half of the width less 57. A grid 857 wide gives 400
        // each; at 858 the half is 400.5, which rounds to 401 for both. Two window sizes show that
        // the widths follow a resize.
        for (const QSize size : {QSize(1400, 900), QSize(1011, 700)}) {
            f->mainWindow().resize(size);
            // The resize reaches the grid through layout events, so they must be handled before
            // its width is read.
            QCoreApplication::processEvents();
            const int half = qRound((grid->width() - 57) / 2.0);
            QCOMPARE(grid->columnWidth(0), half);
            QCOMPARE(grid->columnWidth(1), half);
        }
    }

    // The loop with LbSpeakCiShu 3, "ChiSpeakCiShu" 2, "JGTime" 1: J, J, J, then, with "SpeakChinese", C, C,
    // then the next sentence; every clip is followed by 1 s.
    void loopPlaysEachSentenceAsTheBoxesSay_data() {
        QTest::addColumn<bool>("speakChinese");
        QTest::addColumn<QStringList>("expected"); // clip@ms after Play
        const auto at = [](const QString& clip, int ms) { return QStringLiteral("%1@%2").arg(clip).arg(ms); };
        // Starts within a sentence lie 1500 ms apart, 500 for the clip and 1000 for the pause.
        // Going to the next sentence costs one more millisecond: the fifth clip starts at 6001,
        // its pause ends at 7501, and the next sentence starts at 7502. Without the Chinese clips
        // that step falls after the third clip, at 3001 + 1500 + 1 = 4502.
        QTest::newRow("SpeakChinese on: J J J C C")
            << true
            << QStringList{at(japaneseClip(0), 1),   at(japaneseClip(0), 1501), at(japaneseClip(0), 3001),
                           at(chineseClip(0), 4501), at(chineseClip(0), 6001),  at(japaneseClip(1), 7502)};
        QTest::newRow("SpeakChinese off: J J J")
            << false
            << QStringList{at(japaneseClip(0), 1),    at(japaneseClip(0), 1501), at(japaneseClip(0), 3001),
                           at(japaneseClip(1), 4502), at(japaneseClip(1), 6002), at(japaneseClip(1), 7502)};
    }
    void loopPlaysEachSentenceAsTheBoxesSay() {
        QFETCH(bool, speakChinese);
        QFETCH(QStringList, expected);
        // Only the off case is written; a missing key counts as on, so the other row also covers
        // the default.
        if (!speakChinese) {
            f->ini->writeBool("Sentence", "SpeakChinese", false);
        }
        f->openFrame();
        f->control<QSpinBox>("sSpinEdit1")->setValue(3);
        f->control<QSpinBox>("sSpinEdit2")->setValue(2);
        // The box already shows 1 for the missing key, and a spin box does not signal a change
        // when it is set to the value it has. The interval is therefore not stored here but when
        // Play is pressed.
        f->control<QSpinBox>("sSpinEdit3")->setValue(1);
        // This box did change, from 1 to 2, so its value is in the file before Play.
        QCOMPARE(f->ini->readString("Sentence", "ChiSpeakCiShu", ""), QString("2"));
        QStringList played;
        lb::Timer clipEnd;
        f->clipsLast500ms(this, clipEnd, played);
        const qint64 t0 = f->clock->tickCount();
        f->click("sBitBtn1");
        QVERIFY(f->shell().AutoPlaying);
        QVERIFY(!f->control("sBitBtn1")->isEnabled());
        QVERIFY(f->control("sBitBtn3")->isEnabled());
        QVERIFY(!f->control("sBitBtn4")->isEnabled());
        QVERIFY(!f->control("sBitBtn5")->isEnabled());
        // The settings are locked while the loop runs, so counts and pause cannot be changed
        // through the panel in the middle of a sentence.
        QVERIFY(!f->control<QWidget>("SettingsPanel")->isEnabled());
        // What the boxes show is what the loop plays: Play stores the boxes the file did not have.
        QCOMPARE(f->ini->readString("Sentence", "LbSpeakCiShu", ""), QString("3"));
        QCOMPARE(f->ini->readString("Sentence", "JGTime", ""), QString("1"));
        // Just past the last expected start at 7502. In both rows the second sentence is current
        // by then, so the same position and text checks serve both.
        f->clock->advance(7600);
        QStringList relative;
        for (const QString& p : played) {
            // The log holds absolute ticks. The part after the last @ is made relative to the
            // click on Play, so the expected times need not know where the clock stood.
            const qsizetype at = p.lastIndexOf(u'@');
            relative << p.left(at + 1) + QString::number(p.mid(at + 1).toLongLong() - t0);
        }
        QCOMPARE(relative.mid(0, expected.size()), expected);
        QCOMPARE(f->text("PositionPanel"), QString("2/4"));
        QCOMPARE(f->text("SentenceLabel"), sentence(1));
        QCOMPARE(f->player->level(lb::channel::Study), 0); // muted by "关闭声音", still timed
    }

    void loopAtTheLastSentence_data() {
        QTest::addColumn<QString>("loopSpeak"); // empty: the key is missing
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("LoopSpeak missing: stops") << QString() << false;
        QTest::newRow("LoopSpeak false: stops") << "0" << false;
        QTest::newRow("LoopSpeak true: first sentence again") << "1" << true;
    }
    void loopAtTheLastSentence() {
        QFETCH(QString, loopSpeak);
        QFETCH(bool, goesOn);
        f->storeOneClipLoop("Sentence", loopSpeak);
        f->openFrame();
        // Ends on the last row with its delayed speak still waiting when Play is pressed. The
        // count of started clips below shows that this speak does not add a clip to the loop's
        // own.
        for (int i = 0; i < 3; ++i) {
            f->click("sBitBtn5");
        }
        QStringList played;
        lb::Timer clipEnd;
        f->clipsLast500ms(this, clipEnd, played);
        f->click("sBitBtn1");
        f->clock->advance(1 + 500 + 1000 + 1); // the last sentence once, the pause, the step on
        QCOMPARE(f->shell().AutoPlaying, goesOn);
        QCOMPARE(f->control("sBitBtn3")->isEnabled(), goesOn);
        QCOMPARE(f->control("sBitBtn1")->isEnabled(), !goesOn);
        QCOMPARE(f->text("PositionPanel"), goesOn ? QString("1/4") : QString("4/4"));
        if (!goesOn) {
            // As "停 止" does it.
            QCOMPARE(f->control("sBitBtn1")->text(), QString("播放"));
            QVERIFY(f->control<QWidget>("SettingsPanel")->isEnabled());
            QVERIFY(f->control("sBitBtn4")->isEnabled());
            QVERIFY(!f->control("sBitBtn5")->isEnabled());
            QVERIFY(f->player->log(lb::channel::Study).contains("release 3"));
        }
        f->clock->advance(5000);
        // The clock now stands 6502 ms after Play. With one clip per sentence a start comes every
        // 1501 ms, at 1, 1502, 3003, 4504 and 6005, which makes five; the next would be at 7506.
        // When the loop stopped, the first clip stays the only one.
        QCOMPARE(played.size(), goesOn ? 5 : 1);
        if (goesOn) {
            QVERIFY(played[1].startsWith(japaneseClip(0) + '@'));
        }
    }

    // "播 放" while the sentence of a manual move still plays: that clip is stopped, one end report of it
    // that still arrives is ignored, and the loop starts with the current sentence and keeps its count.
    void playWhileAClipPlaysStartsWithTheCurrentSentence_data() {
        QTest::addColumn<bool>("lateReport"); // the stopped clip's end is still reported
        QTest::newRow("the stopped clip reports its end") << true;
        QTest::newRow("the stopped clip reports nothing") << false;
    }
    void playWhileAClipPlaysStartsWithTheCurrentSentence() {
        QFETCH(bool, lateReport);
        // Two Japanese clips, no Chinese one and a pause of 1 s make the count visible: a lost or
        // swallowed end would change how often the second sentence plays.
        f->ini->writeInteger("Sentence", "LbSpeakCiShu", 2);
        f->ini->writeBool("Sentence", "SpeakChinese", false);
        f->ini->writeInteger("Sentence", "JGTime", 1);
        lb::TTextFrame01* frame = f->openFrame();
        // A run before, so the loop's last kind is the Japanese clip.
        f->click("sBitBtn1");
        f->clock->advance(1);
        // Ends the clip by hand, because the helper that ends clips after 500 ms is not attached
        // yet. The run is then stopped during its pause.
        QVERIFY(f->player->finishClip(lb::channel::Study));
        f->click("sBitBtn3");
        f->click("sBitBtn5");
        f->clock->advance(500); // the manual move speaks the second sentence
        QVERIFY(f->player->playing(lb::channel::Study));
        QCOMPARE(f->studyClip(), japaneseClip(1));

        QStringList played;
        lb::Timer clipEnd;
        f->clipsLast500ms(this, clipEnd, played);
        // Empties the call log so that its first two entries are what Play itself does.
        f->player->clearCalls();
        f->click("sBitBtn1");
        // The old clip must be stopped and released before the loop starts its own. The flag
        // checked next is raised at the same moment, so that an end report of the old clip is not
        // taken for the end of a loop clip.
        QCOMPARE(f->player->log(lb::channel::Study).mid(0, 2), QStringList({"stop 3", "release 3"}));
        QVERIFY(frame->browsePage().skipNextFinish());
        const qint64 t0 = f->clock->tickCount();
        if (lateReport) {
            // Plays the part of a report that was already on its way. It uses up the flag, so the
            // following report counts again.
            Q_EMIT f->player->playbackFinished(lb::channel::Study);
            QVERIFY(!frame->browsePage().skipNextFinish());
        }
        // Adds up to 3002 ms, exactly the start of the third clip: the current sentence at 1 and
        // 1501, the next one at 3002. In the row without a late report the flag is still up when
        // the loop begins; the same times there show that the first loop clip's own end is not
        // swallowed.
        f->clock->advance(1 + 500 + 1000 + 500 + 1000 + 1);
        QCOMPARE(played, QStringList({QStringLiteral("%1@%2").arg(japaneseClip(1)).arg(t0 + 1),
                                      QStringLiteral("%1@%2").arg(japaneseClip(1)).arg(t0 + 1501),
                                      QStringLiteral("%1@%2").arg(japaneseClip(2)).arg(t0 + 3002)}));
        QVERIFY(!frame->browsePage().skipNextFinish());
    }

    void stopDuringAPauseLeavesNothingPending() {
        f->ini->writeInteger("Sentence", "JGTime", 2);
        f->openFrame();
        QStringList played;
        lb::Timer clipEnd;
        f->clipsLast500ms(this, clipEnd, played);
        f->click("sBitBtn1");
        // The clip ran from 1 to 501 ms and its pause would last until 2501, so Stop falls inside
        // the pause. The 5 s that follow go well past that moment without a new clip.
        f->clock->advance(600); // the first clip played; the pause runs
        QCOMPARE(played.size(), 1);
        f->click("sBitBtn3");
        QVERIFY(!f->shell().AutoPlaying);
        f->clock->advance(5000);
        QCOMPARE(played.size(), 1);
        // Play again: one chain only, starting with the current sentence.
        f->click("sBitBtn1");
        // Reaches exactly the second start of the new run, at 2501 ms. One clip from before and
        // two now make three; a chain left over from the first run would add more.
        f->clock->advance(1 + 500 + 2000);
        QCOMPARE(played.size(), 3);
        QVERIFY(played[1].startsWith(japaneseClip(0) + '@'));
    }

    // Changing the interval box stores the pause and changes nothing of the counts, stored or running.
    void intervalBoxChangesOnlyTheStoredPause() {
        f->ini->writeInteger("Sentence", "LbSpeakCiShu", 3);
        f->ini->writeInteger("Sentence", "ChiSpeakCiShu", 2);
        f->ini->writeInteger("Sentence", "JGTime", 1);
        lb::TTextFrame01* frame = f->openFrame();
        QStringList played;
        lb::Timer clipEnd;
        f->clipsLast500ms(this, clipEnd, played);
        f->click("sBitBtn1");
        f->clock->advance(1 + 500); // one Japanese clip played: two to go
        f->click("sBitBtn3");
        // A reference into the running frame, not a snapshot, so the same object shows below
        // whether changing the box touched the remaining counts.
        const lb::PlayLoop& loop = frame->browsePage().browseLoop().loop();
        // Three plays were set and one has ended, and Stop does not refill the count. That leaves
        // 2, a value different from the stored 3, so a reset of the running count would be
        // noticed.
        QCOMPARE(loop.foreignPlaysLeft(), 2);
        QCOMPARE(loop.chinesePlaysLeft(), 2);

        f->control<QSpinBox>("sSpinEdit3")->setValue(4);
        QCOMPARE(f->ini->readString("Sentence", "JGTime", ""), QString("4"));
        QCOMPARE(frame->settingsPanel().intervalSeconds(), 4);
        QCOMPARE(f->ini->readInteger("Sentence", "LbSpeakCiShu", 0), 3);
        QCOMPARE(f->ini->readInteger("Sentence", "ChiSpeakCiShu", 0), 2);
        QCOMPARE(frame->settingsPanel().foreignPlays(), 3);
        QCOMPARE(frame->settingsPanel().chinesePlays(), 2);
        QCOMPARE(loop.foreignPlaysLeft(), 2);
        QCOMPARE(loop.chinesePlaysLeft(), 2);

        // The next run pauses 4 s after each clip.
        played.clear();
        const qint64 t0 = f->clock->tickCount();
        f->click("sBitBtn1");
        // With the new pause the second start comes at 1 + 500 + 4000 = 4501 ms, where the old one
        // would have given 1501.
        f->clock->advance(1 + 500 + 4000);
        QCOMPARE(played, QStringList({QStringLiteral("%1@%2").arg(japaneseClip(0)).arg(t0 + 1),
                                      QStringLiteral("%1@%2").arg(japaneseClip(0)).arg(t0 + 4501)}));
    }

    void settingsBoxesStoreAtOnce() {
        f->openFrame();
        f->control<QSpinBox>("sSpinEdit1")->setValue(5);
        f->control<QCheckBox>("sCheckBox3")->setChecked(false);
        f->control<QSlider>("sTrackBar1")->setValue(20);
        QCOMPARE(f->ini->readString("Sentence", "LbSpeakCiShu", ""), QString("5"));
        QCOMPARE(f->ini->readString("Sentence", "Mute", ""), QString("0"));
        // The tempo is kept in the section SystemSet and not with this frame's settings, and the
        // value the tempo code works with must change together with the stored one.
        QCOMPARE(f->ini->readInteger("SystemSet", "LbTTSSpeed_A", 0), 20);
        QCOMPARE(lb::tempo::value(), 20);
    }

    void pageButtonsSwitchPagesAndTheirSettings() {
        f->openFrame();
        f->click("sBitBtn1");
        QVERIFY(f->shell().AutoPlaying);
        // Switching pages while the loop runs has to end it, as the loop belongs to the page being
        // left.
        f->click("sSpeedButton2"); // 输入练习 stops the loop first
        QVERIFY(!f->shell().AutoPlaying);
        QCOMPARE(f->pageShown(), 1);
        QCOMPARE(f->text("SentenceLabel"), QString());
        for (const char* box : {"sCheckBox1", "sCheckBox3"}) {
            QVERIFY2(!f->control<QCheckBox>(box)->isChecked(), box);
            QVERIFY2(!f->control<QCheckBox>(box)->isEnabled(), box);
        }
        QVERIFY(f->control<QCheckBox>("sCheckBox2")->isEnabled());
        for (const char* box : {"sSpinEdit1", "sSpinEdit2", "sSpinEdit3"}) {
            QVERIFY2(f->control<QSpinBox>(box)->isEnabled(), box);
        }
        // The input page's untick of this box does reach the file: the key was missing and now
        // reads 0. The box for the Chinese clip is treated differently, as the next test shows.
        QCOMPARE(f->ini->readString("Sentence", "Mute", ""), QString("0"));
        using lb::pictures::ModeImage;
        QCOMPARE(lb::ModeButtonBar::imageOf(f->control<QToolButton>("sSpeedButton1")), ModeImage::Plain);
        QCOMPARE(lb::ModeButtonBar::imageOf(f->control<QToolButton>("sSpeedButton2")), ModeImage::Chosen);

        // Lets the input page's delayed load take place before going back, so the return is tested
        // from a loaded page and not from a pending one.
        f->clock->advance(200);
        f->click("sSpeedButton1");
        QCOMPARE(f->pageShown(), 0);
        QVERIFY(f->control<QCheckBox>("sCheckBox3")->isEnabled());
        f->clock->advance(200);
        QCOMPARE(f->text("SentenceLabel"), sentence(0));
    }

    // The input page plays the Japanese clip only and shows "汉语发音" unticked, but the learner's choice for
    // the browse page is theirs: the visit neither stores it off nor leaves the box locked.
    void inputPageKeepsTheBrowseChoiceOfTheChineseClip_data() {
        QTest::addColumn<bool>("chosen"); // "SpeakChinese" before the visit (missing: on)
        QTest::newRow("chosen on") << true;
        QTest::newRow("chosen off") << false;
    }
    void inputPageKeepsTheBrowseChoiceOfTheChineseClip() {
        QFETCH(bool, chosen);
        if (!chosen) {
            f->ini->writeBool("Sentence", "SpeakChinese", false);
        }
        f->openFrame();
        // Both pages share this one box, so the pointer stays good across the page changes.
        auto* box = f->control<QCheckBox>("sCheckBox1");
        QCOMPARE(box->isChecked(), chosen);
        f->click("sSpeedButton2"); // 输入练习
        f->clock->advance(200);
        QVERIFY(!box->isChecked());
        QVERIFY(!box->isEnabled());
        // For the choice on, the key was missing before the visit and must still be missing; for
        // off, it is there because the test wrote it. Reading the value alone could not tell a
        // missing key from one stored as on.
        QCOMPARE(f->ini->hasKey("Sentence", "SpeakChinese"), !chosen);
        f->click("sSpeedButton1"); // 浏览句子
        f->clock->advance(200);
        QVERIFY(box->isEnabled());
        QCOMPARE(box->isChecked(), chosen);
        QCOMPARE(f->ini->readBool("Sentence", "SpeakChinese", true), chosen);

        // The loop follows the choice: after the one Japanese clip, the Chinese one or the next sentence.
        f->ini->writeInteger("Sentence", "LbSpeakCiShu", 1);
        QStringList played;
        lb::Timer clipEnd;
        f->clipsLast500ms(this, clipEnd, played);
        f->click("sBitBtn1");
        // Long enough for the second start in both rows: the Chinese clip of the same sentence
        // comes at 1501 ms, the next sentence at 1502.
        f->clock->advance(1 + 500 + 1000 + 1);
        QCOMPARE(played.size(), 2);
        QVERIFY(played[1].startsWith((chosen ? chineseClip(0) : japaneseClip(1)) + '@'));
        f->click("sBitBtn3");

        // And the box changes it again, on the browse page.
        box->click();
        // The default passed here is the old choice, so the comparison also fails if the click
        // stored nothing.
        QCOMPARE(f->ini->readBool("Sentence", "SpeakChinese", chosen), !chosen);
    }

    void fullScreenMirrorsAndDrivesTheBrowsePage() {
        f->openFrame();
        f->click("sBitBtn6"); // 全屏
        lb::FullScreenWindow* fs = f->mainWindow().fullScreenWindow();
        QVERIFY(fs->isVisible());
        QCOMPARE(fs->lessonLabel()->text(), Lesson4);
        QCOMPARE(fs->displayLabel()->text(), sentence(0));
        QCOMPARE(fs->chineseLabel()->text(), lesson4()[0].juYi);
        QCOMPARE(fs->counterLabel()->text(), QString("1/4"));
        // ">" on the last sentence goes to the first.
        for (int i = 1; i <= 3; ++i) {
            // The window has no position of its own to keep in step: its buttons move the frame's
            // current row, and its labels follow.
            fs->pressNext();
            QCOMPARE(fs->displayLabel()->text(), sentence(i));
        }
        // Here the window differs from the frame, whose own next button is disabled on the last
        // row.
        fs->pressNext();
        QCOMPARE(fs->counterLabel()->text(), QString("1/4"));
        QCOMPARE(fs->displayLabel()->text(), sentence(0));
        QCOMPARE(f->text("PositionPanel"), QString("1/4"));
        // Its menu starts and stops the frame's loop.
        fs->autoPlayItem()->trigger();
        QVERIFY(f->shell().AutoPlaying);
        QVERIFY(!f->control("sBitBtn1")->isEnabled());
        fs->stopItem()->trigger();
        QVERIFY(!f->shell().AutoPlaying);
        QVERIFY(f->control("sBitBtn1")->isEnabled());

        // Another lesson chosen while the loop plays in full screen: stopped through the menu, then the
        // lesson loads at once.
        fs->autoPlayItem()->trigger();
        lb::LessonMenus* menus = f->mainWindow().lessonMenus();
        // The menu is walked level by level: book, unit, lesson, each with its index and text.
        // Index 1 at the third level is the empty lesson, the second one in the fixture's
        // catalogue.
        menus->chooseItem(lb::StudyFrame::Library::Sentence, 1, 0, Book);
        menus->chooseItem(lb::StudyFrame::Library::Sentence, 2, 0, Unit);
        menus->chooseItem(lb::StudyFrame::Library::Sentence, 3, 1, LessonEmpty);
        // Checked before the clock moves, so the loop must have ended within the menu call itself.
        QVERIFY(!f->shell().AutoPlaying);
        QVERIFY(fs->autoPlayItem()->isEnabled());
        QCOMPARE(f->ini->readString("Sentence", "LessonName", ""), LessonEmpty);
        QCOMPARE(f->text("SelLessonLabel"), LessonEmpty);
        // No 200 ms are needed for a lesson chosen from the menu; work that is due at once is
        // enough to load it.
        f->clock->advance(0);
        QCOMPARE(fs->counterLabel()->text(), QString("0/0"));
        QCOMPARE(fs->displayLabel()->text(), QString());
        QCOMPARE(fs->lessonLabel()->text(), LessonEmpty);
        QVERIFY(fs->isVisible());
        fs->close();
    }

    void doubleClickOnTheDisplayShowsFullScreen_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("sentence") << "SentenceLabel";
        QTest::newRow("translation panel") << "TranslationPanel";
    }
    void doubleClickOnTheDisplayShowsFullScreen() {
        QFETCH(QString, target);
        f->openFrame();
        auto* widget = f->control<QWidget>(target);
        QCOMPARE(widget->toolTip(), QString("双击全屏模式"));
        // The display label and the panel around the translation must both take the double click,
        // so each is clicked in a row of its own.
        QTest::mouseDClick(widget, Qt::LeftButton);
        QVERIFY(f->mainWindow().fullScreenWindow()->isVisible());
        f->mainWindow().fullScreenWindow()->close();
    }

    void lessonLabelOpensTheSentenceLibraryMenu() {
        f->openFrame();
        // The frame only asks for the menu through the shell's signal. The spy keeps the argument,
        // which shows that the sentence library is the one requested.
        QSignalSpy lessonMenu(&f->shell(), &lb::Shell::lessonMenuRequested);
        QTest::mouseClick(f->control<QLabel>("SelLessonLabel"), Qt::LeftButton);
        QCOMPARE(lessonMenu.size(), 1);
        QCOMPARE(lessonMenu[0][0].value<lb::StudyFrame::Library>(), lb::StudyFrame::Library::Sentence);
    }

    // The menu's save commands are reachable while this frame is open, but it has no word to save.
    // They must neither show a dialog nor write a row.
    void savingAWordFromThisFrameDoesNothing() {
        f->openFrame();
        lb::LessonMenus* menus = f->mainWindow().lessonMenus();
        menus->saveWordTo(1, QStringLiteral("单元"));
        menus->saveWordTo(2, QStringLiteral("课"));
        QCOMPARE(f->dialogs->shown().size(), 0);
        lb::Database user;
        // Reads the file through a connection of its own, so the count is of what is really in the
        // file.
        QVERIFY(user.open(f->dir.filePath("data/u_Data.dat"), lb::OpenMode::ReadOnly).ok());
        lb::Statement rows = user.prepare(QStringLiteral("SELECT COUNT(*) FROM TB_Word"));
        // COUNT(*) gives one row even for an empty table, so a failure here means that the query
        // failed and not that no words were found.
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 0);
    }

    void leavingWhileThePlayLoopRunsStopsIt() {
        f->openFrame();
        QStringList played;
        lb::Timer clipEnd;
        f->clipsLast500ms(this, clipEnd, played);
        f->click("sBitBtn1");
        // Just enough for the first clip to start, so the frame is left in the middle of a clip
        // and not during a pause.
        f->clock->advance(1);
        f->leaveFrame();
        QVERIFY(f->shell().CurrentFrame.isNull());
        QVERIFY(!f->shell().AutoPlaying);
        QVERIFY(f->player->log(lb::channel::Study).contains("release 3"));
        // Far longer than a clip and its pause. A timer of the loop that outlived the frame would
        // start a second clip in this time.
        f->clock->advance(10000);
        QCOMPARE(played.size(), 1);
    }

    void emptyLessonShowsNothingToPlay() {
        f->ini->writeString("Sentence", "LessonName", LessonEmpty);
        f->openFrame();
        QCOMPARE(f->text("SentenceLabel"), QString());
        QCOMPARE(f->text("PositionPanel"), QString("0/0"));
        QVERIFY(!f->control("sBitBtn4")->isEnabled());
        QVERIFY(!f->control("sBitBtn5")->isEnabled());
        // Play can be clicked without a sentence to play. It must then start no clip and show no
        // dialog, however long the clock runs.
        f->click("sBitBtn1");
        f->clock->advance(10000);
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        QCOMPARE(f->dialogs->unexpected(), 0);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included below, where the class is already known.
QTEST_MAIN(BrowseTest)
#include "test_sentences_browse.moc"
