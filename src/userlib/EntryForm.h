#pragma once

#include "storage/UserLibraryLayout.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QPushButton;

namespace lb {

// The entry part of a library frame ("单词录入" / "句子录入"): one box per field of the library, labelled
// and in equal rows (one-line edits sEdit1.. for words, multi-line boxes sMemo1.. for sentences), and the
// buttons "增加" "修改" "删除" "保存" "放弃" (sBitBtn1..sBitBtn5).
//
// Enter never goes into a box: in the meaning box it moves to "保存"; in a one-line edit to the next box; in
// a multi-line box it is swallowed and the focus stays (a sentence has no line breaks). A click into a box an
// entry check points its balloon at hides the balloon.
class EntryForm : public QGroupBox {
    Q_OBJECT
public:
    EntryForm(const UserLibraryLayout& layout, QWidget* parent = nullptr);

    int fieldCount() const { return int(m_boxes.size()); }
    QWidget* box(int field) const { return m_boxes.value(field); }
    QStringList texts() const;
    void setTexts(const QStringList& texts);
    void clear();
    // The boxes take typing in the entry state only.
    void setWritable(bool writable);
    bool isWritable() const { return m_writable; }
    void focusBox(int field);
    // The entry check's balloon (title "提示：", 5000 ms) at the box: from its top-left corner a third of its
    // width to the right and half its height down, the balloon's tail up and to the right.
    void showBalloon(int field, const QString& text);

    QPushButton* addButton() const { return m_add; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enterPressed(int field);

    const UserLibraryLayout& m_layout;
    QList<QWidget*> m_boxes;
    bool m_writable = false;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

} // namespace lb
