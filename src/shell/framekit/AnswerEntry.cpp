#include "shell/framekit/AnswerEntry.h"

#include "audio/SoundEffects.h"
#include "shell/framekit/Pictures.h"
#include "ui/Fonts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace lb {

AnswerEntry::AnswerEntry(QWidget* page, const QString& nameSuffix, const QString& speakName,
                         int answerFontSize, const QString& placeholder)
    : QObject(page), m_page(page), m_edit(new QLineEdit(page)), m_result(new QLabel(page)),
      m_speak(new QPushButton(QStringLiteral("发 音"), page)), m_followUp(this) {
    m_followUp.setObjectName(QStringLiteral("AnswerTimer") + nameSuffix);
    m_edit->setObjectName(QStringLiteral("AnswerEdit") + nameSuffix);
    m_edit->setFont(Fonts::japanese(answerFontSize));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setMinimumHeight(40);
    m_edit->installEventFilter(this);
    m_result->setObjectName(QStringLiteral("ResultPicture") + nameSuffix);
    m_result->setFixedSize(ResultSize, ResultSize);
    m_speak->setObjectName(speakName);
    m_speak->setFont(Fonts::chinese(12, true));
    m_speak->setMinimumSize(110, 38);
    m_speak->setIcon(m_speak->style()->standardIcon(QStyle::SP_MediaVolume));

    connect(&m_followUp, &Timer::timeout, this, [this] {
        m_followUp.stop();
        Q_EMIT followUpDue(m_lastAnswer == 1);
    });
}

QHBoxLayout* AnswerEntry::makeRow(const QString& caption) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(caption, m_page);
    label->setFont(Fonts::chinese(12, true));
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    row->addWidget(m_result);
    row->addWidget(m_speak);
    return row;
}

bool AnswerEntry::blank() const {
    return m_edit->text().trimmed().isEmpty();
}

void AnswerEntry::clear() {
    m_result->clear();
    m_edit->clear();
}

void AnswerEntry::showMark(bool right, AnswerSoundSection soundSection) {
    m_lastAnswer = right ? 1 : 0;
    m_result->setPixmap(right ? pictures::right(ResultSize) : pictures::wrong(ResultSize));
    m_result->setToolTip(right ? QStringLiteral("正确") : QStringLiteral("错误"));
    playAnswerSound(right, soundSection);
}

void AnswerEntry::startFollowUp() {
    m_followUp.start(m_lastAnswer == 1 ? RightFollowUpMs : WrongFollowUpMs);
}

bool AnswerEntry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT entered();
            return true; // the key is consumed
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lb
