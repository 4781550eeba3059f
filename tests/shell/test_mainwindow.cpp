/*
 * Drives a real MainWindow through its public functions, buttons and keys, and compares what the
 * frames did with the log that TestFrame writes. Before each test init() sets up the world,
 * empties that log and registers three test frames; cleanup() undoes this once the window, a local
 * of the test, is gone. Timed behaviour moves on with m_clock->advance(), so delays are checked to
 * the millisecond without waiting. Answers to dialogs are queued before the call that asks the
 * question. The registry, skin, balloon hint and help window are shared objects that outlive a
 * window, so what a test changes in them has to be reset or hidden.
 */
#include "ShellTestWorld.h"
#include "TestFrame.h"

#include "shell/AudioRouting.h"
#include "shell/FrameRegistry.h"
#include "shell/FullScreenWindow.h"
#include "shell/HelpWindow.h"
#include "shell/LessonMenus.h"
#include "shell/MainWindow.h"
#include "shell/Modules.h"
#include "shell/ShellServices.h"
#include "shell/Sidebar.h"
#include "shell/Skin.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using lb::MainWindow;

// The releaseDatabases hook counts its calls in m_released. The counter is a member because the
// hook lives on after makeWindow(), which installs it, has returned.
class MainWindowTest : public ShellTestWorld {
    Q_OBJECT

    int m_released = 0;

    // The hook goes in after the constructor and before show(), so a release is counted from the
    // first showing on, not during construction. The caller owns the window; as a local of the
    // test it is destroyed before cleanup() takes the world down.
    std::unique_ptr<MainWindow> makeWindow() {
        auto w = std::make_unique<MainWindow>();
        lb::ShellServices::instance().releaseDatabases = [this](bool) { ++m_released; };
        w->show();
        return w;
    }
    // The cast is unchecked and holds because the factories registered in this test class build
    // TestFrame objects. Call it while a frame is open, and fetch the frame again after a switch,
    // since the old one is then deleted.
    static TestFrame* current(MainWindow& w) {
        return static_cast<TestFrame*>(w.shell().CurrentFrame.data());
    }

private Q_SLOTS:
    void init() {
        setUpWorld();
        TestFrame::log().clear();
        auto& registry = lb::FrameRegistry::instance();
        registry.clear();
        // A frame missing from this list counts as unknown to the window, as GameFrame1 does
        // below, until a test adds it for itself.
        for (const char* name : {"WordFrame01", "TextFrame01", "VoiceFrame2"}) {
            // The name is captured by value because the factory runs long after this loop has
            // ended. The pointer itself stays valid, as it points to a string literal.
            registry.add(name, [name](lb::StudyContext& c, QWidget* parent) { return new TestFrame(name, c, parent); });
        }
        m_released = 0;
    }
    // The services object is shared and would go on holding a lambda that points to this fixture,
    // so the hook is emptied. The help window may not exist in a given test, hence a call that
    // does not create it.
    void cleanup() {
        lb::ShellServices::instance().releaseDatabases = nullptr;
        lb::HelpWindow::hideIfMade();
        tearDownWorld();
    }

    // A switch closes the old frame before the new one is created, but frees it only later. An
    // unknown name is turned down before anything is closed, so the open frame and ActiveModule
    // stay as they were.
    void framesSwitchByNameAndUnknownNamesDoNothing() {
        auto w = makeWindow();
        w->openStudyModule("WordFrame01", lb::module::WordFrame01);
        QCOMPARE(w->shell().currentFrameName(), QString("WordFrame01"));
        QCOMPARE(w->shell().ActiveModule, lb::module::WordFrame01);
        QVERIFY(!w->firstPage()->isVisible());
        w->openStudyModule("TextFrame01", lb::module::TextFrame01);
        // Deferred deletions wait for an event loop, and none runs inside a test function. Without
        // this call "freed WordFrame01" would be missing from the log.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(TestFrame::log(),
                 QStringList({"created WordFrame01", "Start WordFrame01", "close WordFrame01",
                              "created TextFrame01", "Start TextFrame01", "freed WordFrame01"}));
        QVERIFY(!w->shell().ClosingFrame);
        QCOMPARE(w->shell().ActiveModule, lb::module::TextFrame01);

