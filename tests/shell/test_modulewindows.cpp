// The windows of their own that sidebar buttons open (the mini word window): made with the main window,
// opened by their button instead of the button's plain action, and gone before the main window's shell.

#include "audio/fake/FakePlayer.h"
#include "audio/fake/FakeRecorder.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "shell/FrameRegistry.h"
#include "shell/MainWindow.h"
#include "shell/ModuleWindow.h"
#include "shell/Shell.h"
#include "shell/Sidebar.h"
#include "ui/BalloonHint.h"
#include "ui/ScriptedDialogs.h"

#include <QSignalSpy>
#include <QTemporaryDir>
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

class ModuleWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<lb::IniFile> m_ini;
    std::unique_ptr<lb::ManualClock> m_clock;
    std::unique_ptr<lb::ScriptedDialogs> m_dialogs;
    std::unique_ptr<lb::FakePlayer> m_player;
    std::unique_ptr<lb::FakeRecorder> m_recorder;
    Log m_log;

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        lb::ProgramFolder::setPath(m_dir->path());
        m_ini = std::make_unique<lb::IniFile>(m_dir->filePath("Config.ini"));
        m_ini->writeBool("SystemSet", "FirstRun", false);
        lb::setSettings(m_ini.get());
        m_clock = std::make_unique<lb::ManualClock>();
        lb::Clock::setCurrent(m_clock.get());
        m_dialogs = std::make_unique<lb::ScriptedDialogs>();
        m_player = std::make_unique<lb::FakePlayer>();
        lb::setPlayer(m_player.get());
        m_recorder = std::make_unique<lb::FakeRecorder>();
        lb::setRecorder(m_recorder.get());
        lb::FrameRegistry::instance().clear();
        lb::ModuleWindowRegistry::instance().clear();
        m_log.entries.clear();
    }
    void cleanup() {
        lb::ModuleWindowRegistry::instance().clear();
        m_dialogs.reset();
        lb::setPlayer(nullptr);
        lb::setRecorder(nullptr);
        lb::BalloonHint::shared().hideHint();
        lb::setSettings(nullptr);
        m_ini.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lb::Clock::setCurrent(nullptr);
        m_clock.reset();
        lb::ProgramFolder::reset();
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
