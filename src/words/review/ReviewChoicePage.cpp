/*
 * Runs a four-answer quiz over a queue of row numbers. setPass fills the queue and must come
 * before showLoaded, which takes the total and the first question from it. showQuestion asks the
 * front row, and answer either drops that row or moves it to the back. Three timers carry the page
 * on from there: one marks the right answer, one brings the next question, and one ends the pass
 * once the queue is empty. m_awaited ties them together, being set when a question is fully shown
 * and cleared by an answer or by halt. Both quiz directions share this path, with
 * m_choosingMeaning deciding which text is asked and which is answered.
 */
#include "words/review/ReviewChoicePage.h"

#include "base/TextRoutines.h"
#include "shell/StudyContext.h"
#include "shell/framekit/Pictures.h"
#include "shell/framekit/WordTexts.h"
#include "storage/SessionCursor.h"
#include "study/StudySettings.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "words/WordPageParts.h"
#include "words/review/ReviewPieces.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace lb {

namespace {

constexpr int PictureSize = 36;
constexpr std::array<char, ReviewChoicePage::Answers> Letters{'A', 'B', 'C', 'D'};

// Makes a label that keeps its space in the layout while hidden. Hiding the question or the answer
// marks therefore does not shift or resize the widgets beside them.
QLabel* keptLabel(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    QSizePolicy keep = l->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    l->setSizePolicy(keep);
    return l;
}

// A row's meaning as the answers show it: "[CiXing] CiYi", or CiYi alone.
QString meaningOf(const SessionCursor& row) {
    return MeaningText(row.text("CiXing"), row.text("CiYi"));
}

} // namespace

