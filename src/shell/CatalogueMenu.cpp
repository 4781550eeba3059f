/*
 * Reads a catalogue tree away from the user-interface thread and turns a finished tree into nested
 * menus of books, units and lessons. CatalogueLoader runs one QThread at a time and passes each
 * result to its callback. fillCatalogueMenu gives a tree to MenuMaker, which makes the book level
 * at once and a deeper level when its submenu first opens. The submenus' lambdas hold the tree and
 * the hooks by shared pointer, so both live as long as a menu can still ask for them.
 */
#include "shell/CatalogueMenu.h"

#include "storage/DatabaseSet.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMenu>
#include <QThread>

namespace lb {

CatalogueLoader::CatalogueLoader(const DatabaseSet& databases, StudyFrame::Library library,
                                 std::function<void(MenuTree)> loaded, QObject* parent)
    : QObject(parent), m_databases(databases), m_library(library), m_loaded(std::move(loaded)) {}

// The worker reads through a pointer to the databases, so it has to end before its owner goes on.
// The thread is deleted here because the finished handler, which otherwise does it, does not run
// once this object is gone.
CatalogueLoader::~CatalogueLoader() {
    if (m_worker != nullptr) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
}

// Three calls in a row give two reads: the first starts one, the other two both set m_again and
// share the read that follows.
void CatalogueLoader::load() {
    if (m_worker != nullptr) {
        m_again = true;
        return;
    }
    startWorker();
}

void CatalogueLoader::startWorker() {
    // Filled by the worker and emptied by the finished handler. The handler runs only after the
    // read is over, so the two never touch the tree at once and need no lock.
    auto result = std::make_shared<MenuTree>();
    const DatabaseSet* databases = &m_databases;
    const Library library = m_library == StudyFrame::Library::Word ? Library::Word : Library::Sentence;
    m_worker = QThread::create([result, databases, library] { *result = readTree(*databases, library); });
    // The signal comes from the worker thread; with this object as the context the handler is
    // queued to the thread this object lives in.
    connect(m_worker, &QThread::finished, this, [this, result] {
        m_worker->deleteLater();
        m_worker = nullptr;
        const bool again = std::exchange(m_again, false);
        if (again) {
            startWorker(); // before handing over, so the receiver sees a load still running
        }
        if (m_loaded) {
            m_loaded(std::move(*result));
        }
    });
    m_worker->start();
}

void CatalogueLoader::waitForLoads() {
    // The finished handler may start another read, so one wait is not enough: each round waits for
    // the thread, then delivers the queued handler. The limit of four rounds ends the wait even if
    // the callback keeps asking for new loads.
    for (int round = 0; round < 4 && m_worker != nullptr; ++round) {
        m_worker->wait();
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

namespace {

QString caption(int position, const QString& name) { return QString::number(position + 1) + u'.' + name; }

struct MenuMaker {
    std::shared_ptr<const MenuTree> tree;
    std::shared_ptr<const CatalogueMenuHooks> hooks;
    QObject* context;

    std::optional<StudyFrame::Lesson> current() const { return hooks->current ? hooks->current() : std::nullopt; }

    QAction* item(QMenu& parent, int position, const QString& name, bool ticked) const {
        QAction* action = parent.addAction(caption(position, name));
        describe(action, name, ticked);
        return action;
    }

    void describe(QAction* action, const QString& name, bool ticked) const {
        if (hooks->toolTips) {
            action->setToolTip(name);
            action->setStatusTip(name);
        }
        action->setData(name);
        // Only a ticked item is checkable, so the others show as plain items.
        action->setCheckable(ticked);
        action->setChecked(ticked);
    }

    // A submenu made when it first opens; `fill` makes its items.
    void submenu(QMenu& parent, int group, int position, const QString& name, bool ticked,
                 std::function<void(QMenu&)> fill) const {
        auto* sub = new QMenu(caption(position, name), &parent);
        QAction* action = parent.addMenu(sub);
        describe(action, name, ticked);
        action->setStatusTip(QString());
        // The opened hook runs at each opening, but the items are made only while the submenu is
        // empty. Their ticks therefore stay as they were at the first opening.
        QObject::connect(sub, &QMenu::aboutToShow, context,
                         [sub, group, position, name, hooks = hooks, fill = std::move(fill)] {
                             if (hooks->opened) {
                                 hooks->opened(group, position, name);
                             }
                             if (sub->isEmpty()) {
                                 fill(*sub);
                             }
                         });
    }

    void books(QMenu& menu) const {
        const std::optional<StudyFrame::Lesson> now = current();
        for (int b = 0; b < static_cast<int>(tree->books.size()); ++b) {
            const MenuTree::Book& book = tree->books[b];
            const bool ticked = now && now->book == book.name;
            if (book.units.empty()) {
                item(menu, b, book.name, ticked);
                continue;
            }
            submenu(menu, 1, b, book.name, ticked, [maker = *this, b](QMenu& sub) { maker.units(sub, b); });
        }
    }

    void units(QMenu& menu, int b) const {
        const std::optional<StudyFrame::Lesson> now = current();
        const auto& units = tree->books[b].units;
        for (int u = 0; u < static_cast<int>(units.size()); ++u) {
            const bool ticked = now && now->unit == units[u].name;
            if (units[u].lessons.isEmpty()) {
                item(menu, u, units[u].name, ticked);
                continue;
            }
            submenu(menu, 2, u, units[u].name, ticked,
                    [maker = *this, b, u](QMenu& sub) { maker.lessons(sub, b, u); });
        }
    }

    void lessons(QMenu& menu, int b, int u) const {
        const std::optional<StudyFrame::Lesson> now = current();
        const MenuTree::Book& book = tree->books[b];
        const MenuTree::Unit& unit = book.units[u];
        for (int l = 0; l < unit.lessons.size(); ++l) {
            QAction* action = item(menu, l, unit.lessons[l], now && now->lesson == unit.lessons[l]);
            const LessonChoice choice{b, book.name, u, unit.name, l, unit.lessons[l]};
            QObject::connect(action, &QAction::triggered, context, [hooks = hooks, choice] {
                if (hooks->chosen) {
                    hooks->chosen(choice);
                }
            });
        }
    }
};

} // namespace

void fillCatalogueMenu(QMenu& menu, std::shared_ptr<const MenuTree> tree,
                       std::shared_ptr<const CatalogueMenuHooks> hooks, QObject* context) {
    MenuMaker{std::move(tree), std::move(hooks), context}.books(menu);
}

} // namespace lb
