#include "shell/Startup.h"

#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "audio/Player.h"
#include "audio/Recorder.h"
#include "base/Leftovers.h"
#include "base/TempFolder.h"
#include "shell/AboutForm.h"
#include "shell/BackupRestore.h"
#include "shell/MainWindow.h"
#include "shell/Sidebar.h"
#include "shell/Skin.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <QSettings>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace lb {

void registerComponents() {
    // The audio engine is part of the program, so there are no component files to register. The program
    // folder is recorded in the learner's settings of the platform, as installers and other tools expect.
    QSettings registry(QStringLiteral("Marlowe"), QStringLiteral("Vellora"));
    registry.setValue(QStringLiteral("AppPath"), QString(QDir::toNativeSeparators(ProgramFolder::path()) + QDir::separator()));
}

void unregisterComponents() {
    // Nothing was registered (see registerComponents).
}

void tellSettingsWriteFailures(IniFile& config) {
    config.setWriteFailureHandler([path = config.path()](const QString&) {
        // Told after the event that wrote, not in the middle of it (a frame may be half-way through a change).
        QTimer::singleShot(0, qApp, [path] {
            dialogs().warn(QStringLiteral("设置无法保存到“%1”，本次运行中更改的设置在下次启动时不会保留。\n"
                                          "请检查磁盘是否已满，以及该文件和它所在的文件夹是否可以写入。")
                               .arg(QDir::toNativeSeparators(path)));
        });
    });
}

void bringProgramToFront() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    QWidget* front = nullptr;
    for (QWidget* window : windows) {
        if (qobject_cast<MainWindow*>(window) != nullptr && window->isVisible()) {
            front = window;
        }
    }
    // With the main window hidden (the start window, the mini word window), the window on screen comes up.
    for (QWidget* window : windows) {
        if (front == nullptr && window->isVisible() && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip) {
            front = window;
        }
    }
    if (front == nullptr) {
        return;
    }
    if (front->isMinimized()) {
        front->setWindowState((front->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    }
    front->raise();
    front->activateWindow();
}

void cleanUpAfterKilledRuns(const IniFile& config) {
    // The folders the learner's files are written in may hold a killed write's part: the backup folder, the
    // folder of the library and the saved sessions, and the folder a linked settings file really lives in.
    QStringList folders{BackupRestore::backupFolder(),
                        QFileInfo(ProgramFolder::resolve(QStringLiteral("data\\u_Data.dat"))).absolutePath()};
    if (const QString settingsFile = QFileInfo(config.path()).canonicalFilePath(); !settingsFile.isEmpty()) {
        folders << QFileInfo(settingsFile).absolutePath();
    }
    cleanLeftovers(ProgramFolder::path(), folders);
}

namespace {

// What the creation of the start window prepares, in order.
void prepareSharedServices(IniFile& config) {
    setSettings(&config);
    tellSettingsWriteFailures(config);
    Skin::instance().setColour(config.readInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 0));
    // The one player and the one recorder of the program, for the whole run.
    player();
    recorder();
    cleanUpAfterKilledRuns(config);
    emptyProgramTempFolder();
}

// The program's icon for its windows, from the icon theme it is installed into (share/icons beside the
// delivered data's share/lingobird, for any prefix). A portable program has none.
void setProgramIcon() {
    const QString installedIcons = QDir(ProgramFolder::path()).absoluteFilePath(QStringLiteral("../icons"));
    if (QFileInfo(installedIcons).isDir()) {
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QDir::cleanPath(installedIcons));
    }
    if (const QIcon icon = QIcon::fromTheme(QStringLiteral("lingobird")); !icon.isNull()) {
        QApplication::setWindowIcon(icon);
    }
}

} // namespace

bool installQtTranslations(QCoreApplication& app) {
    // The program speaks Chinese whatever the system's language: Qt's own texts too (the file dialogs, the
    // standard buttons, the context menus of the text fields).
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm, Debian package qt6-translations-l10n) were not found "
                 "in %s; Qt's own texts stay in English",
                 qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

int runProgram(QApplication& app) {
    // The window class the desktop entry names (StartupWMClass) and the per-user data folder's name; the
    // windows carry the title "灵鸟日语" themselves.
    QApplication::setApplicationName(QStringLiteral("lingobird"));
#ifdef LB_APP_ID
    QGuiApplication::setDesktopFileName(QStringLiteral(LB_APP_ID));
#endif
    setProgramIcon();
    installQtTranslations(app);
    registerComponents();

    // An installed program keeps the learner's files in the learner's own folder: the first start makes it.
    if (const LearnerFolderResult prepared = ProgramFolder::prepareLearnerFolder(); !prepared.ok()) {
        dialogs().warn(QStringLiteral("无法建立用户资料文件夹 %1，设置和学习记录将无法保存。")
                           .arg(QDir::toNativeSeparators(ProgramFolder::learnerPath())));
    }

    IniFile config(ProgramFolder::resolve(QStringLiteral("Config.ini")));
    prepareSharedServices(config);

    AboutForm about;
    QElapsedTimer aboutShown;
    aboutShown.start();
    about.exec(); // closes itself after four seconds; its result is always OK
    const qint64 aboutMs = aboutShown.elapsed();

    auto main = std::make_unique<MainWindow>();
    main->setStartWindow(&about); // "关    于" shows it again
    QObject::connect(main.get(), &MainWindow::exitConfirmed, &app, [] { unregisterComponents(); });
    main->show();
    if (qEnvironmentVariableIsSet("LB_REPORT_STARTUP")) {
        // For the start-up benchmark and scripted start checks: when the main window is on screen, report
        // how long the start window took (it is not counted), the memory in use and the windows shown.
        QTimer::singleShot(0, &app, [aboutMs] {
            QStringList shown;
            for (const QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && !window->objectName().isEmpty()) {
                    shown << window->objectName();
                }
            }
            shown.sort();
            QFile status(QStringLiteral("/proc/self/status"));
            QByteArray rss;
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : status.readAll().split('\n')) {
                    if (line.startsWith("VmRSS:")) {
                        rss = line.mid(6).trimmed();
                    }
                }
            }
            std::fprintf(stderr, "startup-about-ms=%lld\nstartup-rss=%s\nstartup-windows=%s\nstartup-shown\n",
                         static_cast<long long>(aboutMs), rss.constData(), qPrintable(shown.join(u',')));
            std::fflush(stderr);
        });
    }
    if (const int quitAfter = qEnvironmentVariableIntValue("LB_QUIT_AFTER_MS"); quitAfter > 0) {
        // Scripted start checks: leave without the exit question.
        QTimer::singleShot(quitAfter, &app, [] { QCoreApplication::exit(0); });
    }
    const int result = QApplication::exec();
    setSettings(nullptr);
    return result;
}

} // namespace lb
