#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace lb {

// One of a library frame's two lists with its caption and its four buttons: the units ("词库单元",
// sListBox1, sSpeedButton1/2/3/12) or the groups of the chosen unit ("单元分组", sListBox2,
// sSpeedButton4/5/6/13), each button "增加" "改名" "删除" "导入".
class NameList : public QWidget {
    Q_OBJECT
public:
    struct Names {
        QString caption;
        QString list;
        QString add, rename, remove, import;
    };
    NameList(const Names& names, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QStringList names() const;
    void setNames(const QStringList& names);
    void clear() { setNames({}); }
    int count() const;
    // The chosen row (-1: none) and its name.
    int currentRow() const;
    QString currentName() const;
    // Chooses a row without telling `chosen`.
    void choose(int row);
    // A name added at the end and chosen; the chosen name replaced; the chosen name removed, the name now
    // at its place (or the last) chosen.
    void appendAndChoose(const QString& name);
    void replaceChosen(const QString& name);
    void removeChosen();

    QPushButton* addButton() const { return m_add; }
    QPushButton* renameButton() const { return m_rename; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* importButton() const { return m_import; }

Q_SIGNALS:
    // The learner chose a name (a click or an arrow key).
    void chosen(int row);

private:
    QListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_rename;
    QPushButton* m_remove;
    QPushButton* m_import;
};

} // namespace lb