ReviewChoicePage::ReviewChoicePage(LessonStudy& study, QWidget* parent)
    : WordPage(study, parent), m_questionCaption(new QLabel(QStringLiteral("单词:"), this)),
      m_question(keptLabel(QStringLiteral("QuestionLabelR1"), this)),
      m_done(new QLabel(QStringLiteral("完成:"), this)), m_total(new QLabel(QStringLiteral("总共:"), this)),
      m_rightLabel(new QLabel(QStringLiteral("0"), this)),
      m_wrongLabel(new QLabel(QStringLiteral("0"), this)),
      m_chooseMeaning(new QRadioButton(QStringLiteral("选择词意"), this)),
      m_chooseWord(new QRadioButton(QStringLiteral("选择单词"), this)),
      m_showQuestion(new QCheckBox(QStringLiteral("提示内容"), this)),
      m_speak(wordparts::speakButton("SpeakButtonR1", this)), m_nextQuestion(this),
      m_rightMark(RightMarkMs, this), m_passOver(PassOverMs, this) {
    setObjectName(QStringLiteral("ChoicePage"));
    m_nextQuestion.setObjectName(QStringLiteral("Timer_ABCD"));
    m_rightMark.setObjectName(QStringLiteral("RightMarkTimer"));
    m_passOver.setObjectName(QStringLiteral("PassOverTimer"));
    m_questionCaption->setObjectName(QStringLiteral("QuestionCaptionR1"));
    m_questionCaption->setFont(Fonts::chinese(14, true));
    m_question->setWordWrap(true);
    m_done->setObjectName(QStringLiteral("DoneLabelR1"));
    m_total->setObjectName(QStringLiteral("TotalLabelR1"));
    m_rightLabel->setObjectName(QStringLiteral("RightCountLabelR1"));
    m_wrongLabel->setObjectName(QStringLiteral("WrongCountLabelR1"));
    m_chooseMeaning->setObjectName(QStringLiteral("ChooseMeaningRadio"));
    m_chooseWord->setObjectName(QStringLiteral("ChooseWordRadio"));
    m_showQuestion->setObjectName(QStringLiteral("ShowQuestionBox"));
    m_showQuestion->setChecked(true);
    auto* choiceGroup = new QButtonGroup(this);
    choiceGroup->addButton(m_chooseMeaning);
    choiceGroup->addButton(m_chooseWord);
    m_chooseMeaning->setChecked(true);

    // The question row and the four answer rows share the height above the bottom panel in fifths.
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    auto* questionRow = new QWidget(this);
    questionRow->setObjectName(QStringLiteral("QuestionRowR1"));
    auto* questionLayout = new QHBoxLayout(questionRow);
    questionLayout->addWidget(m_questionCaption, 0, Qt::AlignVCenter);
    questionLayout->addWidget(m_question, 1, Qt::AlignVCenter);
    rows->addWidget(questionRow, 1);
    for (int i = 0; i < Answers; ++i) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("AnswerRow%1").arg(QChar::fromLatin1(Letters[size_t(i)])));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(24, 0, 24, 0);
        auto* letter = new QLabel(QString(QChar::fromLatin1(Letters[size_t(i)])) + u'.', row);
        letter->setFont(Fonts::chinese(14, true));
        auto* button = new QPushButton(row);
        button->setObjectName(QStringLiteral("AnswerButton%1").arg(QChar::fromLatin1(Letters[size_t(i)])));
        button->setMinimumHeight(36);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QLabel* picture =
            keptLabel(QStringLiteral("AnswerPicture%1").arg(QChar::fromLatin1(Letters[size_t(i)])), row);
        picture->setFixedSize(PictureSize, PictureSize);
        rowLayout->addWidget(letter, 0, Qt::AlignVCenter);
        rowLayout->addWidget(button, 1, Qt::AlignVCenter);
        rowLayout->addWidget(picture, 0, Qt::AlignVCenter);
        rows->addWidget(row, 1);
        // The index i is the answer's position everywhere: in m_answers, m_pictures and
        // m_choices.rows, and in the comparison with m_choices.rightPosition. The click handler
        // captures it by value, so each button reports its own position.
        m_answers[size_t(i)] = button;
        m_pictures[size_t(i)] = picture;
        connect(button, &QPushButton::clicked, this, [this, i] { answer(i); });
    }

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("BottomPanelR1"));
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(4, 2, 4, 2);
    for (QLabel* l : {m_done, m_total}) {
        l->setFont(Fonts::chinese(11, true));
        l->setMinimumWidth(80);
        bottomRow->addWidget(l);
    }
    for (auto [caption, value] : {std::pair{QStringLiteral("正确："), m_rightLabel},
                                  std::pair{QStringLiteral("错误："), m_wrongLabel}}) {
        auto* captionLabel = new QLabel(caption, bottom);
        captionLabel->setFont(Fonts::chinese(11, true));
        value->setFont(Fonts::chinese(11, true));
        value->setMinimumWidth(36);
        bottomRow->addWidget(captionLabel);
        bottomRow->addWidget(value);
    }
    bottomRow->addStretch(1);
    // The list type is spelled out because the pointers are of different classes, from which a
    // plain braced list could not deduce one element type.
    for (QWidget* w : std::initializer_list<QWidget*>{m_chooseMeaning, m_chooseWord, m_showQuestion}) {
        w->setFont(Fonts::chinese(10));
        bottomRow->addWidget(w);
    }
    bottomRow->addWidget(m_speak);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    layout->addLayout(rows, 1);
    layout->addWidget(bottom);

    // Must follow the loop above, since applyChoice goes through m_answers and m_pictures, which
    // hold null pointers until the rows are built.
    applyChoice(true);
    connect(&m_nextQuestion, &Timer::timeout, this, &ReviewChoicePage::showQuestion);
    connect(&m_rightMark, &Timer::timeout, this, &ReviewChoicePage::markRightAnswer);
    connect(&m_passOver, &Timer::timeout, this, &ReviewChoicePage::passOver);
    // Uses clicked and not toggled: setChecked in selectMeaningChoice does not emit clicked, so
    // that path asks for no reload. A click on the button already selected does emit it and starts
    // the pass again.
    connect(m_chooseMeaning, &QRadioButton::clicked, this, [this] { choiceClicked(true); });
    connect(m_chooseWord, &QRadioButton::clicked, this, [this] { choiceClicked(false); });
    // Acts at once on the question now shown; showQuestion reads the same box again for each later
    // question.
    connect(m_showQuestion, &QCheckBox::toggled, m_question, &QLabel::setVisible);
    connect(m_speak, &QPushButton::clicked, this, [this] { reviewpieces::speak(m_study); });
}

// Clearing m_awaited matters as much as stopping the timers: the answer buttons may still be
// enabled, and answer ignores their clicks while it is false.
void ReviewChoicePage::halt() {
    m_nextQuestion.stop();
    m_rightMark.stop();
    m_passOver.stop();
    m_awaited = false;
}

