#pragma once

#include "words/WordPage.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace lb {

class WordCard;

// Page 0 of the word review frame, "回想记忆": the word plays, the learner recalls the word and its meaning
// and uncovers them by clicking where they belong; once both are uncovered he judges himself. "正 确"
// removes the word, "错 误" asks him to read it aloud and "下一个" sends it to the end of the list. The pass
// ends with a message when the last word is judged right, leading on to "听选记忆".
class ReviewRecallPage final : public WordPage {
    Q_OBJECT
public:
    static inline const QString ListenPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
    static inline const QString JudgePrompt = QStringLiteral(" 听到的与所想的是否正确吗？");
    static inline const QString ReadAloudPrompt = QStringLiteral("  请大声朗读三遍，并认真记忆！");
    // Tabs of the answer area.
    enum Tab { ListenTab = 0, JudgeTab = 1, ReadAloudTab = 2 };

    ReviewRecallPage(LessonStudy& study, QWidget* parent);

    void clearDisplay() override;
    void enter() override;
    void showLoaded(bool resumed) override;
    void rowChanged() override;

    // How many of the word and meaning labels the learner has uncovered for this word.
    int revealCount() const { return m_revealCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDone();
    void backToListening();
    void uncover(QLabel* label);
    void judgedRight();
    void judgedWrong();
    void nextWord();

    WordCard* m_card;
    QLabel* m_prompt;
    QStackedWidget* m_answers;
    QPushButton* m_right;
    QPushButton* m_wrong;
    QPushButton* m_next;
    QPushButton* m_speak;
    int m_revealCount = 0;
};

} // namespace lb
