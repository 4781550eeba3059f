#include "sentences/SentenceInputPage.h"

#include "audio/SoundEffects.h"
#include "base/Settings.h"
#include "base/TextRoutines.h"
#include "sentences/SentenceStudy.h"
#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/Pictures.h"
#include "storage/SessionCursor.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lb {

namespace {

constexpr int ResultSize = 40;

QLabel* textLabel(const QString& name, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    // A hidden text keeps its place, so the page does not jump when it shows.
    QSizePolicy keep = l->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    l->setSizePolicy(keep);
    return l;
}

} // namespace

SentenceInputPage::SentenceInputPage(SentenceStudy& study, QWidget* parent)
    : QWidget(parent), m_study(study),
      m_sentence(textLabel(QStringLiteral("InputSentenceLabel"), Fonts::japanese(18, true), this)),
      m_translation(textLabel(QStringLiteral("InputTranslationLabel"), Fonts::chinese(14), this)),
      m_done(new QLabel(QStringLiteral("完成:"), this)), m_total(new QLabel(QStringLiteral("总共:"), this)),
      m_result(new QLabel(this)), m_answer(new QLineEdit(this)),
      m_speak(new QPushButton(QStringLiteral("发 音"), this)), m_modes(new QButtonGroup(this)),
      m_followUp(this) {
    setObjectName(QStringLiteral("InputPage"));
    m_followUp.setObjectName(QStringLiteral("AnswerTimer"));
    m_done->setObjectName(QStringLiteral("DoneLabel"));
    m_total->setObjectName(QStringLiteral("TotalLabel"));
    for (QLabel* l : {m_done, m_total}) {
        l->setFont(Fonts::chinese(11, true));
        l->setMinimumWidth(80);
    }
    m_sentence->setMinimumHeight(60);
    m_translation->setMinimumHeight(40);
    m_answer->setObjectName(QStringLiteral("AnswerEdit"));
    m_answer->setFont(Fonts::japanese(16));
    m_answer->setPlaceholderText(QStringLiteral("听句子，输入后按回车确认"));
    m_answer->setMinimumHeight(40);
    m_answer->installEventFilter(this);
    m_result->setObjectName(QStringLiteral("ResultPicture"));
    m_result->setFixedSize(ResultSize, ResultSize);
    m_speak->setObjectName(QStringLiteral("SpeakButton"));
    m_speak->setFont(Fonts::chinese(12, true));
    m_speak->setMinimumSize(110, 38);
    m_speak->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));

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

    auto* answerRow = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("输入:"), this);
    caption->setFont(Fonts::chinese(12, true));
    answerRow->addWidget(caption);
    answerRow->addWidget(m_answer, 1);
    answerRow->addWidget(m_result);
    answerRow->addWidget(m_speak);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(modeRow);
    layout->addWidget(card, 1);
    layout->addLayout(answerRow);

    connect(&m_followUp, &Timer::timeout, this, &SentenceInputPage::followUp);
    connect(m_modes, &QButtonGroup::idClicked, this, &SentenceInputPage::chooseMode);
    connect(m_speak, &QPushButton::clicked, this, [this] {
        m_study.speaker().timer().start();
        m_answer->setFocus();
    });
}

bool SentenceInputPage::isRight(const QString& answer, const QString& sentence) {
    const QString typed = answer.trimmed();
    return !typed.isEmpty() && typed == sentence;
}

void SentenceInputPage::clearDisplay() {
    m_followUp.stop();
    m_sentence->clear();
    m_translation->clear();
    m_result->clear();
    m_answer->clear();
    m_done->setText(QStringLiteral("完成:"));
    m_total->setText(QStringLiteral("总共:"));
}

void SentenceInputPage::halt() {
    m_followUp.stop();
}

void SentenceInputPage::enter() {
    setMode(std::clamp(settings().readInteger(sentencestudy::Section, ModeKey, 1), 1, 3));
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
    settings().writeInteger(sentencestudy::Section, ModeKey, mode);
    if (isVisible()) {
        m_answer->setFocus();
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
    m_result->clear();
    m_answer->clear();
    fillLabels();
    showDone();
    applyMode();
    m_answer->setFocus();
    // The speak timer keeps the interval it has: 100 ms as made, 500 ms once the browse page has used it.
    m_study.speaker().timer().start();
}

void SentenceInputPage::showLoaded() {
    m_followUp.stop(); // an answer of the pass before has nothing more to do
    showSentence();
}

void SentenceInputPage::rowChanged() {
    showSentence();
}

bool SentenceInputPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_answer && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            check();
            return true; // the key is consumed
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SentenceInputPage::check() {
    const SessionCursor& row = m_study.cursor();
    if (m_answer->text().trimmed().isEmpty() || row.isEmpty()) {
        return;
    }
    const bool right = isRight(m_answer->text(), row.text("JuZi"));
    m_lastAnswer = right ? 1 : 0;
    m_result->setPixmap(right ? pictures::right(ResultSize) : pictures::wrong(ResultSize));
    m_result->setToolTip(right ? QStringLiteral("正确") : QStringLiteral("错误"));
    effects::playAnswer(right);
    showAll();

    if (row.recordCount() < 2) {
        m_done->setText(QStringLiteral("完成:") + QString::number(m_study.total()));
        const Dialogs::Answer answer = dialogs().message(
            QStringLiteral("提示"),
            m_study.lessonName() + u'\n' +
                QStringLiteral(
                    "在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词"
                    "记忆学习。"),
            Dialogs::Icon::Information, Dialogs::Buttons::OkCancel);
        if (answer == Dialogs::Answer::Ok) {
            m_study.showChooseLessonHint(CompletionHintDelayMs);
        } else {
            m_study.reloadLesson();
        }
        return;
    }
    m_followUp.start(right ? RightFollowUpMs : WrongFollowUpMs);
}

void SentenceInputPage::followUp() {
    m_followUp.stop();
    if (m_lastAnswer == 1) {
        m_study.removeCurrentSentence();
    } else {
        m_study.requeueCurrentSentence();
    }
}

} // namespace lb