// Leaves m_queue, m_allItems and the two count fields as they are. setPass replaces the first two,
// and showLoaded sets the counts back to zero.
void ReviewChoicePage::clearDisplay() {
    halt();
    selectMeaningChoice();
}

void ReviewChoicePage::selectMeaningChoice() {
    m_chooseMeaning->setChecked(true);
    applyChoice(true);
}

void ReviewChoicePage::choiceClicked(bool meaning) {
    // Stops the timers first, so that a follow-up still pending from the old question cannot bring
    // up the old queue in the new direction.
    halt();
    applyChoice(meaning);
    m_study.reloadLesson(); // a new pass
}

// Switches the direction and blanks all that belonged to the other one. The fonts swap with it:
// when the meaning is chosen, the question is Japanese and the answers are Chinese, otherwise the
// reverse. It neither refills the queue nor shows a question.
void ReviewChoicePage::applyChoice(bool meaning) {
    m_choosingMeaning = meaning;
    clearQuestion();
    clearPictures();
    resetCounters();
    m_questionCaption->setText(meaning ? QStringLiteral("单词:") : QStringLiteral("词意:"));
    m_question->setFont(meaning ? Fonts::japanese(20, true) : Fonts::chinese(18, true));
    for (QPushButton* b : m_answers) {
        b->setFont(meaning ? Fonts::chinese(14) : Fonts::japanese(16));
    }
}

// Resets the label texts only; m_rightCount and m_wrongCount go back to zero in showLoaded.
void ReviewChoicePage::resetCounters() {
    m_done->setText(QStringLiteral("完成:"));
    m_total->setText(QStringLiteral("总共:"));
    m_rightLabel->setText(QStringLiteral("0"));
    m_wrongLabel->setText(QStringLiteral("0"));
}

void ReviewChoicePage::clearQuestion() {
    m_question->clear();
    for (QPushButton* b : m_answers) {
        b->setText(QString());
        // Disabled until showQuestion has a row for the position, so an empty answer cannot be
        // clicked.
        b->setEnabled(false);
    }
}

void ReviewChoicePage::clearPictures() {
    for (QLabel* p : m_pictures) {
        p->clear();
        p->setToolTip(QString());
    }
}

void ReviewChoicePage::showPicture(int position, bool right) {
    QLabel* p = m_pictures[size_t(position)];
    p->setPixmap(right ? pictures::right(PictureSize) : pictures::wrong(PictureSize));
    p->setToolTip(right ? QStringLiteral("正确") : QStringLiteral("错误"));
    // Needed because answer hides the pictures after a wrong choice and at the end of a pass, and
    // a pixmap set on a hidden label would not be seen.
    p->setVisible(true);
}

// Counts the words that have left the queue. A wrong answer keeps its word queued and so changes
// nothing here: with 20 words, 3 right and 2 wrong answers leave 17 queued, and 20 - 17 = 3 is
// shown. The sizes are cast to int so that the subtraction is signed.
void ReviewChoicePage::showDone() {
    m_done->setText(QStringLiteral("完成:") + QString::number(int(m_allItems.size()) - int(m_queue.size())));
}

void ReviewChoicePage::setPass(const std::vector<int>& questions) {
    m_allItems = questions;
    m_queue.assign(questions.begin(), questions.end());
}

// The flag is ignored: the right and wrong counts start from zero whether or not the pass is
// resumed. The total is that of m_allItems, so the queue must already hold the same pass when
// showDone subtracts it.
void ReviewChoicePage::showLoaded(bool) {
    halt();
    clearQuestion();
    clearPictures();
    m_rightCount = 0;
    m_wrongCount = 0;
    m_rightLabel->setText(QStringLiteral("0"));
    m_wrongLabel->setText(QStringLiteral("0"));
    showDone();
    m_total->setText(QStringLiteral("总共:") + QString::number(m_allItems.size()));
    showQuestion();
}

// Reads whatever row the cursor is on, as answerText does, so the caller has to move the cursor to
// the wanted row first.
QString ReviewChoicePage::questionText() const {
    const SessionCursor& row = m_study.cursor();
    return m_choosingMeaning ? wordtexts::wordWithReading(row) : meaningOf(row);
}

QString ReviewChoicePage::answerText() const {
    const SessionCursor& row = m_study.cursor();
    return m_choosingMeaning ? meaningOf(row) : wordtexts::word(row);
}

