#pragma once

#include "base/Clock.h"
#include "words/WordPage.h"
#include "words/review/ChoiceDraw.h"

#include <array>
#include <deque>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace lb {

// Page 1 of the word review frame, "听选记忆": the word plays and the learner picks its meaning ("选择词意")
// or the word for its meaning ("选择单词") among four answers A–D. The questions wait in a queue of row
// numbers of `WordTemp`: a right answer takes the word out, a wrong one sends it behind every word now
// queued. Only the first answer to a question counts; the right answer's mark shows half a second after it,
// and the next question follows 1.5 s after a right answer or 2.5 s after a wrong one. When the queue is
// empty a message ends the pass and a new pass begins. "提示内容" shows or hides the question, so the
// learner can answer by ear alone.
class ReviewChoicePage final : public WordPage {
    Q_OBJECT
public:
    static constexpr int RightMarkMs = 500;
    static constexpr int RightFollowUpMs = 1500;
    static constexpr int WrongFollowUpMs = 2500;
    static constexpr int PassOverMs = 1000;
    static constexpr int Answers = 4;

    ReviewChoicePage(LessonStudy& study, QWidget* parent);

    void clearDisplay() override;
    void showLoaded(bool resumed) override;
    // Nothing more of the question shown may follow (another lesson is about to load, the frame closes).
    void halt();
    void rowChanged() override {} // the page goes to its rows itself

    // The questions of the pass about to be shown: all of them are still to be asked, and the wrong answers
    // are drawn from them.
    void setPass(const std::vector<int>& questions);
    // Row numbers still to be asked, front first.
    std::vector<int> queue() const { return {m_queue.begin(), m_queue.end()}; }
    const std::vector<int>& allItems() const { return m_allItems; }
    int currentItem() const { return m_current; }
    int rightPosition() const { return m_choices.rightPosition; }
    bool answerAwaited() const { return m_awaited; }
    int rightCount() const { return m_rightCount; }
    int wrongCount() const { return m_wrongCount; }
    // "选择词意" (true) or "选择单词".
    bool choosingMeaning() const { return m_choosingMeaning; }

    // Selects "选择词意" the way a mode button does: the question, answers and counters start again, and no
    // reload is asked for (the mode button asks for one).
    void selectMeaningChoice();

private:
    void choiceClicked(bool meaning);
    void applyChoice(bool meaning);
    void resetCounters();
    void clearQuestion();
    void clearPictures();
    void showPicture(int position, bool right);
    void showDone();
    void showQuestion(); // Timer_ABCD
    void answer(int position);
    void markRightAnswer();
    void passOver();
    QString questionText() const;
    QString answerText() const;

    QLabel* m_questionCaption;
    QLabel* m_question;
    std::array<QPushButton*, Answers> m_answers{};
    std::array<QLabel*, Answers> m_pictures{};
    QLabel* m_done;
    QLabel* m_total;
    QLabel* m_rightLabel;
    QLabel* m_wrongLabel;
    QRadioButton* m_chooseMeaning;
    QRadioButton* m_chooseWord;
    QCheckBox* m_showQuestion;
    QPushButton* m_speak;
    Timer m_nextQuestion; // Timer_ABCD
    Timer m_rightMark;
    Timer m_passOver;

    std::deque<int> m_queue;
    std::vector<int> m_allItems;
    int m_current = 0;
    choicedraw::Choices m_choices;
    bool m_awaited = false;
    int m_rightCount = 0;
    int m_wrongCount = 0;
    bool m_choosingMeaning = true;
};

} // namespace lb
