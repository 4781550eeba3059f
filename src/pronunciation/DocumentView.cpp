/*
 * Shows a library as a tree of titles beside a viewer for the chosen document. start reads the
 * nodes and builds the tree; a click on a title goes to chooseItem, which compares the item's
 * depth with the library's first document level and then loads the document by title or just
 * scrolls back to the top. The tree panel and the hot spot take turns: hidePanel and showPanel
 * swap their visibility. The database is asked for again at each read, so no connection is kept in
 * the view.
 */
#include "pronunciation/DocumentView.h"

#include "pronunciation/DocumentText.h"
#include "shell/Skin.h"
#include "shell/StudyContext.h"
#include "storage/Database.h"
#include "storage/DatabaseSet.h"
#include "storage/Schema.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lb {

namespace {

// The role under which an item carries the title that readDocument searches for, apart from the
// text it displays.
constexpr int kTitleRole = Qt::UserRole;

// The pictures of a title: the first shows the library's cover (also when chosen); the other top-level
// titles a closed book; every title but the first an open page while it is chosen.
QIcon iconFor(bool first, bool topLevel) {
    QIcon icon;
    if (first) {
        icon.addPixmap(documenttext::treePicture(2), QIcon::Normal);
        icon.addPixmap(documenttext::treePicture(2), QIcon::Selected);
        return icon;
    }
    // Deeper titles get a transparent picture for the normal state. Without it QIcon would fall
    // back on the selected picture, and the open page would show on titles that are not chosen.
    QPixmap none(16, 16);
    none.fill(Qt::transparent);
    icon.addPixmap(topLevel ? documenttext::treePicture(0) : none, QIcon::Normal);
    icon.addPixmap(documenttext::treePicture(1), QIcon::Selected);
    return icon;
}

} // namespace

// The library is held by reference and must outlive the view. The tree is created inside the
// panel, so m_panel has to stay declared before m_tree in the class.
DocumentView::DocumentView(const documents::Library& library, StudyContext& context, QWidget* parent)
    : QWidget(parent), m_library(library), m_context(context), m_panel(new QWidget(this)),
      m_tree(new QTreeWidget(m_panel)), m_viewer(new QTextBrowser(this)), m_hotSpot(new QToolButton(this)) {
    m_panel->setObjectName(QStringLiteral("TreePanel"));
    m_tree->setObjectName(QStringLiteral("TitleTree"));
    m_viewer->setObjectName(QStringLiteral("DocumentViewer"));
    m_hotSpot->setObjectName(QStringLiteral("HotSpot"));
    m_hotSpot->setText(QStringLiteral("»"));
    m_hotSpot->setToolTip(QStringLiteral("打开目录"));
    m_hotSpot->setAutoRaise(true);
    m_hotSpot->setFixedWidth(14);
    m_hotSpot->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_hotSpot->hide();

    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setFont(Fonts::chinese(11));
    m_tree->setIconSize(QSize(16, 16));
    m_tree->setExpandsOnDoubleClick(true);
    documenttext::prepareViewer(m_viewer);

    auto* collapse = new QPushButton(CollapseCaption, m_panel);
    auto* expand = new QPushButton(ExpandCaption, m_panel);
    auto* hide = new QPushButton(HideCaption, m_panel);
    collapse->setObjectName(QStringLiteral("CollapseButton"));
    expand->setObjectName(QStringLiteral("ExpandButton"));
    hide->setObjectName(QStringLiteral("HideButton"));
    for (QPushButton* b : {collapse, expand, hide}) {
        b->setFont(Fonts::chinese(9));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    buttons->addWidget(collapse);
    buttons->addWidget(expand);
    buttons->addStretch();
    buttons->addWidget(hide);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->setSpacing(4);
    panelLayout->addLayout(buttons);
    panelLayout->addWidget(m_tree, 1);
    m_panel->setFixedWidth(230);
    // The panel must paint its own background for the colour set in recolour to show.
    m_panel->setAutoFillBackground(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_hotSpot);
    layout->addWidget(m_panel);
    layout->addWidget(m_viewer, 1);

    // Choosing hangs on the click, not on the current item: moving through the tree with the arrow
    // keys, or setCurrentItem in start, changes the selection without loading a document.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { chooseItem(item); });
    connect(collapse, &QPushButton::clicked, this, &DocumentView::collapseTree);
    connect(expand, &QPushButton::clicked, this, &DocumentView::expandTree);
    connect(hide, &QPushButton::clicked, this, &DocumentView::hidePanel);
    connect(m_hotSpot, &QToolButton::clicked, this, &DocumentView::showPanel);
    recolour();
}

void DocumentView::recolour() {
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, Skin::instance().borderColour().lighter(170));
    m_panel->setPalette(palette);
    palette = m_hotSpot->palette();
    palette.setColor(QPalette::Button, Skin::instance().borderColour());
    m_hotSpot->setPalette(palette);
}

