/*
 * Shows the rows of a UserGroupModel as a read-only table with at most one current row and reports
 * that row by its ID. Current-row changes and model resets both end in currentIdChanged, where 0
 * stands for no row. Choosing by ID asks the model for the row number and goes on through
 * selectRow, whose setCurrentIndex raises the signal. Column widths are worked out from the
 * layout's shares at construction and on each resize. The layout and the model are only referred
 * to, so both must outlive the grid.
 */
#include "userlib/GroupGrid.h"

#include "shell/framekit/SessionGrid.h"
#include "storage/UserGroupModel.h"
#include "ui/Fonts.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

#include <algorithm>

namespace lb {

namespace {

// Draws a column's cells in its own face.
class ColumnFaceDelegate final : public QStyledItemDelegate {
public:
    ColumnFaceDelegate(QFont face, QObject* parent) : QStyledItemDelegate(parent), m_face(std::move(face)) {}

protected:
    // The base call goes first because it fills the option from the model and would overwrite the
    // face. The face takes the view's point size; a font sized in pixels reports -1 there, and
    // then the face keeps the size it has. m_face is mutable because this const method resizes it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        m_face.setPointSize(option->font.pointSize() > 0 ? option->font.pointSize() : m_face.pointSize());
        option->font = m_face;
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }

private:
    mutable QFont m_face;
};

} // namespace

GroupGrid::GroupGrid(const UserLibraryLayout& layout, UserGroupModel* model, QWidget* parent)
    : QTableView(parent), m_layout(layout), m_model(model) {
    setObjectName(QStringLiteral("DBGridEh1"));
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // Every row is as high as the others, so the view never measures rows it does not show: a group of
    // thousands scrolls by reading only the rows that come into view.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    Fonts::applyChinese(horizontalHeader());
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const bool japanese = layout.fields[i].storage == FieldStorage::Japanese;
        setItemDelegateForColumn(
            int(i), new ColumnFaceDelegate(japanese ? Fonts::japanese() : Fonts::chinese(), this));
    }
    // setModel has to run before this, as it creates the selection model connected here. A model
    // reset clears the current index without raising currentRowChanged, so resets need the
    // connection of their own below.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                Q_EMIT currentIdChanged(current.isValid() ? m_model->idAt(current.row()) : 0);
            });
    // A reset (another group, a filter, a reload) leaves no row current until the frame chooses one.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Q_EMIT currentIdChanged(currentId()); });
    applyWidths();
}

qint64 GroupGrid::currentId() const {
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? m_model->idAt(current.row()) : 0;
}

bool GroupGrid::selectId(qint64 id) {
    const int row = m_model->rowOfId(id);
    if (row < 0) {
        return false;
    }
    selectRow(row);
    return true;
}

// With 5 rows, row 7 becomes 4 and row -1 becomes 0. The empty case must return before the clamp,
// whose upper bound would be -1. Choosing the row that is already current raises no
// currentIdChanged.
void GroupGrid::selectRow(int row) {
    const int rows = m_model->rowCount();
    if (rows == 0) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(std::clamp(row, 0, rows - 1), 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void GroupGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    applyWidths();
}

// Fixed header sections stop the user's dragging but still obey setColumnWidth. The floor of 20
// pixels keeps a column from vanishing in a narrow grid.
void GroupGrid::applyWidths() {
    for (size_t i = 0; i < m_layout.fields.size(); ++i) {
        setColumnWidth(int(i), std::max(20, SessionGrid::shareOfWidth(width(), m_layout.fields[i].widthShare,
                                                                      kWidthAllowance)));
    }
}

} // namespace lb
