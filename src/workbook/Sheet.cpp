/*
 * Stores a sheet as rows of uneven length and hides that from readers, who get empty text for
 * gaps. SheetBuilder grows the rows as cells arrive, and finish() moves the sheet out, leaving the
 * builder spent.
 */
#include "workbook/Sheet.h"

#include <algorithm>

namespace lb::workbook {

QString Sheet::cell(int row, int column) const {
    if (row < 0 || row >= int(m_rows.size()) || column < 0) {
        return {};
    }
    // value() gives an empty string past the end of a short row.
    return m_rows[size_t(row)].value(column);
}

QStringList Sheet::row(int row) const {
    QStringList cells = row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : QStringList();
    while (cells.size() < m_columns) {
        cells << QString();
    }
    return cells;
}

SheetBuilder::SheetBuilder(QString name) {
    m_sheet.m_name = std::move(name);
}

bool SheetBuilder::set(int row, int column, const QString& text) {
    if (row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns) {
        return false;
    }
    if (text.isEmpty()) {
        return true;
    }
    // On an empty sheet, set(2, 3, "x") makes three rows, the last with four cells, and a width of
    // 4.
    if (row >= int(m_sheet.m_rows.size())) {
        m_sheet.m_rows.resize(size_t(row) + 1);
    }
    QStringList& cells = m_sheet.m_rows[size_t(row)];
    while (cells.size() <= column) {
        cells << QString();
    }
    cells[column] = text;
    m_sheet.m_columns = std::max(m_sheet.m_columns, column + 1);
    return true;
}

Sheet SheetBuilder::finish() && {
    return std::move(m_sheet);
}

} // namespace lb::workbook
