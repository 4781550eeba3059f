#pragma once

#include "pronunciation/DocumentLibrary.h"

#include <QWidget>

class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lb {

class Database;
class StudyContext;

// The body of the two document frames ("外语语音" and "语法学习"): on the left a collapsible panel with the
// tree of titles and the buttons "收起目录", "展开目录" and "隐藏"; on the right the viewer of the chosen
// title's document. A closed panel leaves a narrow hot spot at the left edge that opens it again.
class DocumentView : public QWidget {
    Q_OBJECT
public:
    static inline const QString CollapseCaption = QStringLiteral("收起目录");
    static inline const QString ExpandCaption = QStringLiteral("展开目录");
    static inline const QString HideCaption = QStringLiteral("隐藏");

    // The documents are read from the context's connection "Grammar" (opened on first use).
    DocumentView(const documents::Library& library, StudyContext& context, QWidget* parent = nullptr);

    // Reads the tree, selects its first title and presses "收起目录" (when the tree has titles). A tree
    // that cannot be read stays empty; the learner is told why.
    void start();

    // The learner's actions, as the controls trigger them.
    void chooseItem(QTreeWidgetItem* item);
    void collapseTree();
    void expandTree();
    void hidePanel();
    void showPanel();

    QTreeWidget* tree() const { return m_tree; }
    QTextBrowser* viewer() const { return m_viewer; }
    QWidget* treePanel() const { return m_panel; }
    QToolButton* hotSpot() const { return m_hotSpot; }
    // The tree item with this title (the first in tree order); nullptr when none.
    QTreeWidgetItem* itemByTitle(const QString& title) const;
    // The level of a tree item: 0 for a top-level title.
    static int levelOf(const QTreeWidgetItem* item);

    // Recolours the panel from the skin's border colour.
    void recolour();

private:
    void fillTree(const QList<documents::TreeNode>& nodes);
    // The connection to "Grammar"; nullptr when it cannot be opened.
    Database* grammarDatabase() const;

    const documents::Library& m_library;
    StudyContext& m_context;
    QWidget* m_panel;
    QTreeWidget* m_tree;
    QTextBrowser* m_viewer;
    QToolButton* m_hotSpot;
};

} // namespace lb
