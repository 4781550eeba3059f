// The windows of their own that sidebar buttons open (the mini word window): made with the main window,
// opened by their button instead of the button's plain action, and gone before the main window's shell.

#include "ShellTestWorld.h"

#include "shell/FrameRegistry.h"
#include "shell/MainWindow.h"
#include "shell/ModuleWindow.h"
#include "shell/Shell.h"
#include "shell/Sidebar.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

struct Log {
    QStringList entries;
};

class LoggingWindow final : public lb::ModuleWindow {
public:
    LoggingWindow(lb::MainWindow& main, Log& log) : m_main(main), m_log(log) { m_log.entries << "made"; }
    ~LoggingWindow() override {
        // The window may still reach the main window's shell while it goes.
        m_log.entries << (lb::Shell::exists() ? "freed with the shell" : "freed after the shell");
    }
    void openFromSidebar() override {
        m_log.entries << QStringLiteral("opened, module %1").arg(m_main.shell().ActiveModule);
    }

private:
    lb::MainWindow& m_main;
    Log& m_log;
};

} // namespace

class ModuleWindowsTest : public ShellTestWorld {
    Q_OBJECT

    Log m_log;

private Q_SLOTS:
    void init() {
        setUpWorld();
        lb::FrameRegistry::instance().clear();
        lb::ModuleWindowRegistry::instance().clear();
        m_log.entries.clear();
    }
    void cleanup() {
        lb::ModuleWindowRegistry::instance().clear();
        tearDownWorld();
    }

    void theButtonOpensTheRegisteredWindow() {
        lb::ModuleWindowRegistry::instance().add(QStringLiteral("迷你单词"), [this](lb::MainWindow& main) {
            return std::make_unique<LoggingWindow>(main, m_log);
        });
        {
            lb::MainWindow window;
            window.show();
            QCOMPARE(m_log.entries, QStringList{"made"});
            QVERIFY(window.moduleWindow(QStringLiteral("迷你单词")) != nullptr);
            QVERIFY(window.moduleWindow(QStringLiteral("单词初记")) == nullptr);
            QSignalSpy actions(&window, &lb::MainWindow::actionRequested);

            window.sidebar()->openGroup(1);
            window.shell().ActiveModule = 4;
            window.sidebar()->currentPanel()->button(QStringLiteral("迷你单词"))->click();
            QCOMPARE(m_log.entries, QStringList({"made", "opened, module 4"}));
            QCOMPARE(actions.count(), 0);

            // A button without a window of its own still asks the program for its action.
            window.sidebar()->openGroup(5);
            window.sidebar()->currentPanel()->button(QStringLiteral("关    于"))->click();
            QCOMPARE(actions.count(), 1);
            QCOMPARE(actions.at(0).at(0).toString(), QString("关    于"));
        }
        QCOMPARE(m_log.entries.last(), QString("freed with the shell"));
    }

    void withoutARegisteredWindowTheButtonIsAnAction() {
        lb::MainWindow window;
        window.show();
        QVERIFY(window.moduleWindow(QStringLiteral("迷你单词")) == nullptr);
        QSignalSpy actions(&window, &lb::MainWindow::actionRequested);
        window.sidebar()->openGroup(1);
        window.sidebar()->currentPanel()->button(QStringLiteral("迷你单词"))->click();
        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.at(0).at(0).toString(), QString("迷你单词"));
    }
};

QTEST_MAIN(ModuleWindowsTest)
#include "test_modulewindows.moc"
