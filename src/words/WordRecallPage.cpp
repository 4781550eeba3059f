/*
 * Runs the judging of words as a small state machine whose state is the visible answer tab: judge,
 * confirm or read aloud. "记 得" leads to confirming, while "不记得", a wrong confirmation or the end
 * of the countdown leads to reading aloud. Leaving a word means removing it or moving it to the
 * end through the study interface; the row change that follows comes back to rowChanged(), which
 * fills the card and restarts the countdown. Tab and prompt are reset by the button handlers, not
 * by the row change.
 */
#include "words/WordRecallPage.h"

#include "base/IniFile.h"
#include "shell/StudyContext.h"
#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/PassEnd.h"
#include "storage/SessionCursor.h"
#include "ui/Fonts.h"
#include "words/WordCard.h"
#include "words/WordPageParts.h"
#include "words/WordProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lb {

namespace {

constexpr int SpeakDelayMs = 10;
// Ten checks a second keep the displayed seconds close to the clock, although the text changes
// once a second.
constexpr int TickMs = 100;
// Tabs of the answer area.
constexpr int JudgeTab = 0;
constexpr int ConfirmTab = 1;
constexpr int ReadAloudTab = 2;
constexpr int SpellingPage = 3;

} // namespace

WordRecallPage::WordRecallPage(LessonStudy& study, QWidget* parent)
    : WordPage(study, parent), m_card(new WordCard(QStringLiteral("2"), this)), m_prompt(new QLabel(this)),
      m_answers(new QStackedWidget(this)),
      m_remember(wordparts::bigButton("RememberButton", QStringLiteral("记 得"), this)),
      m_forget(wordparts::bigButton("ForgetButton", QStringLiteral("不记得"), this)),
      m_right(wordparts::bigButton("RightButton", QStringLiteral("正 确"), this)),
      m_wrong(wordparts::bigButton("WrongButton", QStringLiteral("错 误"), this)),
      m_next(wordparts::bigButton("NextWordButton", QStringLiteral("下一个"), this)),
      m_speak(wordparts::speakButton("SpeakButton2", this)), m_countdown(TickMs, this) {
    setObjectName(QStringLiteral("RecallPage"));
    m_countdown.setObjectName(QStringLiteral("CountdownTimer"));
    // The timer has to repeat: a timeout normally just refreshes the prompt, and tick() stops it
    // when the time is up.
    m_countdown.setSingleShot(false);
    wordparts::stylePrompt(m_prompt, QStringLiteral("PromptLabel"));
    m_answers->setObjectName(QStringLiteral("AnswerTabs"));
    // The order of these three calls fixes the tab indexes and must match JudgeTab 0, ConfirmTab 1
    // and ReadAloudTab 2.
    m_answers->addWidget(wordparts::buttonRow(m_answers, {m_remember, m_forget}));
    m_answers->addWidget(wordparts::buttonRow(m_answers, {m_right, m_wrong}));
    m_answers->addWidget(wordparts::buttonRow(m_answers, {m_next}));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_answers, 1);
    bottom->addWidget(m_speak);

    QVBoxLayout* layout = wordparts::layOutCardPage(this, m_card, true);
    layout->addWidget(m_prompt);
    layout->addLayout(bottom);
    layout->addStretch(0);

    connect(&m_countdown, &Timer::timeout, this, &WordRecallPage::tick);
    // A mode picked by the learner is stored; enter() applies the stored one with `store` false,
    // so opening the page writes no setting.
    connect(m_card, &WordCard::modeChosen, this, [this](int mode) { setMode(mode, true); });
    connect(m_remember, &QPushButton::clicked, this, &WordRecallPage::remembered);
    connect(m_forget, &QPushButton::clicked, this, &WordRecallPage::forgotten);
    connect(m_right, &QPushButton::clicked, this, &WordRecallPage::confirmedRight);
    connect(m_wrong, &QPushButton::clicked, this, &WordRecallPage::confirmedWrong);
    connect(m_next, &QPushButton::clicked, this, &WordRecallPage::nextWord);
    connect(m_speak, &QPushButton::clicked, this, [this] { m_study.speaker().speakNow(); });
}

void WordRecallPage::clearDisplay() {
    m_card->clear();
    stopCountdown();
    m_prompt->clear();
    m_card->resetCounters();
    m_answers->setCurrentIndex(JudgeTab);
}

void WordRecallPage::enter() {
    m_prompt->setText(JudgePrompt + QString::number(CountdownSeconds));
    const int mode = m_study.studyContext().settings().readInteger(wordprogress::Section,
                                                                   QStringLiteral("ZC_Learn_Mode"), 1);
    // The setting may hold any integer, so it is forced into the three modes: 0 becomes 1 and 7
    // becomes 3.
    setMode(std::clamp(mode, 1, 3), false);
}

