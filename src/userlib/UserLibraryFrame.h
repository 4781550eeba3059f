#pragma once

#include "shell/StudyFrame.h"
#include "storage/UserLibraryLayout.h"

#include <QPointer>

namespace lb {

class UserLibraryView;

// The study frame of a learner's library: opens the library file ("User_Data") and the library's key when
// it starts and shows the library's view on them. A library that cannot be opened (no file, a damaged
// file, no key in the installation settings) is told once and the frame stays empty: nothing is written.
// Closed, it lets go of the view before the shell disconnects "User_Data" (the module's close step).
class UserLibraryFrame : public StudyFrame {
    Q_OBJECT
public:
    void Start() override;
    void closeFrame() override;

    // The view, once the library is open (nullptr before Start() and when it could not be opened).
    UserLibraryView* view() const { return m_view; }

protected:
    UserLibraryFrame(const QString& componentName, const UserLibraryLayout& layout, StudyContext& context,
                     QWidget* parent);

private:
    const UserLibraryLayout& m_layout;
    QPointer<UserLibraryView> m_view;
};

// "用户单词"
class TUserWordFrame final : public UserLibraryFrame {
    Q_OBJECT
public:
    TUserWordFrame(StudyContext& context, QWidget* parent);
};

// "用户句子"
class TUserSentenceFrame final : public UserLibraryFrame {
    Q_OBJECT
public:
    TUserSentenceFrame(StudyContext& context, QWidget* parent);
};

class FrameRegistry;
// Registers "UserWordFrame" and "UserSentenceFrame".
void registerUserLibraryFrames(FrameRegistry& registry);

} // namespace lb
