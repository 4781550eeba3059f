#pragma once

#include "shell/StudyFrame.h"
#include "storage/Catalogue.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace lb {

class Shell;
class DatabaseSet;
class FullScreenWindow;

// The word and sentence library menus, the user word library menu ("保存单词到") and what choosing in
// them does. The catalogue is read on a worker thread with its own connections; the menu is built on the
// user-interface thread from the finished tree, book items at once and the deeper levels when they open,
// so the learner never waits and never sees a half-built menu.
class LessonMenus : public QObject {
    Q_OBJECT
public:
    LessonMenus(Shell& shell, DatabaseSet& databases, FullScreenWindow* fullScreen, QWidget* menuParent);
    ~LessonMenus() override;

    QMenu* menu(StudyFrame::Library library) const;
    QMenu* userWordMenu() const { return m_userWordMenu; }
    QMenu* userWordLibraryMenu() const { return m_userLibraryMenu; }

    // RebuildWordMenu / RebuildSentenceMenu: one rebuild per start on a worker; a start while one runs
    // asks for one more run after it, so the menu always ends up showing the latest choice.
    void rebuild(StudyFrame::Library library);
    bool isBuilding() const;
    // Waits for the running rebuilds to finish and applies them (tests and the orderly exit).
    void waitForRebuilds();

    // Builds the menu from a finished tree on the user-interface thread (what a rebuild does at its end).
    void apply(StudyFrame::Library library, MenuTree tree);

    void RebuildUserWordMenu();
    // The lesson-chosen handler for a lesson item (group index 3), and for books and units (1, 2).
    void chooseItem(StudyFrame::Library library, int groupIndex, int position, const QString& name);
    // The save-word handler of the user word library menu.
    void saveWordTo(int groupIndex, const QString& name);

    // Opens the menus where the frames ask for them.
    void popup(StudyFrame::Library library, QPoint globalPos);
    void popupUserWordMenu(QPoint globalPos);

    // Hooks: playing "ok.wav" on channel 1 after a saved word; stopping channel 3 for frames that play
    // clips outside a loop.
    std::function<void()> playSavedSound;
    std::function<void()> stopChannel3;

Q_SIGNALS:
    void rebuilt(lb::StudyFrame::Library library);

private:
    struct MenuState;
    MenuState& state(StudyFrame::Library library) const;
    void placeInFullScreenMenu(QMenu* menu);
    // A catalogue that could not be read is said once (not at every rebuild), and logged.
    void sayCatalogueProblem(const MenuTree& tree);
    // The current frame's lesson of the library, when its module keeps one (nullptr otherwise).
    const StudyFrame::Lesson* frameLesson(StudyFrame::Library library) const;
    void updateMenusReady();

    Shell& m_shell;
    DatabaseSet& m_databases;
    QPointer<FullScreenWindow> m_fullScreen;
    QPointer<QMenu> m_fullScreenMenu;
    QWidget* m_menuParent;
    std::unique_ptr<MenuState> m_word;
    std::unique_ptr<MenuState> m_sentence;
    QMenu* m_userWordMenu;
    QMenu* m_userLibraryMenu;
    QString m_targetUnit;
    QString m_targetLesson;
    bool m_userMenuBuilding = false;
    bool m_catalogueProblemSaid = false;
};

} // namespace lb
