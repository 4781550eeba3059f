/*
 * Presents one sheet to Qt's views as a flat table and names its columns. setSheet() swaps the
 * whole sheet inside a model reset, and clear() takes the same way with an empty one, so that
 * views drop their old indexes and ask again for sizes, cells and titles. The free functions turn
 * a column index into its title and back.
 */
#include "workbook/SheetModel.h"

namespace lb::workbook {

SheetModel::SheetModel(QObject* parent) : QAbstractTableModel(parent) {}

void SheetModel::setSheet(Sheet sheet) {
    beginResetModel();
    m_sheet = std::move(sheet);
    endResetModel();
}

void SheetModel::clear() {
    setSheet(Sheet());
}

int SheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_sheet.rowCount();
}

int SheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_sheet.columnCount();
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return m_sheet.cell(index.row(), index.column());
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    return orientation == Qt::Horizontal ? QVariant(stagingColumnName(section)) : QVariant(section + 1);
}

QString stagingColumnName(int column) {
    return u'A' + QString::number(column + 1);
}

QStringList stagingColumnNames(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << stagingColumnName(i);
    }
    return names;
}

int stagingColumnIndex(QStringView name) {
    const QStringView n = name.trimmed();
    if (n.size() < 2 || (n.front() != u'A' && n.front() != u'a')) {
        return -1;
    }
    bool ok = false;
    const int k = n.mid(1).toInt(&ok);
    // The digit test turns away what toInt() alone would take, such as the sign in "A+5". The name
    // " a12 " gives index 11.
    return ok && k >= 1 && k <= SheetBuilder::kMaxColumns && n.mid(1).front().isDigit() ? k - 1 : -1;
}

QString recordCountFooter(int rows) {
    return QStringLiteral("记录数:") + QString::number(std::max(0, rows - 1));
}

} // namespace lb::workbook
