#pragma once

#include "base/Clock.h"
#include "words/WordPage.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace lb {

class WordCard;

// Page 2, "逐词记忆": each word is judged within 15 seconds ("记 得" / "不记得"); a remembered word is
// confirmed ("正 确" removes it, "错 误" keeps it) and a word not remembered is read aloud and goes to the
// end of the list ("下一个"). Three display modes ("ZC_Learn_Mode"): the word, the reading and meaning, or
// nothing but the sound. The pass ends with a message when the last word is judged right.
class WordRecallPage final : public WordPage {
    Q_OBJECT
public:
    static constexpr int CountdownSeconds = 15;
    static inline const QString JudgePrompt = QStringLiteral(" 您是否记得这个单词？判断时间(秒)：");
    static inline const QString ConfirmPrompt = QStringLiteral(" 您确认正确记住了吗？");
    static inline const QString ReadAloudPrompt = QStringLiteral(" 请大声朗读三遍，并认真记忆！");

    WordRecallPage(LessonStudy& study, QWidget* parent);

    void clearDisplay() override;
    void enter() override;
    void showLoaded(bool resumed) override;
    void rowChanged() override;

    int mode() const { return m_mode; }
    bool countdownRunning() const { return m_countdown.isActive(); }

private:
    void showDone();
    void startCountdown();
    void stopCountdown();
    void tick();
    void setMode(int mode, bool store);
    void remembered();
    void forgotten();
    void confirmedRight();
    void confirmedWrong();
    void nextWord();

    WordCard* m_card;
    QLabel* m_prompt;
    QStackedWidget* m_answers;
    QPushButton* m_remember;
    QPushButton* m_forget;
    QPushButton* m_right;
    QPushButton* m_wrong;
    QPushButton* m_next;
    QPushButton* m_speak;
    Timer m_countdown;
    qint64 m_countdownStart = 0;
    int m_mode = 1;
};

} // namespace lb
