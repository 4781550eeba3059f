/*
 * Opens the learner's library for a study frame and puts one view on it. Start() gets the key
 * first and the connection second, and builds the view only when it has both, so a failed start
 * can be tried again. The two concrete frames differ in their component name and in the layout
 * they pass to the shared base.
 */
#include "userlib/UserLibraryFrame.h"

#include "shell/FrameRegistry.h"
#include "shell/StudyContext.h"
#include "storage/DatabaseSet.h"
#include "storage/InstallSettings.h"
#include "ui/Dialogs.h"
#include "userlib/UserLibraryView.h"

#include <QVBoxLayout>

namespace lb {

// The frame keeps a reference to the layout, not a copy, so the layout must outlive the frame.
UserLibraryFrame::UserLibraryFrame(const QString& componentName, const UserLibraryLayout& layout,
                                   StudyContext& context, QWidget* parent)
    : StudyFrame(componentName, context, parent), m_layout(layout) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void UserLibraryFrame::Start() {
    if (m_view) {
        return;
    }
    const InstallSettingsResult install = readInstallSettings();
    const QString key =
        m_layout.library == lb::Library::Word ? install.values.wordKey : install.values.sentenceKey;
    if (key.isEmpty()) {
        // An error from reading the settings explains the empty key better than the general
        // message, so it is shown when there is one.
        context().dialogs().warn(install.error.isEmpty()
                                     ? QStringLiteral("用户库文字的密钥没有设置，无法打开用户库。")
                                     : install.error);
        return;
    }
    QString error;
    Database* user = context().databases().connect(QStringLiteral("User_Data"), &error);
    if (user == nullptr) {
        qWarning("user library: %s", qUtf8Printable(error));
        context().dialogs().warn(
            QStringLiteral("用户库文件无法打开，可能已经损坏，请用“恢复”找回备份或重新安装『灵鸟日语』软件。"));
        return;
    }
    // The view keeps a reference to the connection but its own copy of the cipher, which is why a
    // temporary will do here.
    m_view = new UserLibraryView(m_layout, *user, TextCipher(key.toLatin1()), this);
    layout()->addWidget(m_view);
    m_view->Start();
}

// m_view is a QPointer and turns null with the deletion, so a second call deletes nothing.
void UserLibraryFrame::closeFrame() {
    // The view reads the connection the shell closes next: it goes first.
    delete m_view;
}

TUserWordFrame::TUserWordFrame(StudyContext& context, QWidget* parent)
    : UserLibraryFrame(QStringLiteral("UserWordFrame"), userWordLibrary(), context, parent) {}

TUserSentenceFrame::TUserSentenceFrame(StudyContext& context, QWidget* parent)
    : UserLibraryFrame(QStringLiteral("UserSentenceFrame"), userSentenceLibrary(), context, parent) {}

void registerUserLibraryFrames(FrameRegistry& registry) {
    registry.add<TUserWordFrame>(QStringLiteral("UserWordFrame"));
    registry.add<TUserSentenceFrame>(QStringLiteral("UserSentenceFrame"));
}

} // namespace lb
