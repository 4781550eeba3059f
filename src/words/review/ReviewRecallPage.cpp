/*
 * Steps the learner through listening, judging and reading aloud for each word, with the tab of
 * m_answers as the state. Clicks on the card's labels reach uncover through the event filter, and
 * the second counted one opens the judging buttons. judgedRight removes the row, while judgedWrong
 * keeps it until nextWord sends it to the end. The row change that follows lands in rowChanged,
 * which blanks the card and starts again with listening.
 */
#include "words/review/ReviewRecallPage.h"

#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/PassEnd.h"
#include "shell/framekit/WordTexts.h"
#include "storage/SessionCursor.h"
#include "ui/Fonts.h"
#include "words/WordCard.h"
#include "words/WordPageParts.h"
#include "words/review/ReviewPieces.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lb {

namespace {

// Equal to reviewprogress::Choice; judgedRight hands it to pressModeButton.
constexpr int ChoicePage = 1;

} // namespace

ReviewRecallPage::ReviewRecallPage(LessonStudy& study, QWidget* parent)
    : WordPage(study, parent), m_card(new WordCard(QStringLiteral("R0"), {}, this)),
      m_prompt(new QLabel(this)), m_answers(new QStackedWidget(this)),
      m_right(wordparts::bigButton("RightButtonR0", QStringLiteral("正 确"), this)),
      m_wrong(wordparts::bigButton("WrongButtonR0", QStringLiteral("错 误"), this)),
      m_next(wordparts::bigButton("NextWordButtonR0", QStringLiteral("下一个"), this)),
      m_speak(wordparts::speakButton("SpeakButtonR0", this)) {
    setObjectName(QStringLiteral("RecallPage"));
    wordparts::stylePrompt(m_prompt, QStringLiteral("PromptLabelR0"));
    for (QLabel* l : {m_card->wordLabel(), m_card->readingLabel(), m_card->meaningLabel()}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setToolTip(QStringLiteral("点击查看"));
        // The labels start out empty, and the minimum height keeps them tall enough to be clicked.
        l->setMinimumHeight(36);
        l->installEventFilter(this);
    }
    m_card->modeBox()->hide();

    m_answers->setObjectName(QStringLiteral("AnswerTabsR0"));
    // The order of these three calls gives the tab indexes, which must match the Tab enum.
    m_answers->addWidget(new QWidget(m_answers)); // listening: nothing to press yet
    m_answers->addWidget(wordparts::buttonRow(m_answers, {m_right, m_wrong}));
    m_answers->addWidget(wordparts::buttonRow(m_answers, {m_next}));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_answers, 1);
    bottom->addWidget(m_speak);

    QVBoxLayout* layout = wordparts::layOutCardPage(this, m_card, false);
    layout->addWidget(m_prompt);
    layout->addLayout(bottom);

    connect(m_right, &QPushButton::clicked, this, &ReviewRecallPage::judgedRight);
    connect(m_wrong, &QPushButton::clicked, this, &ReviewRecallPage::judgedWrong);
    connect(m_next, &QPushButton::clicked, this, &ReviewRecallPage::nextWord);
    connect(m_speak, &QPushButton::clicked, this, [this] { reviewpieces::speak(m_study); });
}

void ReviewRecallPage::clearDisplay() {
    m_card->clear();
    m_card->resetCounters();
    m_prompt->clear();
    m_revealCount = 0;
    m_answers->setCurrentIndex(ListenTab);
}

void ReviewRecallPage::enter() {
    backToListening();
}

void ReviewRecallPage::backToListening() {
    m_prompt->setText(ListenPrompt);
    m_answers->setCurrentIndex(ListenTab);
}

void ReviewRecallPage::showDone() {
    m_card->showCounters(m_study.total() - m_study.cursor().recordCount(), m_study.total());
}

void ReviewRecallPage::showLoaded(bool) {
    m_card->clear();
    backToListening();
    showDone();
    m_revealCount = 0;
    reviewpieces::speak(m_study);
}

void ReviewRecallPage::rowChanged() {
    m_card->clear();
    showDone();
    // Has to go with clearing the card: uncover counts labels that were empty, so a count kept
    // from the last word would open the judging buttons too early.
    m_revealCount = 0;
    backToListening();
    reviewpieces::speak(m_study);
}

bool ReviewRecallPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (QLabel* l : {m_card->wordLabel(), m_card->readingLabel(), m_card->meaningLabel()}) {
            if (watched == l) {
                uncover(l);
                break;
            }
        }
    }
    // The event is passed on even after a label was uncovered, so the click is not swallowed.
    return WordPage::eventFilter(watched, event);
}

void ReviewRecallPage::uncover(QLabel* label) {
    const SessionCursor& row = m_study.cursor();
    if (m_study.isLoading() || row.isEmpty()) {
        return;
    }
    if (label == m_card->readingLabel()) {
        label->setText(row.text("Roman")); // the reading helps, but does not count as recalled
        return;
    }
    // Taken before the text is set, so a second click on the same label does not count again.
    // Clicking the word twice leaves the count at 1; the meaning then makes it 2 and opens the
    // judging tab.
    const bool wasEmpty = label->text().isEmpty();
    label->setText(label == m_card->wordLabel() ? wordtexts::word(row) : wordtexts::meaning(row));
    if (wasEmpty) {
        ++m_revealCount;
    }
    // The tab test keeps later clicks on the card from pulling the learner back from reading aloud
    // to judging.
    if (m_revealCount > 1 && m_answers->currentIndex() == ListenTab) {
        m_answers->setCurrentIndex(JudgeTab);
        m_prompt->setText(JudgePrompt);
    }
}

void ReviewRecallPage::judgedRight() {
    // Asked before the row is removed, while the last word is still in the list; for that reason
    // the callback shows the full total itself. When it returns true, nothing more is done to the
    // row here.
    if (passend::endIfLast(
            m_study, [this] { m_card->showCounters(m_study.total(), m_study.total()); },
            QStringLiteral("在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，点击“取消”则重新开始回想记忆学习。"),
            [this] { m_study.pressModeButton(ChoicePage); })) {
        return;
    }
    m_study.removeCurrentItem(); // the word is recalled; the next one shows by the row change
    backToListening();
}

// The row does not move yet, so speak repeats the word just missed.
void ReviewRecallPage::judgedWrong() {
    m_prompt->setText(ReadAloudPrompt);
    m_answers->setCurrentIndex(ReadAloudTab);
    reviewpieces::speak(m_study);
}

void ReviewRecallPage::nextWord() {
    backToListening();
    // Moves the missed word only now, after the reading aloud; it stays in the list and does not
    // raise the done count.
    m_study.moveCurrentItemToEnd();
}

} // namespace lb
