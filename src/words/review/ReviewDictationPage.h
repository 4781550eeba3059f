#pragma once

#include "shell/framekit/AnswerEntry.h"
#include "words/WordPage.h"

namespace lb {

class WordCard;

// Page 2 of the word review frame, "听写记忆": the word plays and the learner types it and presses Enter.
// The kanji form or the kana form counts (surrounding spaces do not); the right or wrong mark shows with its
// sound ("Sound_TS" of "System") and the word with its reading and meaning is shown. 1.5 s after a right
// answer the word leaves the list, 3.5 s after a wrong one it goes to the end. The word itself stays hidden
// until the answer; the modes ("TXie_Learn_Mode") decide what helps before it: 1 "音标词意" the reading and
// the meaning (offered no more, but a stored 1 still applies), 2 "纯 词 意" the meaning, 3 "纯 听 力"
// nothing.
class ReviewDictationPage final : public WordPage {
    Q_OBJECT
public:
    static constexpr int RightFollowUpMs = AnswerEntry::RightFollowUpMs;
    static constexpr int WrongFollowUpMs = AnswerEntry::WrongFollowUpMs;

    ReviewDictationPage(LessonStudy& study, QWidget* parent);

    void clearDisplay() override;
    void enter() override;
    void showLoaded(bool resumed) override;
    void rowChanged() override;
    // The answer given has nothing more to do (another lesson is about to load, the frame closes).
    void halt() { m_entry->stop(); }

    int mode() const { return m_mode; }
    // 1 right, 0 wrong (-1 before the first answer).
    int lastAnswer() const { return m_entry->lastAnswer(); }

private:
    void setMode(int mode, bool store);
    void applyMode();
    void fill();
    void showDone();
    void check();
    void followUp(bool right);

    WordCard* m_card;
    AnswerEntry* m_entry;
    int m_mode = 1;
};

} // namespace lb
