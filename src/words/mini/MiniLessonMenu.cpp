/*
 * Loads the lesson catalogue in the background and exchanges the finished submenu for the old one
 * while the popup is closed. A loaded tree is parked in m_waiting; swapIn() takes it at once if
 * the popup is hidden, or else after the popup closes. m_wanted tells whether a result may still
 * be used, so remove() can cancel a load that goes on running.
 */
#include "words/mini/MiniLessonMenu.h"

#include "shell/CatalogueMenu.h"
#include "storage/DatabaseSet.h"

#include <QAction>
#include <QMenu>

namespace lb {

MiniLessonMenu::MiniLessonMenu(const DatabaseSet& databases, QMenu& popup,
                               std::function<StudyFrame::Lesson()> current, QObject* parent)
    : QObject(parent), m_popup(popup), m_current(std::move(current)),
      m_loader(new CatalogueLoader(
          databases, StudyFrame::Library::Word, [this](MenuTree tree) { loaded(std::move(tree)); }, this)) {
    // The popup still counts as visible when this signal comes, so a direct swapIn() would return
    // at its own check; the queued call runs afterwards.
    connect(&m_popup, &QMenu::aboutToHide, this, [this] {
        if (m_waiting) {
            // After the popup menu has closed (and a click in it has been handled).
            QMetaObject::invokeMethod(this, &MiniLessonMenu::swapIn, Qt::QueuedConnection);
        }
    });
}

MiniLessonMenu::~MiniLessonMenu() = default;

void MiniLessonMenu::rebuild() {
    m_wanted = true;
    m_loader->load();
}

bool MiniLessonMenu::isBuilding() const { return m_loader->isLoading(); }

void MiniLessonMenu::loaded(MenuTree tree) {
    if (!m_wanted) {
        return; // the window was closed meanwhile
    }
    // A tree still waiting is replaced, so the latest finished load is the one swapped in.
    m_waiting = std::move(tree);
    if (!m_popup.isVisible()) {
        swapIn();
    }
}

void MiniLessonMenu::waitForBuild() { m_loader->waitForLoads(); }

QAction* MiniLessonMenu::itemAtPosition() const {
    const QList<QAction*> actions = m_popup.actions();
    // The position alone proves little: before the first build another action may stand there, so
    // caption and submenu are checked too.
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
        // Deletion is deferred in case this runs from a signal of the very menu being removed. The
        // menu is deleted separately because an action does not own its menu.
        old->deleteLater();
        oldMenu->deleteLater();
    }
}

void MiniLessonMenu::swapIn() {
    // A queued call can arrive after the popup was opened again, the menu removed or the tree
    // already used.
    if (!m_waiting || !m_wanted || m_popup.isVisible()) {
        return;
    }
    m_tree = std::make_shared<const MenuTree>(std::move(*m_waiting));
    m_waiting.reset();
    QMenu* fresh = makeMenu();

    remove();
    // remove() has just cleared the flag; without setting it again, a load still running would be
    // dropped when it finishes.
    m_wanted = true;
    const QList<QAction*> actions = m_popup.actions();
    // With too few actions `before` is null, and insertMenu() then appends at the end.
    QAction* before = actions.size() > Position ? actions[Position] : nullptr;
    QAction* item = m_popup.insertMenu(before, fresh);
    item->setText(Caption);
    item->setObjectName(QStringLiteral("SelectLesson"));
    Q_EMIT built();
}

QMenu* MiniLessonMenu::makeMenu() {
    auto* menu = new QMenu(Caption, &m_popup);
    auto hooks = std::make_shared<CatalogueMenuHooks>();
    // The lesson is asked for when the hook is called, not when the menu is made.
    hooks->current = [this]() -> std::optional<StudyFrame::Lesson> { return m_current(); };
    hooks->chosen = [this](const LessonChoice& choice) { Q_EMIT lessonChosen(choice); };
    fillCatalogueMenu(*menu, m_tree, std::move(hooks), this);
    return menu;
}

} // namespace lb
