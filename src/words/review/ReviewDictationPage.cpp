#include "words/review/ReviewDictationPage.h"

#include "audio/SoundEffects.h"
#include "base/Settings.h"
#include "shell/framekit/Pictures.h"
#include "shell/framekit/WordTexts.h"
#include "storage/SessionCursor.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "words/WordCard.h"
#include "words/WordSpellPage.h"
#include "words/review/ReviewPieces.h"
#include "words/review/ReviewProgress.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

namespace {

constexpr int ResultSize = 40;
constexpr int ChooseLessonHintMs = 500;
const QString ModeKey = QStringLiteral("TXie_Learn_Mode");

} // namespace

ReviewDictationPage::ReviewDictationPage(WordStudy& study, QWidget* parent)
    : WordPage(study, parent),
      m_card(new WordCard(
          QStringLiteral("R2"),
          {QStringLiteral("音标词意"), QStringLiteral("纯 词 意"), QStringLiteral("纯 听 力")}, this)),
      m_answer(new QLineEdit(this)), m_result(new QLabel(this)),
      m_speak(reviewpieces::speakButton("SpeakButtonR2", this)), m_followUp(this) {
    setObjectName(QStringLiteral("DictationPage"));
    m_followUp.setObjectName(QStringLiteral("AnswerTimerR2"));
    m_answer->setObjectName(QStringLiteral("AnswerEditR2"));
    m_answer->setFont(Fonts::japanese(18));
    m_answer->setPlaceholderText(QStringLiteral("听发音输入单词（汉字或假名），按回车确认"));
    m_answer->setMinimumHeight(40);
    m_answer->installEventFilter(this);
    m_result->setObjectName(QStringLiteral("ResultPictureR2"));
    m_result->setFixedSize(ResultSize, ResultSize);

    auto* top = new QHBoxLayout;
    top->addWidget(m_card->counters());
    top->addStretch(1);
    top->addWidget(m_card->modeBox());

    auto* answerRow = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("听写:"), this);
    caption->setFont(Fonts::chinese(12, true));
    answerRow->addWidget(caption);
    answerRow->addWidget(m_answer, 1);
    answerRow->addWidget(m_result);
    answerRow->addWidget(m_speak);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_card, 1);
    layout->addLayout(answerRow);

    connect(&m_followUp, &Timer::timeout, this, &ReviewDictationPage::followUp);
    connect(m_card, &WordCard::modeChosen, this, [this](int mode) {
        setMode(mode, true);
        m_answer->setFocus();
    });
    connect(m_speak, &QPushButton::clicked, this, [this] {
        reviewpieces::speak(m_study);
        m_answer->setFocus();
    });
}

void ReviewDictationPage::clearDisplay() {
    m_card->clear();
    m_card->resetCounters();
    m_result->clear();
    m_answer->clear();
    m_followUp.stop();
}

void ReviewDictationPage::enter() {
    if (QAbstractButton* readingAndMeaning = m_card->modeButtons()->button(1)) {
        readingAndMeaning->setEnabled(false);
    }
    const int mode = settings().readInteger(reviewprogress::Section, ModeKey, 1);
    setMode(std::clamp(mode, 1, 3), false);
}

void ReviewDictationPage::setMode(int mode, bool store) {
    m_mode = mode;
    m_card->checkMode(mode);
    applyMode();
    if (store) {
        settings().writeInteger(reviewprogress::Section, ModeKey, mode);
    }
}

void ReviewDictationPage::applyMode() {
    m_card->wordLabel()->setVisible(false); // the word is what the learner writes
    m_card->readingLabel()->setVisible(m_mode == 1);
    m_card->meaningLabel()->setVisible(m_mode == 1 || m_mode == 2);
}

void ReviewDictationPage::fill() {
    const SessionCursor& row = m_study.cursor();
    if (row.isEmpty()) {
        return;
    }
    m_card->wordLabel()->setText(wordtexts::word(row));
    m_card->readingLabel()->setText(row.text("Roman"));
    m_card->meaningLabel()->setText(wordtexts::meaning(row));
}

void ReviewDictationPage::showDone() {
    m_card->showCounters(m_study.total() - m_study.cursor().recordCount(), m_study.total());
}

void ReviewDictationPage::showLoaded(bool) {
    m_followUp.stop(); // an answer of the lesson before has nothing more to do
    m_card->clear();
    m_result->clear();
    m_answer->clear();
    showDone();
    applyMode();
    fill();
    m_answer->setFocus();
    reviewpieces::speak(m_study);
}

void ReviewDictationPage::rowChanged() {
    m_card->clear();
    m_result->clear();
    m_answer->clear();
    applyMode();
    fill();
    showDone();
    m_answer->setFocus();
    reviewpieces::speak(m_study);
}

bool ReviewDictationPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_answer && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            check();
            return true; // the key is consumed
        }
    }
    return WordPage::eventFilter(watched, event);
}

void ReviewDictationPage::check() {
    const SessionCursor& row = m_study.cursor();
    if (m_answer->text().trimmed().isEmpty() || row.isEmpty() || m_study.isLoading()) {
        return;
    }
    const bool right = WordSpellPage::isRight(m_answer->text(), row.text("HanZhi"), row.text("JiaMing"));
    m_lastAnswer = right ? 1 : 0;
    m_result->setPixmap(right ? pictures::right(ResultSize) : pictures::wrong(ResultSize));
    m_result->setToolTip(right ? QStringLiteral("正确") : QStringLiteral("错误"));
    effects::playAnswer(right, QStringLiteral("System"));
    m_card->showAll();

    if (row.recordCount() < 2) {
        m_card->showCounters(m_study.total(), m_study.total());
        const Dialogs::Answer answer =
            dialogs().message(QStringLiteral("提示"),
                              m_study.lessonName() + u'\n' +
                                  QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，点"
                                                 "击“取消”则重新开始逐词记忆学习。"),
                              Dialogs::Icon::Information, Dialogs::Buttons::OkCancel);
        if (answer == Dialogs::Answer::Ok) {
            m_study.showChooseLessonHint(ChooseLessonHintMs);
        } else {
            m_study.reloadLesson();
        }
        return;
    }
    m_followUp.start(m_lastAnswer == 1 ? RightFollowUpMs : WrongFollowUpMs);
}

void ReviewDictationPage::followUp() {
    m_followUp.stop();
    if (m_lastAnswer == 1) {
        m_study.removeCurrentWord();
    } else {
        m_study.moveCurrentWordToEnd();
    }
}

} // namespace lb
