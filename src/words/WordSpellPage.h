#pragma once

#include "shell/framekit/AnswerEntry.h"
#include "words/WordPage.h"

namespace lb {

class WordCard;

// Page 3, "拼写记忆": the learner types the word and presses Enter. The kanji form or the kana form counts
// (surrounding spaces do not); the right or wrong mark shows with its sound ("Sound_TS" of "SystemSet"),
// and 1.5 s after a right answer the word leaves the list, 3.5 s after a wrong one it goes to the end.
// Three display modes ("PX_Learn_Mode") as on the recall page. The pass ends with a message when the
// last word is answered, right or wrong.
class WordSpellPage final : public WordPage {
    Q_OBJECT
public:
    static constexpr int RightFollowUpMs = AnswerEntry::RightFollowUpMs;
    static constexpr int WrongFollowUpMs = AnswerEntry::WrongFollowUpMs;

    WordSpellPage(LessonStudy& study, QWidget* parent);

    void clearDisplay() override;
    void enter() override;
    void showLoaded(bool resumed) override;
    void rowChanged() override;

    int mode() const { return m_mode; }
    // 1 right, 0 wrong (-1 before the first answer).
    int lastAnswer() const { return m_entry->lastAnswer(); }
    // Whether an answer is the current row's word (`HanZhi` or `JiaMing`, after trimming the answer).
    static bool isRight(const QString& answer, const QString& hanZhi, const QString& jiaMing);

private:
    void setMode(int mode, bool store);
    void showDone();
    void check();
    void followUp(bool right);

    WordCard* m_card;
    AnswerEntry* m_entry;
    int m_mode = 1;
};

} // namespace lb
