#pragma once

#include "storage/UserLibraryLayout.h"

#include <QTableView>

namespace lb {

class UserGroupModel;

// The grid of a group's words or sentences (DBGridEh1): record numbers at the left, whole rows selected,
// one column per field of the library in its own face (Japanese texts in the Japanese face, the rest in the
// Chinese one), and each column's share of the grid's width less 57 pixels (the record numbers and the
// scroll bar), set again whenever the grid is resized. The texts come deciphered from the model, which
// reads the rows as they come into view.
class GroupGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kWidthAllowance = 57;

    GroupGrid(const UserLibraryLayout& layout, UserGroupModel* model, QWidget* parent = nullptr);

    // The current row's ID (0: none).
    qint64 currentId() const;
    // Makes the row of that ID current and shows it; false when it is not shown.
    bool selectId(qint64 id);
    // Makes the row current (clamped to the rows shown); nothing is current in an empty grid.
    void selectRow(int row);

Q_SIGNALS:
    // The current row changed (ID 0: no row is current, the group shows nothing).
    void currentIdChanged(qint64 id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidths();

    const UserLibraryLayout& m_layout;
    UserGroupModel* m_model;
};

} // namespace lb
