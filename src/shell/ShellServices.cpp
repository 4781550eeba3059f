#include "shell/ShellServices.h"

#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "shell/HelpWindow.h"
#include "shell/Shell.h"
#include "shell/StudyFrame.h"
#include "ui/Dialogs.h"

#include <QDesktopServices>
#include <QUrl>

namespace lb {

namespace {

QString installSetting(const QString& section, const QString& key) {
    const IniFile file(ProgramFolder::resolve(QStringLiteral("data\\Lingobird.ini")));
    return file.readString(section, key, QString());
}

} // namespace

ShellServices& ShellServices::instance() {
    static ShellServices services;
    return services;
}

ShellServices::CloseSteps ShellServices::closeStepsFor(const QString& frameName) {
    const ModuleInfo* module = moduleByFrameName(frameName);
    return module != nullptr ? module->close : CloseSteps{};
}

void ShellServices::startFrame(Shell& shell, StudyFrame& frame) {
    frame.Start();
    if (startMenus) {
        startMenus(shell, frame);
    }
}

void ShellServices::closeFrame(Shell& shell, StudyFrame& frame) {
    const CloseSteps steps = closeStepsFor(frame.componentName());
    frame.closeFrame();
    if (steps.clearAutoPlaying) {
        shell.AutoPlaying = false;
    }
    if (steps.stopRecorderSound && stopRecorderSound) {
        stopRecorderSound();
    }
    if (steps.stopPlayerChannel3 && stopPlayerChannel3) {
        stopPlayerChannel3();
    }
    if (steps.disconnectUserData && disconnectUserData) {
        disconnectUserData();
    }
    // While a lesson menu is being rebuilt its worker still reads the catalogue: keep the databases.
    if (shell.MenusReady && releaseDatabases) {
        releaseDatabases(true);
    }
}

void ShellServices::recolourFrame(Shell& shell) {
    if (recolour) {
        recolour(shell);
    }
}

void ShellServices::openHelp(const QString& page, QWidget* parent) { HelpWindow::showPage(page, parent); }

QString ShellServices::homePage() const { return installSetting(QStringLiteral("Maker"), QStringLiteral("HomePage")); }

QString ShellServices::supportMail() const {
    return installSetting(QStringLiteral("Maker"), QStringLiteral("SupportMail"));
}

bool ShellServices::openExternal(const QUrl& url) {
    return openUrl ? openUrl(url) : QDesktopServices::openUrl(url);
}

void ShellServices::openHomePage() {
    const QString address = homePage();
    if (address.isEmpty()) {
        dialogs().warn(QStringLiteral("软件主页的地址没有设置（data\\Lingobird.ini），请重新安装『灵鸟日语』软件。"));
        return;
    }
    if (!openExternal(QUrl(address))) {
        dialogs().warn(QStringLiteral("无法打开网页浏览器。软件主页的地址是：\n%1").arg(address));
    }
}

QString ShellServices::feedbackMailUrl(const QString& address, QDate today) {
    const QString body = QStringLiteral("明川软件，您好！%0D%0A%0D%0A     日    期：") +
                         QStringLiteral("%1年%2月%3日")
                             .arg(today.year(), 4, 10, QLatin1Char('0'))
                             .arg(today.month(), 2, 10, QLatin1Char('0'))
                             .arg(today.day(), 2, 10, QLatin1Char('0')) +
                         QStringLiteral("%0D%0A     软件名称：灵鸟日语 11.0 Build 2015.10.10%0D%0A     反馈问题：%0D%0A");
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=《灵鸟日语》用户反馈信息&body=") + body;
}

void ShellServices::openFeedbackMail(QDate today) {
    const QString address = supportMail();
    if (address.isEmpty()) {
        dialogs().warn(QStringLiteral("用户反馈的邮件地址没有设置（data\\Lingobird.ini），请重新安装『灵鸟日语』软件。"));
        return;
    }
    if (!openExternal(QUrl(feedbackMailUrl(address, today), QUrl::TolerantMode))) {
        dialogs().warn(QStringLiteral("无法打开邮件程序。请把反馈信息发送到：\n%1").arg(address));
    }
}

} // namespace lb
