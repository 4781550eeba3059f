/*
 * Lets the learner type each word and judges the text against the row's two written forms.
 * showLoaded and rowChanged reset the card and the entry, fill the labels and play the word. check
 * then marks the entry, uncovers the card and either ends the pass or starts the follow-up, whose
 * followUpDue signal passes the result on to passend::followUp. The mode decides only which labels
 * are visible before the answer, so all three texts are filled in each mode.
 */
#include "words/review/ReviewDictationPage.h"

#include "base/IniFile.h"
#include "shell/StudyContext.h"
#include "shell/framekit/PassEnd.h"
#include "shell/framekit/WordTexts.h"
#include "storage/SessionCursor.h"
#include "words/WordCard.h"
#include "words/WordPageParts.h"
#include "words/WordSpellPage.h"
#include "words/review/ReviewPieces.h"
#include "words/review/ReviewProgress.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

namespace {

constexpr int ChooseLessonHintMs = 500;
const QString ModeKey = QStringLiteral("TXie_Learn_Mode");

} // namespace

ReviewDictationPage::ReviewDictationPage(LessonStudy& study, QWidget* parent)
    : WordPage(study, parent),
      m_card(new WordCard(
          QStringLiteral("R2"),
          {QStringLiteral("音标词意"), QStringLiteral("纯 词 意"), QStringLiteral("纯 听 力")}, this)),
      m_entry(new AnswerEntry(this, QStringLiteral("R2"), QStringLiteral("SpeakButtonR2"), 18,
                              QStringLiteral("听发音输入单词（汉字或假名），按回车确认"))) {
    setObjectName(QStringLiteral("DictationPage"));

    wordparts::layOutCardPage(this, m_card, true)->addLayout(m_entry->makeRow(QStringLiteral("听写:")));

    connect(m_entry, &AnswerEntry::entered, this, &ReviewDictationPage::check);
    connect(m_entry, &AnswerEntry::followUpDue, this, &ReviewDictationPage::followUp);
    connect(m_card, &WordCard::modeChosen, this, [this](int mode) {
        setMode(mode, true);
        m_entry->edit()->setFocus();
    });
    connect(m_entry->speakButton(), &QPushButton::clicked, this, [this] {
        reviewpieces::speak(m_study);
        m_entry->edit()->setFocus();
    });
}

void ReviewDictationPage::clearDisplay() {
    m_card->clear();
    m_card->resetCounters();
    m_entry->clear();
    m_entry->stop();
}

void ReviewDictationPage::enter() {
    // button(1) is null if the group has no button with that id. Disabling it rules out clicks
    // only, as setMode below can still apply mode 1.
    if (QAbstractButton* readingAndMeaning = m_card->modeButtons()->button(1)) {
        readingAndMeaning->setEnabled(false);
    }
    const int mode = m_study.studyContext().settings().readInteger(reviewprogress::Section, ModeKey, 1);
    // A stored number outside 1 to 3 is pulled to the nearest mode, so 0 becomes 1 and 7 becomes
    // 3. Passing false leaves the setting itself unchanged; only a click on a mode button writes
    // it.
    setMode(std::clamp(mode, 1, 3), false);
}

void ReviewDictationPage::setMode(int mode, bool store) {
    m_mode = mode;
    m_card->checkMode(mode);
    applyMode();
    if (store) {
        m_study.studyContext().settings().writeInteger(reviewprogress::Section, ModeKey, mode);
    }
}

void ReviewDictationPage::applyMode() {
    m_card->wordLabel()->setVisible(false); // the word is what the learner writes
    m_card->readingLabel()->setVisible(m_mode == 1);
    m_card->meaningLabel()->setVisible(m_mode == 1 || m_mode == 2);
}

// Writes the word although its label is hidden, so that the text is in place when check uncovers
// the card. An empty row leaves the labels as they were cleared.
void ReviewDictationPage::fill() {
    const SessionCursor& row = m_study.cursor();
    if (row.isEmpty()) {
        return;
    }
    m_card->wordLabel()->setText(wordtexts::word(row));
    m_card->readingLabel()->setText(row.text("Roman"));
    m_card->meaningLabel()->setText(wordtexts::meaning(row));
}

// Words done are those no longer in the list: a total of 20 with 15 rows left shows 5.
void ReviewDictationPage::showDone() {
    m_card->showCounters(m_study.total() - m_study.cursor().recordCount(), m_study.total());
}

void ReviewDictationPage::showLoaded(bool) {
    m_entry->stop(); // an answer of the lesson before has nothing more to do
    m_card->clear();
    m_entry->clear();
    showDone();
    applyMode();
    fill();
    m_entry->edit()->setFocus();
    reviewpieces::speak(m_study);
}

void ReviewDictationPage::rowChanged() {
    m_card->clear();
    m_entry->clear();
    // check uncovered the whole card for the last answer, so the mode's hiding has to be applied
    // again before the new word is filled in.
    applyMode();
    fill();
    showDone();
    m_entry->edit()->setFocus();
    reviewpieces::speak(m_study);
}

void ReviewDictationPage::check() {
    const SessionCursor& row = m_study.cursor();
    // Enter on a blank entry does not count as an answer, and nothing is judged while there is no
    // row or a lesson is still loading.
    if (m_entry->blank() || row.isEmpty() || m_study.isLoading()) {
        return;
    }
    const bool right =
        WordSpellPage::isRight(m_entry->edit()->text(), row.text("HanZhi"), row.text("JiaMing"));
    m_entry->showMark(right, AnswerSoundSection::System);
    m_card->showAll();

    // The callback shows the full total because the answered row is still in the list, where
    // showDone would count it as not done. When this returns true the pass is ending, so the
    // follow-up must not start.
    if (passend::endWithNewLessonIfLast(
            m_study, [this] { m_card->showCounters(m_study.total(), m_study.total()); },
            QStringLiteral("听写记忆"), ChooseLessonHintMs)) {
        return;
    }
    m_entry->startFollowUp();
}

void ReviewDictationPage::followUp(bool right) {
    passend::followUp(m_study, right);
}

} // namespace lb