void WordRecallPage::setMode(int mode, bool store) {
    m_mode = mode;
    m_card->checkMode(mode);
    m_card->applyMode(mode);
    if (store) {
        m_study.studyContext().settings().writeInteger(wordprogress::Section, QStringLiteral("ZC_Learn_Mode"),
                                                       mode);
    }
}

// Learned words leave the table, so the number done is what is missing from it: 20 loaded and 14
// left shows 6 of 20.
void WordRecallPage::showDone() {
    m_card->showCounters(m_study.total() - m_study.cursor().recordCount(), m_study.total());
}

void WordRecallPage::showLoaded(bool) {
    // A fresh pass starts at the judgement ("记 得/不记得"), whichever answer tab the pass before ended on:
    // "正 确" there would remove a word never judged.
    m_card->clear();
    m_answers->setCurrentIndex(JudgeTab);
    m_prompt->setText(JudgePrompt + QString::number(CountdownSeconds));
    m_study.setModeLabel(QStringLiteral("逐词记忆"));
    showDone();
    m_card->applyMode(m_mode);
    m_card->fill(m_study.cursor());
    startCountdown();
}

// Clearing before filling keeps the answer revealed for the previous word from staying on the
// card. The display mode is applied again because showAll() may have overridden it.
void WordRecallPage::rowChanged() {
    m_card->clear();
    m_card->fill(m_study.cursor());
    m_card->applyMode(m_mode);
    showDone();
    startCountdown();
    m_study.speaker().speakAfter(SpeakDelayMs);
}

void WordRecallPage::startCountdown() {
    // With no row there is no word to judge, so no countdown is started.
    if (m_study.cursor().isEmpty()) {
        return;
    }
    // Time is measured from this reading rather than by counting timeouts, so a late timeout does
    // not stretch the countdown.
    m_countdownStart = Clock::current().tickCount();
    m_countdown.start();
}

void WordRecallPage::stopCountdown() {
    m_countdown.stop();
}

void WordRecallPage::tick() {
    // Whole seconds since the start: 3400 ms gives 3 and shows 12. At 15 s the prompt still shows
    // 0 for a full second, and at 16 s the result is -1, which ends the judgement.
    const qint64 elapsed = ((Clock::current().tickCount() - m_countdownStart) / 1000) % 60;
    const qint64 left = CountdownSeconds - elapsed;
    if (left != -1) {
        m_prompt->setText(JudgePrompt + QString::number(left));
        return;
    }
    // Not judged in time: treated as not remembered.
    stopCountdown();
    m_answers->setCurrentIndex(ReadAloudTab);
    m_prompt->setText(ReadAloudPrompt);
    m_study.speaker().speakNow();
    m_card->showAll();
}

void WordRecallPage::remembered() {
    m_answers->setCurrentIndex(ConfirmTab);
    m_prompt->setText(ConfirmPrompt);
    // Without this a later tick would overwrite the confirmation prompt and switch the tab to
    // reading aloud.
    stopCountdown();
    m_card->showAll();
    m_study.speaker().speakNow();
}

void WordRecallPage::forgotten() {
    m_answers->setCurrentIndex(ReadAloudTab);
    m_prompt->setText(ReadAloudPrompt);
    stopCountdown();
    m_card->showAll();
    m_study.speaker().speakNow();
}

void WordRecallPage::confirmedRight() {
    // Asked before the removal, while the last word is still in the table. The counters are
    // therefore set to the total by hand: with 20 loaded, showDone() would still say 19. The last
    // callback takes the learner on to the spelling page.
    if (passend::endIfLast(
            m_study, [this] { m_card->showCounters(m_study.total(), m_study.total()); },
            QStringLiteral("在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，点击“取消”则重新开始逐词记忆学习。"),
            [this] { m_study.pressModeButton(SpellingPage); })) {
        return;
    }
    m_study.removeCurrentItem(); // the word is learned; the next one shows by the row change
    // rowChanged() does not touch the tab or the prompt, so the return to judging is made here.
    m_answers->setCurrentIndex(JudgeTab);
    m_prompt->setText(JudgePrompt + QString::number(CountdownSeconds));
}

// The countdown is already stopped and the card fully shown, because this button is reached
// through remembered().
void WordRecallPage::confirmedWrong() {
    m_answers->setCurrentIndex(ReadAloudTab);
    m_prompt->setText(ReadAloudPrompt);
    m_study.speaker().speakNow();
}

void WordRecallPage::nextWord() {
    m_answers->setCurrentIndex(JudgeTab);
    m_prompt->setText(JudgePrompt + QString::number(CountdownSeconds));
    startCountdown();
    // The move ends in rowChanged() even when the one word left becomes current again, so the card
    // is covered, the word spoken and the countdown restarted.
    m_study.moveCurrentItemToEnd();
}

} // namespace lb
