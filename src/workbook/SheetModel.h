#pragma once

#include "workbook/Sheet.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace lb::workbook {

// The sheet being imported as the import dialogs show it: one column per sheet column, titled "A1", "A2", …
// from the left, every cell as text; the vertical header gives the record number.
class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetModel(QObject* parent = nullptr);

    void setSheet(Sheet sheet);
    void clear();
    const Sheet& sheet() const { return m_sheet; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Sheet m_sheet;
};

// "A" + (column + 1): the names of the sheet's columns in the grid and in the mapping lists.
QString stagingColumnName(int column);
QStringList stagingColumnNames(int count);
// The column index of a name "A<k>" (case ignored), or -1.
int stagingColumnIndex(QStringView name);
// The grid's footer: "记录数:" + (rows − 1), the rows less the header row a sheet usually has.
QString recordCountFooter(int rows);

} // namespace lb::workbook