Database* DocumentView::grammarDatabase() const {
    return m_context.databases().connect(schema::Grammar);
}

void DocumentView::start() {
    // Emptied before anything can fail, so a second start neither doubles the titles nor leaves
    // old ones behind.
    m_tree->clear();
    Database* db = grammarDatabase();
    if (db == nullptr) {
        return;
    }
    const Result<QList<documents::TreeNode>> nodes = documents::readTree(*db, m_library);
    if (!nodes) {
        m_context.dialogs().warn(QStringLiteral("目录读取失败：") + nodes.error());
        return;
    }
    fillTree(*nodes);
    if (m_tree->topLevelItemCount() > 0) {
        // The first title is the current one when the tree opens, as a data-bound tree has it.
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
        // Comes after the current item is set, because collapseTree reopens that item: the tree
        // starts with the first title's direct children visible.
        collapseTree();
    }
}

void DocumentView::fillTree(const QList<documents::TreeNode>& nodes) {
    // Maps a key to its item while the rows are read once in table order, so a parent is found
    // when its row came earlier. With rows (A, no parent), (B, parent A) and (C, parent X), B goes
    // under A and C goes to the top level.
    QHash<QString, QTreeWidgetItem*> byKey;
    bool first = true;
    for (const documents::TreeNode& node : nodes) {
        QTreeWidgetItem* parent = node.parent.isEmpty() ? nullptr : byKey.value(node.parent);
        // A node whose parent is missing (or comes later) stands at the top, so no title is lost.
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, node.title);
        item->setData(0, kTitleRole, node.title);
        // The picture follows the place the item really got, so a node moved to the top level for
        // want of its parent has the closed book too.
        item->setIcon(0, iconFor(first, parent == nullptr));
        first = false;
        // When a key occurs twice, both titles are shown, but later children go under the first.
        if (!byKey.contains(node.key)) {
            byKey.insert(node.key, item);
        }
    }
}

// Counts the steps up to the top level; a null item also gives 0.
int DocumentView::levelOf(const QTreeWidgetItem* item) {
    int level = 0;
    for (const QTreeWidgetItem* p = item != nullptr ? item->parent() : nullptr; p != nullptr;
         p = p->parent()) {
        ++level;
    }
    return level;
}

QTreeWidgetItem* DocumentView::itemByTitle(const QString& title) const {
    QTreeWidgetItemIterator it(m_tree);
    for (; *it != nullptr; ++it) {
        if ((*it)->text(0) == title) {
            return *it;
        }
    }
    return nullptr;
}

void DocumentView::chooseItem(QTreeWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    // With a first document level of 1 only top-level titles are headings; with 2 their direct
    // children are headings as well. The depth is taken from the tree as built, not from the
    // table.
    if (levelOf(item) >= m_library.firstDocumentLevel) {
        Database* db = grammarDatabase();
        QString html;
        if (db != nullptr) {
            const Result<QString> document =
                documents::readDocument(*db, m_library, item->data(0, kTitleRole).toString());
            // A failed read is treated like a title without a document: the viewer is emptied and
            // no dialog appears.
            html = document.ok() ? *document : QString();
        }
        // Painting is held back while show clears and refills the viewer, which avoids a flash of
        // the empty page.
        m_viewer->setUpdatesEnabled(false);
        documenttext::show(m_viewer, html);
        m_viewer->setUpdatesEnabled(true);
    } else {
        // A heading leaves the current document in place and just returns to its beginning.
        m_viewer->moveCursor(QTextCursor::Start);
    }
    m_viewer->ensureCursorVisible();
}

// Folds the whole tree, then opens the path to the current item again, since collapseAll closes
// its ancestors too and would hide it. The current item is opened as well, so its direct children
// stay visible.
void DocumentView::collapseTree() {
    m_tree->collapseAll();
    if (QTreeWidgetItem* selected = m_tree->currentItem(); selected != nullptr) {
        for (QTreeWidgetItem* p = selected->parent(); p != nullptr; p = p->parent()) {
            p->setExpanded(true);
        }
        selected->setExpanded(true);
        m_tree->scrollToItem(selected);
    }
    // Gives the tree the keyboard focus, so the arrow keys move through the titles after a button
    // was used.
    m_tree->setFocus();
}

void DocumentView::expandTree() {
    m_tree->expandAll();
    m_tree->setFocus();
}

void DocumentView::hidePanel() {
    m_panel->hide();
    m_hotSpot->show();
}

void DocumentView::showPanel() {
    m_hotSpot->hide();
    m_panel->show();
    m_tree->setFocus();
}

} // namespace lb
