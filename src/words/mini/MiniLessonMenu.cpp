#include "words/mini/MiniLessonMenu.h"

#include "storage/DatabaseSet.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QThread>

namespace lb {

namespace {

QString caption(int position, const QString& name) {
    return QString::number(position + 1) + u'.' + name;
}

} // namespace

MiniLessonMenu::MiniLessonMenu(QMenu& popup, std::function<StudyFrame::Lesson()> current, QObject* parent)
    : QObject(parent), m_popup(popup), m_current(std::move(current)) {
    connect(&m_popup, &QMenu::aboutToHide, this, [this] {
        if (m_waiting) {
            // After the popup menu has closed (and a click in it has been handled).
            QMetaObject::invokeMethod(this, &MiniLessonMenu::swapIn, Qt::QueuedConnection);
        }
    });
}

MiniLessonMenu::~MiniLessonMenu() {
    if (m_worker != nullptr) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
}

void MiniLessonMenu::rebuild() {
    m_wanted = true;
    if (m_worker != nullptr) {
        m_again = true;
        return;
    }
    startWorker();
}

void MiniLessonMenu::startWorker() {
    auto result = std::make_shared<MenuTree>();
    DatabaseSet* set = &databases();
    m_worker =
        QThread::create([result, set] { *result = LessonMenus::readTree(*set, StudyFrame::Library::Word); });
    connect(m_worker, &QThread::finished, this, [this, result] {
        m_worker->deleteLater();
        m_worker = nullptr;
        workerFinished(std::move(*result));
        if (m_again) {
            m_again = false;
            startWorker();
        }
    });
    m_worker->start();
}

void MiniLessonMenu::workerFinished(MenuTree tree) {
    if (!m_wanted) {
        return; // the window was closed meanwhile
    }
    m_waiting = std::move(tree);
    if (!m_popup.isVisible()) {
        swapIn();
    }
}

void MiniLessonMenu::waitForBuild() {
    for (int round = 0; round < 4 && m_worker != nullptr; ++round) {
        m_worker->wait();
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

QAction* MiniLessonMenu::itemAtPosition() const {
    const QList<QAction*> actions = m_popup.actions();
    if (actions.size() > Position && actions[Position]->text() == Caption &&
        actions[Position]->menu() != nullptr) {
        return actions[Position];
    }
    return nullptr;
}

QMenu* MiniLessonMenu::menu() const {
    const QAction* item = itemAtPosition();
    return item != nullptr ? item->menu() : nullptr;
}

void MiniLessonMenu::remove() {
    m_wanted = false;
    m_waiting.reset();
    if (QAction* old = itemAtPosition()) {
        QMenu* oldMenu = old->menu();
        m_popup.removeAction(old);
        old->deleteLater();
        oldMenu->deleteLater();
    }
}

void MiniLessonMenu::swapIn() {
    if (!m_waiting || !m_wanted || m_popup.isVisible()) {
        return;
    }
    m_tree = std::make_shared<const MenuTree>(std::move(*m_waiting));
    m_waiting.reset();
    QMenu* fresh = makeMenu();

    remove();
    m_wanted = true;
    const QList<QAction*> actions = m_popup.actions();
    QAction* before = actions.size() > Position ? actions[Position] : nullptr;
    QAction* item = m_popup.insertMenu(before, fresh);
    item->setText(Caption);
    item->setObjectName(QStringLiteral("SelectLesson"));
    Q_EMIT built();
}

QMenu* MiniLessonMenu::makeMenu() {
    auto* menu = new QMenu(Caption, &m_popup);
    const StudyFrame::Lesson current = m_current();
    const std::shared_ptr<const MenuTree> tree = m_tree;
    for (int b = 0; b < static_cast<int>(tree->books.size()); ++b) {
        const MenuTree::Book& book = tree->books[b];
        const bool ticked = book.name == current.book;
        if (book.units.empty()) {
            addItem(menu, b, book.name, ticked); // a book without units: nothing to open
            continue;
        }
        auto* sub = new QMenu(caption(b, book.name), menu);
        QAction* item = menu->addMenu(sub);
        item->setData(book.name);
        item->setCheckable(ticked);
        item->setChecked(ticked);
        // The deeper levels are made when they open: a large catalogue costs the learner nothing until then.
        connect(sub, &QMenu::aboutToShow, this, [this, sub, tree, b] {
            if (sub->isEmpty() && tree == m_tree) {
                fillUnits(sub, b);
            }
        });
    }
    return menu;
}

void MiniLessonMenu::fillUnits(QMenu* bookMenu, int bookIndex) {
    const StudyFrame::Lesson current = m_current();
    const auto& units = m_tree->books[bookIndex].units;
    const std::shared_ptr<const MenuTree> tree = m_tree;
    for (int u = 0; u < static_cast<int>(units.size()); ++u) {
        const bool ticked = units[u].name == current.unit;
        if (units[u].lessons.isEmpty()) {
            addItem(bookMenu, u, units[u].name, ticked);
            continue;
        }
        auto* sub = new QMenu(caption(u, units[u].name), bookMenu);
        QAction* item = bookMenu->addMenu(sub);
        item->setData(units[u].name);
        item->setCheckable(ticked);
        item->setChecked(ticked);
        connect(sub, &QMenu::aboutToShow, this, [this, sub, tree, bookIndex, u] {
            if (sub->isEmpty() && tree == m_tree) {
                fillLessons(sub, bookIndex, u);
            }
        });
    }
}

void MiniLessonMenu::fillLessons(QMenu* unitMenu, int bookIndex, int unitIndex) {
    const StudyFrame::Lesson current = m_current();
    const MenuTree::Book& book = m_tree->books[bookIndex];
    const MenuTree::Unit& unit = book.units[unitIndex];
    for (int l = 0; l < unit.lessons.size(); ++l) {
        QAction* item = addItem(unitMenu, l, unit.lessons[l], unit.lessons[l] == current.lesson);
        const Choice choice{bookIndex, book.name, unitIndex, unit.name, l, unit.lessons[l]};
        connect(item, &QAction::triggered, this, [this, choice] { Q_EMIT lessonChosen(choice); });
    }
}

QAction* MiniLessonMenu::addItem(QMenu* parent, int position, const QString& name, bool ticked) {
    QAction* item = parent->addAction(caption(position, name));
    item->setData(name);
    item->setCheckable(ticked);
    item->setChecked(ticked);
    return item;
}

} // namespace lb
