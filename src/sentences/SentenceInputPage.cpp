#include "sentences/SentenceInputPage.h"

#include "base/IniFile.h"
#include "base/TextRoutines.h"
#include "shell/StudyContext.h"
#include "shell/framekit/CardLabel.h"
#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/LessonStudy.h"
#include "shell/framekit/PassEnd.h"
#include "storage/SessionCursor.h"
#include "ui/Fonts.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lb {

SentenceInputPage::SentenceInputPage(LessonStudy& study, QWidget* parent)
    : QWidget(parent), m_study(study),
      m_sentence(cardLabel(QStringLiteral("InputSentenceLabel"), Fonts::japanese(18, true), this)),
      m_translation(cardLabel(QStringLiteral("InputTranslationLabel"), Fonts::chinese(14), this)),
      m_done(new QLabel(QStringLiteral("完成:"), this)), m_total(new QLabel(QStringLiteral("总共:"), this)),
      m_entry(new AnswerEntry(this, QString(), QStringLiteral("SpeakButton"), 16,
                              QStringLiteral("听句子，输入后按回车确认"))),
      m_modes(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("InputPage"));
    m_done->setObjectName(QStringLiteral("DoneLabel"));
    m_total->setObjectName(QStringLiteral("TotalLabel"));
    for (QLabel* l : {m_done, m_total}) {
        l->setFont(Fonts::chinese(11, true));
        l->setMinimumWidth(80);
    }
    m_sentence->setMinimumHeight(60);
    m_translation->setMinimumHeight(40);

    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(m_done);
    modeRow->addWidget(m_total);
    modeRow->addStretch(1);
    const QStringList captions{QStringLiteral("对照练习"), QStringLiteral("对位练习"),
                               QStringLiteral("听写练习")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("sSpeedButton%1").arg(i + 3));
        b->setText(captions[i]);
        b->setCheckable(true);
        b->setFont(Fonts::chinese(10, true));
        b->setMinimumSize(90, 30);
        m_modes->addButton(b, i + 1);
        modeRow->addWidget(b);
    }
    m_modes->setExclusive(true);

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("SentenceCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(12, 8, 12, 8);
    cardLayout->addWidget(m_sentence, 3);
    cardLayout->addWidget(m_translation, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(modeRow);
    layout->addWidget(card, 1);
    layout->addLayout(m_entry->makeRow(QStringLiteral("输入:")));

    connect(m_entry, &AnswerEntry::entered, this, &SentenceInputPage::check);
    connect(m_entry, &AnswerEntry::followUpDue, this, &SentenceInputPage::followUp);
    connect(m_modes, &QButtonGroup::idClicked, this, &SentenceInputPage::chooseMode);
    connect(m_entry->speakButton(), &QPushButton::clicked, this, [this] {
        m_study.speaker().timer().start();
        m_entry->edit()->setFocus();
    });
}

bool SentenceInputPage::isRight(const QString& answer, const QString& sentence) {
    const QString typed = answer.trimmed();
    return !typed.isEmpty() && typed == sentence;
}

void SentenceInputPage::clearDisplay() {
    m_entry->stop();
    m_sentence->clear();
    m_translation->clear();
    m_entry->clear();
    m_done->setText(QStringLiteral("完成:"));
    m_total->setText(QStringLiteral("总共:"));
}

void SentenceInputPage::halt() {
    m_entry->stop();
}

void SentenceInputPage::enter() {
    setMode(std::clamp(m_study.studyContext().settings().readInteger(m_study.settingsSection(), ModeKey, 1),
                       1, 3));
}

void SentenceInputPage::setMode(int mode) {
    m_mode = mode;
    QSignalBlocker block(m_modes);
    if (QAbstractButton* b = m_modes->button(mode)) {
        b->setChecked(true);
    }
}

void SentenceInputPage::chooseMode(int mode) {
    setMode(mode);
    fillLabels();
    applyMode();
    m_study.studyContext().settings().writeInteger(m_study.settingsSection(), ModeKey, mode);
    if (isVisible()) {
        m_entry->edit()->setFocus();
    }
}

void SentenceInputPage::fillLabels() {
    const SessionCursor& row = m_study.cursor();
    const QString sentence = row.isEmpty() ? QString() : row.text("JuZi");
    m_sentence->setText(m_mode == 2 ? MaskedSentence(sentence) : sentence);
    m_translation->setText(row.isEmpty() ? QString() : row.text("JuYi"));
}

void SentenceInputPage::applyMode() {
    m_sentence->setVisible(m_mode != 3);
    m_translation->setVisible(m_mode != 3);
}

void SentenceInputPage::showAll() {
    m_sentence->setVisible(true);
    m_translation->setVisible(true);
}

void SentenceInputPage::showDone() {
    const int total = m_study.total();
    m_done->setText(QStringLiteral("完成:") + QString::number(total - m_study.cursor().recordCount()));
    m_total->setText(QStringLiteral("总共:") + QString::number(total));
}

void SentenceInputPage::showSentence() {
    m_sentence->clear();
    m_translation->clear();
    m_entry->clear();
    fillLabels();
    showDone();
    applyMode();
    m_entry->edit()->setFocus();
    // The speak timer keeps the interval it has: 100 ms as made, 500 ms once the browse page has used it.
    m_study.speaker().timer().start();
}

void SentenceInputPage::showLoaded() {
    m_entry->stop(); // an answer of the pass before has nothing more to do
    showSentence();
}

void SentenceInputPage::rowChanged() {
    showSentence();
}

void SentenceInputPage::check() {
    const SessionCursor& row = m_study.cursor();
    if (m_entry->blank() || row.isEmpty()) {
        return;
    }
    const bool right = isRight(m_entry->edit()->text(), row.text("JuZi"));
    m_entry->showMark(right, AnswerSoundSection::System);
    showAll();

    if (passend::endWithNewLessonIfLast(
            m_study, [this] { m_done->setText(QStringLiteral("完成:") + QString::number(m_study.total())); },
            QStringLiteral("听写记忆"), CompletionHintDelayMs)) {
        return;
    }
    m_entry->startFollowUp();
}

void SentenceInputPage::followUp(bool right) {
    passend::followUp(m_study, right);
}

} // namespace lb
