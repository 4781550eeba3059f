#pragma once

#include "shell/StudyFrame.h"
#include "storage/Catalogue.h"
#include "study/StudySettings.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QThread;

namespace lb {

class DatabaseSet;

// Reads a library's catalogue (readTree) on a worker thread with connections of its own and hands the
// finished tree to the user-interface thread. A load asked for while one runs runs once more after it, so
// the last tree handed over always follows the latest change. The lesson menus and the mini window's
// "选择课程" both load their catalogue through it.
class CatalogueLoader : public QObject {
    Q_OBJECT
public:
    // `loaded` runs on the user-interface thread with each finished tree.
    CatalogueLoader(const DatabaseSet& databases, StudyFrame::Library library, std::function<void(MenuTree)> loaded,
                    QObject* parent = nullptr);
    ~CatalogueLoader() override; // waits for a running read

    void load();
    bool isLoading() const { return m_worker != nullptr; }
    // Waits for the running reads (and the one asked for after them) and hands their trees over (tests and
    // an orderly exit).
    void waitForLoads();

private:
    void startWorker();

    const DatabaseSet& m_databases;
    StudyFrame::Library m_library;
    std::function<void(MenuTree)> m_loaded;
    QThread* m_worker = nullptr;
    bool m_again = false;
};

// What a catalogue menu does besides showing the tree.
struct CatalogueMenuHooks {
    // The lesson to tick (its book, unit and lesson), asked each time a level is made; none ticks nothing.
    std::function<std::optional<StudyFrame::Lesson>()> current;
    // A book (group 1) or unit (group 2) submenu opens, with its 0-based position and name.
    std::function<void(int group, int position, const QString& name)> opened;
    // A lesson item was clicked.
    std::function<void(const LessonChoice& choice)> chosen;
    bool toolTips = false; // each item's tool tip is its name
};

// Fills `menu` with the tree's books, "1.name", "2.name", ...: a book or unit with nothing below it is a
// plain item; the deeper levels are made when they first open, so a large catalogue costs nothing until
// then. The submenus keep the tree they were made from. `context` ends the hooks' connections.
void fillCatalogueMenu(QMenu& menu, std::shared_ptr<const MenuTree> tree,
                       std::shared_ptr<const CatalogueMenuHooks> hooks, QObject* context);

} // namespace lb
