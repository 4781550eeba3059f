/*
 * Builds a captioned list with four buttons under it and keeps the names and the chosen row. The
 * methods that move the row block the list's signals, so `chosen` comes from row changes made by
 * other means, such as a click or an arrow key. A caller of choose(), appendAndChoose() or
 * removeChosen() must therefore start whatever depends on the new row itself.
 */
#include "userlib/NameList.h"

#include "userlib/Buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace lb {

NameList::NameList(const Names& names, QWidget* parent)
    : QWidget(parent), m_list(new QListWidget(this)),
      m_add(formButton(names.add, QStringLiteral("增加"), this)),
      m_rename(formButton(names.rename, QStringLiteral("改名"), this)),
      m_remove(formButton(names.remove, QStringLiteral("删除"), this)),
      m_import(formButton(names.import, QStringLiteral("导入"), this)) {
    m_list->setObjectName(names.list);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* caption = new QLabel(names.caption, this);
    caption->setAlignment(Qt::AlignCenter);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(2);
    for (QPushButton* b : {m_add, m_rename, m_remove, m_import}) {
        buttons->addWidget(b);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(caption);
    column->addWidget(m_list, 1);
    column->addLayout(buttons);
    // A click or an arrow key of the learner is a choice; the frame's own changes of the row are not.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Qt reports -1 when no row is current; listeners get real row numbers only.
        if (row >= 0) {
            Q_EMIT chosen(row);
        }
    });
}

QStringList NameList::names() const {
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i) {
        out << m_list->item(i)->text();
    }
    return out;
}

void NameList::setNames(const QStringList& names) {
    // Clearing drops the current row and filling picks no new one, so currentRow() is -1 until a
    // row is chosen.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_list->addItems(names);
}

int NameList::count() const {
    return m_list->count();
}

int NameList::currentRow() const {
    return m_list->currentRow();
}

QString NameList::currentName() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item != nullptr ? item->text() : QString();
}

void NameList::choose(int row) {
    const QSignalBlocker quiet(m_list);
    m_list->setCurrentRow(row);
}

void NameList::appendAndChoose(const QString& name) {
    const QSignalBlocker quiet(m_list);
    m_list->addItem(name);
    m_list->setCurrentRow(m_list->count() - 1);
}

void NameList::replaceChosen(const QString& name) {
    if (QListWidgetItem* item = m_list->currentItem()) {
        item->setText(name);
    }
}

void NameList::removeChosen() {
    const int row = m_list->currentRow();
    if (row < 0) {
        return;
    }
    const QSignalBlocker quiet(m_list);
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete m_list->takeItem(row);
    // With three names, removing row 2 gives min(2, 1) = 1, the new last row; removing the only
    // name gives min(0, -1) = -1, no row.
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
}

} // namespace lb
