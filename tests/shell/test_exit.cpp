// The exit: "是" to the exit question ends the program's event loop, whatever other windows are open — the
// help window, a window of its own such as the mini word window. Runs the real event loop, so it has a test
// executable of its own.

#include "ShellTestWorld.h"

#include "shell/FrameRegistry.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"
#include "shell/ModuleWindow.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// A window of its own that, like the mini word window, is not meant to end the program when closed.
class OwnWindow final : public lb::ModuleWindow {
public:
    OwnWindow() { setAttribute(Qt::WA_QuitOnClose, false); }
    void openFromSidebar() override { show(); }
};

// Bounds the event loop of a test whose program does not end: the loop then returns this code.
constexpr int StillRunning = 2;
constexpr int WatchdogMs = 20000;

} // namespace

class ExitTest : public ShellTestWorld {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        setUpWorld();
        lb::FrameRegistry::instance().clear();
        lb::ModuleWindowRegistry::instance().clear();
    }
    void cleanup() {
        lb::HelpWindow::hideIfMade();
        lb::ModuleWindowRegistry::instance().clear();
        tearDownWorld();
    }

    void yesEndsTheProgramWithOtherWindowsOpen_data() {
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("ownWindow");
        QTest::newRow("the help window open") << true << false;
        QTest::newRow("a window of its own open") << false << true;
        QTest::newRow("both") << true << true;
    }
    void yesEndsTheProgramWithOtherWindowsOpen() {
        QFETCH(bool, help);
        QFETCH(bool, ownWindow);
        lb::ModuleWindowRegistry::instance().add(QStringLiteral("迷你单词"),
                                                 [](lb::MainWindow&) { return std::make_unique<OwnWindow>(); });
        lb::MainWindow w;
        w.show();
        if (help) {
            w.openHelp(); // as the first run opens it
            QVERIFY(lb::HelpWindow::instance().isVisible());
        }
        lb::ModuleWindow* own = w.moduleWindow(QStringLiteral("迷你单词"));
        if (ownWindow) {
            own->openFromSidebar();
            QVERIFY(own->isVisible());
        }
        QSignalSpy confirmed(&w, &lb::MainWindow::exitConfirmed);
        m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        // The learner closes the main window once the program runs.
        QTimer::singleShot(0, &w, [&w] { w.close(); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(StillRunning); });
        watchdog.start(WatchdogMs);
        const int code = QApplication::exec();
        watchdog.stop();
        QCOMPARE(code, 0);
        QCOMPARE(confirmed.count(), 1);
        QCOMPARE(m_dialogs->shownTexts(), QStringList{"确认要退出『灵鸟日语』吗？"});
        QVERIFY(!w.isVisible());
        QVERIFY(!lb::HelpWindow::instance().isVisible());
    }

    void noKeepsTheProgramRunning() {
        lb::MainWindow w;
        w.show();
        w.openHelp();
        m_dialogs->queueAnswer(lb::Dialogs::Answer::No);
        bool stillRunning = false;
        QTimer::singleShot(0, &w, [&] {
            w.close();
            // The event loop still runs after "否": it ends only when this test ends it.
            QTimer::singleShot(0, &w, [&] {
                stillRunning = true;
                QCoreApplication::exit(StillRunning);
            });
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        watchdog.start(WatchdogMs);
        QCOMPARE(QApplication::exec(), StillRunning);
        QVERIFY(stillRunning);
        QVERIFY(w.isVisible());
        QVERIFY(lb::HelpWindow::instance().isVisible());
    }
};

QTEST_MAIN(ExitTest)
#include "test_exit.moc"