// Shows the front of the queue without removing it; only answer changes the queue. With an empty
// queue, a closed cursor or a row that cannot be reached, the page stays blank and the answer
// buttons stay disabled.
void ReviewChoicePage::showQuestion() {
    m_nextQuestion.stop();
    clearQuestion();
    clearPictures();
    SessionCursor& cursor = m_study.cursor();
    if (m_queue.empty() || !cursor.isOpen()) {
        return;
    }
    m_current = m_queue.front();
    SessionCursor::Hold hold(cursor); // the page walks other rows to read their answers
    if (!cursor.moveTo(m_current)) {
        return;
    }
    m_question->setText(questionText());
    m_question->setVisible(m_showQuestion->isChecked());

    // Moves the cursor as a side effect, so after any use it stands on the row last read. A row
    // that cannot be reached gives an empty text.
    const auto textOf = [this, &cursor](int row) { return cursor.moveTo(row) ? answerText() : QString(); };
    m_choices = choicedraw::draw(m_allItems, m_current, textOf, choicedraw::randomSource());
    for (int i = 0; i < Answers; ++i) {
        // Only numbers above 0 stand for a row here. Any other value leaves the position blank and
        // its button disabled, so fewer than four answers can be offered.
        const int row = m_choices.rows[size_t(i)];
        QPushButton* b = m_answers[size_t(i)];
        b->setText(row > 0 ? textOf(row) : QString());
        b->setEnabled(row > 0);
    }
    // The loop left the cursor on the last answer's row. It has to return to the asked word before
    // speak, which plays the current word.
    cursor.moveTo(m_current);
    m_awaited = true;
    reviewpieces::speak(m_study);
}

// Takes the first click only: m_awaited goes false at once, so clicks made while the buttons stay
// enabled before the next question have no effect.
void ReviewChoicePage::answer(int position) {
    if (!m_awaited || m_queue.empty()) {
        return;
    }
    m_awaited = false;
    clearPictures();
    const bool right = position == m_choices.rightPosition;
    if (right) {
        showPicture(position, true);
        m_rightLabel->setText(QString::number(++m_rightCount));
        m_queue.pop_front();
    } else {
        // Hides all the marks so that only the wrong one shows at first; markRightAnswer adds the
        // right one later.
        for (QLabel* p : m_pictures) {
            p->setVisible(false);
        }
        showPicture(position, false);
        m_wrongLabel->setText(QString::number(++m_wrongCount));
        // With 5, 2, 9 queued, a wrong answer to 5 gives 2, 9, 5. When one word is left it returns
        // to the front and is asked again, so the queue can become empty only through a right
        // answer.
        m_queue.push_back(m_queue.front()); // after every word now queued
        m_queue.pop_front();
    }
    playAnswerSound(right, AnswerSoundSection::System);
    showDone();
    // Runs after right answers too, where it sets the same mark again at the same position.
    m_rightMark.start();
    // At the last right answer the mark is taken away at once, comes back through m_rightMark
    // after 500 ms, and the message follows at 1000 ms. No next question is scheduled.
    if (m_queue.empty()) {
        clearPictures();
        for (QLabel* p : m_pictures) {
            p->setVisible(false);
        }
        m_passOver.start();
        return;
    }
    // Both delays are longer than RightMarkMs, so the right answer is marked before showQuestion
    // clears the pictures.
    m_nextQuestion.start(right ? RightFollowUpMs : WrongFollowUpMs);
}

// Relies on m_choices still being that of the answered question; it is drawn anew only in
// showQuestion, which comes later.
void ReviewChoicePage::markRightAnswer() {
    m_rightMark.stop();
    showPicture(m_choices.rightPosition, true);
}

void ReviewChoicePage::passOver() {
    // Stopped before the message opens, so nothing of this timer is pending while the learner
    // reads it.
    m_passOver.stop();
    const QString practice =
        m_choosingMeaning ? QStringLiteral(" 在听选练习中已学习完，可以继续选择新的内容进行听选练习。")
                          : QStringLiteral(" 在听写练习中已学习完，可以继续选择新的内容进行听选练习。");
    m_study.studyContext().dialogs().message(QStringLiteral("提示"),
                                             u'「' + m_study.lessonName() + u'」' + practice,
                                             Dialogs::Icon::Information, Dialogs::Buttons::Ok);
    m_study.reloadLesson(); // a new pass
}

} // namespace lb