        TestFrame::log().clear();
        w->openStudyModule("GameFrame1", lb::module::Game1); // not registered in this test
        QCOMPARE(w->shell().currentFrameName(), QString("TextFrame01"));
        QCOMPARE(w->shell().ActiveModule, lb::module::TextFrame01);
        QVERIFY(TestFrame::log().isEmpty());
    }

    // Closing a frame releases the databases only if MenusReady is set. The first return finds it
    // false and the count stays 0; the second comes after the rebuilds have finished and brings it
    // to 1.
    void closeFrameKeepsTheDatabasesWhileMenusAreBuilt() {
        auto w = makeWindow();
        w->openStudyModule("WordFrame01", lb::module::WordFrame01);
        w->shell().MenusReady = false;
        w->returnToFirstPage();
        QCOMPARE(m_released, 0);
        QCOMPARE(w->shell().ActiveModule, 0);
        // Waiting for the rebuilds is what sets MenusReady again, as the next check shows; without
        // the wait the second half of the test would depend on timing.
        w->lessonMenus()->waitForRebuilds();
        QVERIFY(w->shell().MenusReady);
        w->openStudyModule("TextFrame01", lb::module::TextFrame01);
        w->lessonMenus()->waitForRebuilds();
        w->returnToFirstPage();
        QCOMPARE(m_released, 1);
        QVERIFY(w->firstPage()->isVisible());
    }

    // What is stopped on closing depends on the frame's name. Closing WordFrame01 clears
    // AutoPlaying, while VoiceRepeatFrame stops the recorder sound and player channel 3 and leaves
    // the flag alone. A name that is not known gets no steps at all.
    void closingTheWordFrameStopsThePlayLoop() {
        auto w = makeWindow();
        w->openStudyModule("WordFrame01", lb::module::WordFrame01);
        w->shell().AutoPlaying = true;
        w->returnToFirstPage();
        QVERIFY(!w->shell().AutoPlaying);
        const auto steps = lb::ShellServices::closeStepsFor("VoiceRepeatFrame");
        QVERIFY(steps.stopRecorderSound && steps.stopPlayerChannel3 && !steps.clearAutoPlaying);
        const auto none = lb::ShellServices::closeStepsFor("NoSuchFrame");
        QVERIFY(!none.stopRecorderSound && !none.clearAutoPlaying && !none.stopPlayerChannel3);
    }

    // 3723 seconds are 1 x 3600 + 2 x 60 + 3, shown as 01:02:03. Hours are not wrapped at 24 or
    // cut to two digits: 100 x 3600 seconds give 100:00:00.
    void clockCountsTheStudyTime() {
        QCOMPARE(MainWindow::clockText(0), QString("时间［00:00:00］"));
        QCOMPARE(MainWindow::clockText(3723), QString("时间［01:02:03］"));
        QCOMPARE(MainWindow::clockText(100 * 3600), QString("时间［100:00:00］"));
        auto w = makeWindow();
        QCOMPARE(w->clockLabel()->text(), QString("时间［00:00:00］"));
        m_clock->advance(3723 * 1000);
        QCOMPARE(w->clockLabel()->text(), QString("时间［01:02:03］"));
    }

    // FirstPageTS holds the number of showings left and is counted down once per run. Starting
    // from 3, it reads 2, 1 and 0 after the first three runs and stays at 0 in runs 4 and 5, where
    // no hint appears.
    void firstPageTipOnTheFirstThreeRunsOnly() {
        m_ini->writeInteger("SystemSet", "FirstPageTS", 3);
        for (int run = 1; run <= 5; ++run) {
            auto w = makeWindow();
            w->openStudyModule("WordFrame01", lb::module::WordFrame01);
            // The hint is due exactly 1000 ms after a frame opens: still absent at 999, there one
            // millisecond later.
            m_clock->advance(999);
            QVERIFY(!lb::BalloonHint::shared().isVisible());
            m_clock->advance(1);
            QCOMPARE(lb::BalloonHint::shared().isVisible(), run <= 3);
            if (run <= 3) {
                QCOMPARE(lb::BalloonHint::shared().text(),
                         QString("点击这里或按F12键，返回到首页（导航页面）！"));
            }
            // The balloon is shared and would otherwise still be visible, so the check after the
            // second frame would fail without a new hint having been shown.
            lb::BalloonHint::shared().hideHint();
            // Once per run: a second frame does not show it again.
            w->openStudyModule("TextFrame01", lb::module::TextFrame01);
            m_clock->advance(1000);
            QVERIFY(!lb::BalloonHint::shared().isVisible());
            QCOMPARE(m_ini->readInteger("SystemSet", "FirstPageTS", -1), std::max(0, 3 - run));
            w->shell().MenusReady = true;
            // close() asks for confirmation; the answer has to be in the queue before the call.
            m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
            w->close();
        }
    }

    // The key does not close the frame at once: CurrentFrame is still set right after the press
    // and empty once 200 ms have passed. A second F12 finds no frame, so the log gains no second
    // "close".
    void f12ReturnsToTheFirstPageOnce() {
        auto w = makeWindow();
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        w->openStudyModule("WordFrame01", lb::module::WordFrame01);
        TestFrame::log().clear();
        QTest::keyClick(w.get(), Qt::Key_F12);
        QVERIFY(w->shell().CurrentFrame);
        m_clock->advance(200);
        QVERIFY(!w->shell().CurrentFrame);
        QVERIFY(w->firstPage()->isVisible());
        QCOMPARE(TestFrame::log(), QStringList({"close WordFrame01"}));
        QTest::keyClick(w.get(), Qt::Key_F12);
        m_clock->advance(200);
        QCOMPARE(TestFrame::log(), QStringList({"close WordFrame01"}));
    }

    // The window passes its keys on to buttons of the frame, Space to sSpeedButton18 and Left to
    // sSpeedButton15. This needs the frame's page 1 in front, an enabled button and no running
    // play loop; each of the three conditions is broken once, and the log must hold just the two
    // presses that met them.
    void globalKeysReachTheFollowReadingPage() {
        auto w = makeWindow();
        QApplication::setActiveWindow(w.get());
        w->openStudyModule("WordFrame01", lb::module::WordFrame01);
        TestFrame* f = current(*w);
        TestFrame::log().clear();
        QTest::keyClick(w.get(), Qt::Key_Space); // page 0: nothing
        f->pages->setCurrentIndex(1);
        QTest::keyClick(w.get(), Qt::Key_Space);
        QTest::keyClick(w.get(), Qt::Key_Left);
        f->findChild<QPushButton*>("sSpeedButton16")->setEnabled(false);
        QTest::keyClick(w.get(), Qt::Key_Right); // disabled: not clicked
        w->shell().AutoPlaying = true;
        QTest::keyClick(w.get(), Qt::Key_Return); // the loop runs: nothing
        QCOMPARE(TestFrame::log(), QStringList({"press sSpeedButton18", "press sSpeedButton15"}));
    }

    // An answer of No makes close() return false, with the frame untouched and nothing logged. Yes
    // then closes the open frame as part of closing the window.
    void exitAnsweredNoKeepsEverything() {
        auto w = makeWindow();
        w->openStudyModule("WordFrame01", lb::module::WordFrame01);
        TestFrame::log().clear();
        m_dialogs->queueAnswer(lb::Dialogs::Answer::No);
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(w->shell().currentFrameName(), QString("WordFrame01"));
        QVERIFY(TestFrame::log().isEmpty());
        QCOMPARE(m_dialogs->last().text, QString("确认要退出『灵鸟日语』吗？"));
        QCOMPARE(m_dialogs->last().icon, lb::Dialogs::Icon::Question);
        // MyFormState is saved even though the exit was refused, so code that reads it cannot take
        // 0 as proof that the program ended.
        QCOMPARE(m_ini->readInteger("SystemSet", "MyFormState", -1), 0); // written before the question

        m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        QVERIFY(w->close());
        QCOMPARE(TestFrame::log(), QStringList({"close WordFrame01"}));
    }

    // The kana frames have a fixed size of 804 x 626 and are centred if the area has room;
    // otherwise they fill it with a margin of 5, as other frames do. A width of 814 gives 814 - 10
    // = 804 at x = 5. At 815 x 637 the space left is 11 both ways, and half of it, 5.5, rounds up
    // to 6.
    void frameLayout_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("kana chart, narrow area") << "VoiceFrame2" << QSize(814, 700) << QRect(5, 5, 804, 690);
        QTest::newRow("kana chart, just big enough")
            << "VoiceFrame2" << QSize(815, 637) << QRect(6, 6, 804, 626);
        QTest::newRow("kana quiz, large area")
            << "VoiceFrame3" << QSize(1200, 900) << QRect(198, 137, 804, 626);
        QTest::newRow("word frame fills") << "WordFrame01" << QSize(1200, 900) << QRect(5, 5, 1190, 890);
    }
    void frameLayout() {
        QFETCH(QString, frame);
        QFETCH(QSize, area);
        QFETCH(QRect, expected);
        QCOMPARE(MainWindow::frameGeometry(frame, area), expected);
    }

    // The colour has to come back from SkinColor in the settings. The skin object itself survives
    // the first window and would still hold colour 2, which would prove nothing.
    void skinColourPersistsAcrossARestart() {
        {
            auto w = makeWindow();
            w->findChild<QPushButton*>("SkinButton2")->click();
            QCOMPARE(lb::Skin::instance().saturation(), 50);
            QCOMPARE(lb::Skin::instance().hueOffset(), 250);
            QCOMPARE(lb::Skin::instance().titleShadow(), QColor(0x00, 0x80, 0x00));
            QCOMPARE(m_ini->readInteger("SystemSet", "SkinColor", 0), 2);
        }
        // Puts the shared skin back to 0 without the button, so that the 2 found below can only
        // have been read from the settings by the new window.
        lb::Skin::instance().setColour(0);
        auto w = makeWindow();
        QCOMPARE(lb::Skin::instance().colour(), 2);
        QCOMPARE(lb::Skin::instance().hueOffset(), 250);
        QVERIFY(!lb::Skin::instance().setColour(7)); // out of range: unchanged
        QCOMPARE(lb::Skin::instance().colour(), 2);
        // Showing the window again (after the mini window) keeps the colour in force without applying it
        // anew: that would re-polish every widget of the program.
        QSignalSpy applied(&lb::Skin::instance(), &lb::Skin::changed);
        w->hide();
        w->show();
        QCOMPARE(applied.count(), 0);
        QCOMPARE(lb::Skin::instance().colour(), 2);
        // The spy has counted nothing so far; one real change of colour must raise it to exactly
        // 1, which also shows that the spy is connected.
        w->findChild<QPushButton*>("SkinButton3")->click();
        QCOMPARE(applied.count(), 1);
        // The skin outlives this test, so the next one gets colour 0 to start from.
        lb::Skin::instance().setColour(0);
    }

    // A change of colour has to reach the frame that is open, once per click. After the return to
    // the first page the same click must still change the skin, with no frame to pass it on to.
    void skinColourReachesTheOpenFrame() {
        auto w = makeWindow();
        w->openStudyModule("WordFrame01", lb::module::WordFrame01);
        TestFrame* f = current(*w);
        // Recolouring done while the frame was opened is not under test, so the count is compared
        // with its value from here.
        const int before = f->recoloured;
        w->findChild<QPushButton*>("SkinButton1")->click();
        QCOMPARE(f->recoloured, before + 1);
        w->findChild<QPushButton*>("SkinButton0")->click();
        QCOMPARE(f->recoloured, before + 2);
        w->returnToFirstPage();
        w->findChild<QPushButton*>("SkinButton4")->click(); // no frame: nothing to recolour, nothing breaks
        QCOMPARE(lb::Skin::instance().colour(), 4);
        lb::Skin::instance().setColour(0);
    }

    // The first run (no Config.ini yet) opens the help at its first page, once: the next start does not.
    void firstRunOpensTheHelpOnce() {
        QDir(m_dir->path()).mkpath("Help");
        {
            QFile page(m_dir->filePath("Help/Main.htm"));
            QVERIFY(page.open(QIODevice::WriteOnly));
            page.write("<html><body>帮助</body></html>");
        }
        // Must come before the window is made, because the first run is recognised by the missing
        // FirstRun key. Showing the window then writes "0" under it, and this value keeps the help
        // closed at later showings and starts.
        startWithoutSettings();
        QVERIFY(!m_ini->hasKey("SystemSet", "FirstRun"));
        {
            auto w = makeWindow();
            QVERIFY(lb::HelpWindow::instance().isVisible());
            QCOMPARE(lb::HelpWindow::instance().currentPage(), QString("Main.htm"));
            QCOMPARE(m_ini->readString("SystemSet", "FirstRun", ""), QString("0"));
            lb::HelpWindow::instance().hide();
            w->hide();
            w->show(); // shown again (after the mini window): still not a first run
            QVERIFY(!lb::HelpWindow::instance().isVisible());
        }
        QVERIFY(QFile::exists(m_dir->filePath("Config.ini")));
        auto again = makeWindow(); // the next start
        QVERIFY(!lb::HelpWindow::instance().isVisible());
    }

    // Centred on the screen at start; after being hidden (the mini window) it comes back where it was.
    void windowStartsCentredAndComesBackInPlace() {
        auto w = makeWindow();
        const QRect area = w->screen()->availableGeometry();
        // Half of an odd remainder is rounded, not cut: 101 spare pixels put the window 51 from
        // the edge of the area.
        QCOMPARE(w->pos(), QPoint(area.x() + qRound((area.width() - w->width()) / 2.0),
                                  area.y() + qRound((area.height() - w->height()) / 2.0)));
        w->move(37, 21); // the learner moved it
        w->hide();
        w->move(0, 0); // placed anew while hidden, as a window manager may do
        w->show();
        QCOMPARE(w->pos(), QPoint(37, 21));
    }

    // A quick-start button opens its group at once, but presses the button in it only after a
    // delay of 100 ms; before that no frame may be expected.
    void quickStartOpensTheGroupAndPressesItsButton() {
        auto w = makeWindow();
        w->findChild<QPushButton*>("QuickStart4")->click(); // "朗读句子": group 1, fourth button
        QCOMPARE(w->sidebar()->openGroupIndex(), 1);
        QCOMPARE(w->shell().ActiveGroup, 1);
        m_clock->advance(100);
        QCOMPARE(w->shell().currentFrameName(), QString("TextFrame01"));
        QVERIFY(w->sidebar()->currentPanel()->button("朗读句子")->isChecked());
        // The first-page button lets the group's buttons up again.
        w->returnToFirstPage();
        QVERIFY(!w->sidebar()->currentPanel()->button("朗读句子")->isChecked());
    }

    // Groups are counted from 0 here while the panels' object names count from 1, so index 4 is
    // BarFrame5. Opening this group closes the frame, and a second click on its title closes the
    // group, leaving the index at -1.
    void settingsGroupClosesTheFrame() {
        auto w = makeWindow();
        w->openStudyModule("WordFrame01", lb::module::WordFrame01);
        w->sidebar()->titleButton(4)->click();
        QVERIFY(!w->shell().CurrentFrame);
        QVERIFY(w->firstPage()->isVisible());
        QCOMPARE(w->sidebar()->currentPanel()->objectName(), QString("BarFrame5"));
        w->sidebar()->titleButton(4)->click(); // any group may be closed
        QCOMPARE(w->sidebar()->openGroupIndex(), -1);
    }

    // The full-screen window works on the frame's own row, counted from 0, and shows it counted
    // from 1: row 2 of three reads 3/3. Next on the last row wraps to row 0, shown as 1/3.
    void fullScreenNextOnTheLastRowGoesToTheFirst() {
        auto w = makeWindow();
        w->openStudyModule("WordFrame01", lb::module::WordFrame01);
        TestFrame* f = current(*w);
        f->row = 2;
        w->shell().showFullScreen();
        lb::FullScreenWindow* fs = w->fullScreenWindow();
        QCOMPARE(fs->counterLabel()->text(), QString("3/3"));
        QCOMPARE(fs->displayLabel()->text(), QString("学校")); // trimmed
        QCOMPARE(fs->lessonLabel()->text(), QString("第1课"));
        fs->pressNext();
        QCOMPARE(f->row, 0);
        QCOMPARE(fs->counterLabel()->text(), QString("1/3"));
        QCOMPARE(fs->chineseLabel()->text(), QString("意思1"));
        TestFrame::log().clear();
        w->shell().AutoPlaying = true;
        QTest::keyClick(fs, Qt::Key_Space); // the loop runs: nothing
        QTest::keyClick(fs, Qt::Key_Left);  // moves forward, stopping the loop first
        // Order matters here: sBitBtn3 stops the loop before sBitBtn5 moves on, and the row goes
        // from 0 to 1, shown as 2/3.
        QCOMPARE(TestFrame::log(), QStringList({"press sBitBtn3", "press sBitBtn5"}));
        QCOMPARE(fs->counterLabel()->text(), QString("2/3"));
        QTest::keyClick(fs, Qt::Key_Escape);
        QVERIFY(!fs->isVisible());
    }

    // WordFrame02 is not among the frames from init(), so it is added before the window opens it.
    // The menu's play and stop entries must leave this frame's log empty.
    void fullScreenMenuActsOnlyForTheBrowsingFrames() {
        lb::FrameRegistry::instance().add("WordFrame02",
                                          [](lb::StudyContext& c, QWidget* p) { return new TestFrame("WordFrame02", c, p); });
        auto w = makeWindow();
        w->openStudyModule("WordFrame02", lb::module::WordFrame02);
        TestFrame::log().clear();
        lb::FullScreenWindow* fs = w->fullScreenWindow();
        fs->menuAutoPlay();
        fs->menuStop();
        QVERIFY(TestFrame::log().isEmpty());
        QCOMPARE(fs->popupMenu()->actions().size(), 5);
        QCOMPARE(fs->popupMenu()->actions().at(4)->text(), QString("返回(ESC)"));
    }

    // The end of a clip matters on channel 3, the study voice, while AutoPlaying is set;
    // ActiveModule then decides who hears of it. The word frame gets the first such end, the mini
    // window's callback the second, and WordFrame02 passes it to neither, so both counts stay at
    // 1.
    void studyClipEndsReachTheActiveLoopOnly() {
        auto w = makeWindow();
        int miniEnds = 0;
        w->audioRouting()->moduleWindowPlaybackFinished = [&] { ++miniEnds; };
        w->openStudyModule("WordFrame01", lb::module::WordFrame01);
        TestFrame::log().clear();
        // Plays a clip on the given channel up to its end, through the fake player; the 64 bytes
        // are mere filler.
        auto finish = [&](int channel) {
            m_player->openBuffer(channel, QByteArray(64, 'x'));
            m_player->start(channel);
            m_player->finishClip(channel);
        };
        finish(3); // not playing: nothing
        w->shell().AutoPlaying = true;
        finish(2); // an effect: nothing
        finish(3);
        QCOMPARE(TestFrame::log(), QStringList({"finished WordFrame01"}));
        w->shell().ActiveModule = lb::module::MiniWord; // the mini window plays over the frame
        finish(3);
        QCOMPARE(miniEnds, 1);
        w->shell().ActiveModule = lb::module::WordFrame02; // modules without a loop
        finish(3);
        QCOMPARE(TestFrame::log().size(), 1);
        QCOMPARE(miniEnds, 1);
    }

    // The argument is a result code, 0 for success. A failed recording is dropped before the frame
    // or the player hears of it, and a good one is dropped too when the open frame is not one that
    // takes recordings.
    void recordingsReachTheKanaFramesOnly() {
        auto w = makeWindow();
        w->openStudyModule("VoiceFrame2", lb::module::VoiceFrame2);
        TestFrame::log().clear();
        w->audioRouting()->recordingFinalized(1); // a failed recording: nothing
        w->audioRouting()->recordingFinalized(0);
        QCOMPARE(TestFrame::log(), QStringList({"recorded 0"}));
        // The recording goes to channel 2 and its waveform is measured (the fake has no recording to give).
        QCOMPARE(m_player->log(2), QStringList({"takeRecording 2 (refused)", "analyseWaveform 2 (refused)"}));
        w->openStudyModule("WordFrame01", lb::module::WordFrame01);
        TestFrame::log().clear();
        w->audioRouting()->recordingFinalized(0);
        QVERIFY(TestFrame::log().isEmpty());
    }

    // The day is padded to two digits, so 9 October reads 10月09日. Line ends are written as %0D%0A
    // because a mailto address cannot hold raw line breaks.
    void feedbackMailCarriesTheDate() {
        const QString url = lb::ShellServices::feedbackMailUrl("help@example.org", QDate(2015, 10, 9));
        QVERIFY(
            url.startsWith("mailto:help@example.org?subject=《灵鸟日语》用户反馈信息&body=明川软件，您好！"));
        QVERIFY(url.contains("日    期：2015年10月09日%0D%0A"));
        QVERIFY(url.contains("软件名称：灵鸟日语 11.0 Build 2015.10.10"));
    }
};

// Supplies main() with the QApplication that widgets need. The .moc file is included below it
// because a Q_OBJECT class defined in a .cpp file has its generated code compiled in here.
QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
