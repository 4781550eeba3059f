#include "userlib/EntryForm.h"

#include "ui/BalloonHint.h"
#include "ui/Fonts.h"
#include "userlib/Buttons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

namespace {

// Sentences are typed into multi-line boxes, words into one-line edits.
bool multiLine(const UserLibraryLayout& layout) {
    return layout.library == Library::Sentence;
}

} // namespace

EntryForm::EntryForm(const UserLibraryLayout& layout, QWidget* parent)
    : QGroupBox(layout.entryCaption, parent), m_layout(layout) {
    setObjectName(QStringLiteral("EntryPanel"));
    auto* rows = new QGridLayout();
    rows->setColumnStretch(1, 1);
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const LibraryField& f = layout.fields[i];
        auto* label = new QLabel(f.entryLabel, this);
        QWidget* box = nullptr;
        if (multiLine(layout)) {
            auto* memo = new QPlainTextEdit(this);
            memo->setObjectName(QStringLiteral("sMemo%1").arg(i + 1));
            memo->setTabChangesFocus(true);
            box = memo;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("sEdit%1").arg(i + 1));
            box = edit;
        }
        // The kanji and kana (a sentence's Japanese) in the Japanese face, the rest in the Chinese one.
        box->setFont(f.storage == FieldStorage::Japanese ? Fonts::japanese(12) : Fonts::chinese(12));
        box->installEventFilter(this);
        label->setBuddy(box);
        rows->addWidget(label, int(i), 0, multiLine(layout) ? Qt::AlignTop : Qt::AlignVCenter);
        rows->addWidget(box, int(i), 1);
        rows->setRowStretch(int(i), 1);
        m_boxes << box;
    }

    m_add = formButton(QStringLiteral("sBitBtn1"), QStringLiteral("增加"), this);
    m_edit = formButton(QStringLiteral("sBitBtn2"), QStringLiteral("修改"), this);
    m_delete = formButton(QStringLiteral("sBitBtn3"), QStringLiteral("删除"), this);
    m_save = formButton(QStringLiteral("sBitBtn4"), QStringLiteral("保存"), this);
    m_cancel = formButton(QStringLiteral("sBitBtn5"), QStringLiteral("放弃"), this);
    auto* buttons = new QHBoxLayout();
    for (QPushButton* b : {m_add, m_edit, m_delete, m_save, m_cancel}) {
        buttons->addWidget(b);
    }

    auto* column = new QVBoxLayout(this);
    column->addLayout(rows, 1);
    column->addLayout(buttons);
    setWritable(false);
}

QStringList EntryForm::texts() const {
    QStringList out;
    for (QWidget* box : m_boxes) {
        if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            out << edit->text();
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
            out << memo->toPlainText();
        }
    }
    return out;
}

void EntryForm::setTexts(const QStringList& texts) {
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (auto* edit = qobject_cast<QLineEdit*>(m_boxes[i])) {
            edit->setText(texts.value(i));
            edit->setCursorPosition(0);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(m_boxes[i])) {
            memo->setPlainText(texts.value(i));
        }
    }
}

void EntryForm::clear() {
    setTexts({});
}

void EntryForm::setWritable(bool writable) {
    m_writable = writable;
    for (QWidget* box : m_boxes) {
        if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            edit->setReadOnly(!writable);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
            memo->setReadOnly(!writable);
        }
    }
}

void EntryForm::focusBox(int field) {
    if (QWidget* box = m_boxes.value(field)) {
        box->setFocus(Qt::OtherFocusReason);
    }
}

void EntryForm::showBalloon(int field, const QString& text) {
    QWidget* box = m_boxes.value(field);
    if (box == nullptr) {
        return;
    }
    const QPoint anchor = box->mapToGlobal(QPoint(box->width() / 3, box->height() / 2));
    BalloonHint::shared().showHint(QStringLiteral("提示："), text, anchor, BalloonHint::Direction::UpRight);
}

bool EntryForm::eventFilter(QObject* watched, QEvent* event) {
    const int field = int(m_boxes.indexOf(static_cast<QWidget*>(watched)));
    if (field < 0) {
        return QGroupBox::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            enterPressed(field);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress &&
               (field == m_layout.noKeyFocus || field == m_layout.meaningField)) {
        BalloonHint::shared().hideHint();
    }
    return QGroupBox::eventFilter(watched, event);
}

void EntryForm::enterPressed(int field) {
    if (field == m_layout.meaningField) {
        m_save->setFocus(Qt::TabFocusReason);
    } else if (qobject_cast<QLineEdit*>(m_boxes[field]) != nullptr) {
        focusBox(field + 1);
    }
}

} // namespace lb
