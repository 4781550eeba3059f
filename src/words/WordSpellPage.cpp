/*
 * Checks typed answers against the current row and lets a delayed follow-up decide what happens to
 * that row. An answer goes from the entry's signal to check(), which marks it and shows the whole
 * card, and then starts the entry's delay; when that is over, followUp() hands the result to the
 * shared pass code. Since the delay outlives the key press, the page stops it whenever the display
 * is cleared or a lesson is loaded.
 */
#include "words/WordSpellPage.h"

#include "base/IniFile.h"
#include "shell/StudyContext.h"
#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/PassEnd.h"
#include "storage/SessionCursor.h"
#include "words/WordCard.h"
#include "words/WordPageParts.h"
#include "words/WordProgress.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

namespace {
constexpr int SpeakDelayMs = 10;
} // namespace

WordSpellPage::WordSpellPage(LessonStudy& study, QWidget* parent)
    : WordPage(study, parent), m_card(new WordCard(QStringLiteral("3"), this)),
      m_entry(new AnswerEntry(this, QString(), QStringLiteral("SpeakButton3"), 18,
                              QStringLiteral("输入单词（汉字或假名），按回车确认"))) {
    setObjectName(QStringLiteral("SpellPage"));

    wordparts::layOutCardPage(this, m_card, true)->addLayout(m_entry->makeRow(QStringLiteral("拼写:")));

    connect(m_entry, &AnswerEntry::entered, this, &WordSpellPage::check);
    connect(m_entry, &AnswerEntry::followUpDue, this, &WordSpellPage::followUp);
    connect(m_card, &WordCard::modeChosen, this, [this](int mode) {
        setMode(mode, true);
        // Clicking a mode takes the keyboard focus, so it is given back and the learner can go on
        // typing.
        m_entry->edit()->setFocus();
    });
    connect(m_entry->speakButton(), &QPushButton::clicked, this, [this] {
        m_study.speaker().speakNow();
        m_entry->edit()->setFocus();
    });
}

// An empty answer is refused first, since a row without a kanji form would otherwise match it. The
// stored forms are compared as they are: " 猫 " is right for "猫", but a stored form with spaces
// around it would not match.
bool WordSpellPage::isRight(const QString& answer, const QString& hanZhi, const QString& jiaMing) {
    const QString typed = answer.trimmed();
    return !typed.isEmpty() && (typed == hanZhi || typed == jiaMing);
}

void WordSpellPage::clearDisplay() {
    m_card->clear();
    m_card->resetCounters();
    m_entry->clear();
    // A follow-up still pending would otherwise act on whatever row is current when it comes due.
    m_entry->stop();
}

void WordSpellPage::enter() {
    // The key differs from the recall page's, so the two pages remember their display modes
    // independently.
    const int mode = m_study.studyContext().settings().readInteger(wordprogress::Section,
                                                                   QStringLiteral("PX_Learn_Mode"), 1);
    setMode(std::clamp(mode, 1, 3), false);
}

void WordSpellPage::setMode(int mode, bool store) {
    m_mode = mode;
    m_card->checkMode(mode);
    m_card->applyMode(mode);
    if (store) {
        m_study.studyContext().settings().writeInteger(wordprogress::Section, QStringLiteral("PX_Learn_Mode"),
                                                       mode);
    }
}

// For 20 words loaded and 5 still in the table this shows 15 of 20; a wrong answer leaves the
// number as it is, since its row stays in the table.
void WordSpellPage::showDone() {
    m_card->showCounters(m_study.total() - m_study.cursor().recordCount(), m_study.total());
}

void WordSpellPage::showLoaded(bool) {
    m_entry->stop(); // an answer of the lesson before has nothing more to do
    // Nor does its text or its mark: Enter would check the old answer against the new first word.
    m_card->clear();
    m_entry->clear();
    m_study.setModeLabel(QStringLiteral("拼写记忆"));
    showDone();
    m_card->applyMode(m_mode);
    m_card->fill(m_study.cursor());
    m_entry->edit()->setFocus();
}

// Emptying the entry with the card keeps the previous answer from being checked against the new
// word.
void WordSpellPage::rowChanged() {
    m_card->clear();
    m_entry->clear();
    m_card->applyMode(m_mode);
    m_card->fill(m_study.cursor());
    showDone();
    m_study.speaker().speakAfter(SpeakDelayMs);
}

void WordSpellPage::check() {
    const SessionCursor& row = m_study.cursor();
    // A blank entry is not counted as a wrong answer, and without a row there is no word to
    // compare with.
    if (m_entry->blank() || row.isEmpty()) {
        return;
    }
    const bool right = isRight(m_entry->edit()->text(), row.text("HanZhi"), row.text("JiaMing"));
    // Mark and card come before the end-of-pass test, because that test can return early and the
    // last word needs its feedback too.
    m_entry->showMark(right, AnswerSoundSection::SystemSet);
    m_card->showAll();

    // This does not look at `right`, so a wrong last answer ends the pass as well. Returning here
    // leaves the follow-up unstarted, so it cannot remove or move a row after the pass has ended.
    if (passend::endWithNewLessonIfLast(
            m_study, [this] { m_card->showCounters(m_study.total(), m_study.total()); },
            QStringLiteral("拼写记忆"), 500)) {
        return;
    }
    m_entry->startFollowUp();
}

void WordSpellPage::followUp(bool right) {
    passend::followUp(m_study, right);
}

} // namespace lb
