#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace lb::workbook {

// One sheet of a workbook as text: every cell as a person reads it (see CellText.h), rows and columns
// counted from 0. Its size is the smallest rectangle from A1 holding every non-empty cell, so empty rows and
// columns after the last filled one (a sheet's formatting often reaches far beyond its data) do not count.
class Sheet {
public:
    Sheet() = default;

    const QString& name() const { return m_name; }
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    // Empty outside the sheet.
    QString cell(int row, int column) const;
    // A row's cells, columnCount() of them.
    QStringList row(int row) const;

private:
    friend class SheetBuilder;
    QString m_name;
    int m_columns = 0;
    std::vector<QStringList> m_rows; // each as long as its last filled cell
};

// Collects a sheet's cells in any order.
class SheetBuilder {
public:
    // The largest sheet the spreadsheet formats know.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    explicit SheetBuilder(QString name);
    // Sets a cell; an empty text leaves it empty. False when the place is beyond the largest sheet.
    bool set(int row, int column, const QString& text);
    const QString& name() const { return m_sheet.m_name; }
    Sheet finish() &&;

private:
    Sheet m_sheet;
};

} // namespace lb::workbook
