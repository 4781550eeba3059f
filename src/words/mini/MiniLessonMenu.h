#pragma once

#include "shell/CatalogueMenu.h"
#include "shell/StudyFrame.h"
#include "study/StudySettings.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace lb {

// "选择课程" of the mini word window: the window's own lesson menu (books, their units, the units'
// lessons), ticked at the window's current lesson.
//
// A rebuild reads the word catalogue on a worker thread (CatalogueLoader, with connections of its own)
// and ends. The menu itself is made on the user-interface thread from the finished
// catalogue, off to the side, and then swapped in at the fourth place of the popup menu in one step: the
// learner sees the old menu or the new one, never one half made. While the popup menu is open the swap
// waits until it closes. A rebuild asked for while one runs runs once more after it, so the ticks always
// follow the latest choice.
class MiniLessonMenu : public QObject {
    Q_OBJECT
public:
    static constexpr int Position = 3; // 0-based: after "自动播放", "停止播放" and a separator
    static inline const QString Caption = QStringLiteral("选择课程");

    // A lesson item's names and positions, as the six lesson keys store them.
    using Choice = LessonChoice;

    // `databases` holds the word catalogue; `current` gives the lesson the window plays, for the ticks.
    MiniLessonMenu(const DatabaseSet& databases, QMenu& popup, std::function<StudyFrame::Lesson()> current,
                   QObject* parent = nullptr);
    ~MiniLessonMenu() override;

    // Starts the builder (the window was shown, or a lesson was chosen).
    void rebuild();
    bool isBuilding() const;
    // Takes "选择课程" out of the popup menu; a rebuild still running is not put in any more.
    void remove();
    // The lesson menu in the popup menu now (nullptr before the first build and after remove()).
    QMenu* menu() const;

    // Waits for the running rebuilds and puts their menu in (tests, and the window going away).
    void waitForBuild();

Q_SIGNALS:
    // A lesson item was clicked.
    void lessonChosen(const lb::MiniLessonMenu::Choice& choice);
    // A new menu was put into the popup menu.
    void built();

private:
    void loaded(MenuTree tree);
    void swapIn();
    QMenu* makeMenu();
    QAction* itemAtPosition() const;

    QMenu& m_popup;
    std::function<StudyFrame::Lesson()> m_current;
    CatalogueLoader* m_loader;
    bool m_wanted = false;                  // false after remove(): a finished rebuild is dropped
    std::optional<MenuTree> m_waiting;      // built while the popup menu was open
    std::shared_ptr<const MenuTree> m_tree; // the catalogue the menu in place shows
};

} // namespace lb
