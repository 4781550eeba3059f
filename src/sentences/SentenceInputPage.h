#pragma once

#include "shell/framekit/AnswerEntry.h"

#include <QWidget>

class QButtonGroup;
class QLabel;

namespace lb {

class LessonStudy;

// Page 1, "输入练习": the learner hears the head sentence of `TextTemp` and types it; Enter checks the
// answer against `JuZi` exactly (case and every character count, surrounding spaces do not). The right or
// wrong mark shows with its sound ("Sound_TS" of "System"), then both texts; 1.5 s after a right answer
// the sentence leaves the queue, 3.5 s after a wrong one it goes to the back. The pass ends with a message
// when the last sentence is answered. Three modes ("TXie_Learn_Mode"): 1 "对照练习" sentence and
// translation shown, 2 "对位练习" the translation and the masked sentence, 3 "听写练习" nothing until the
// answer is checked.
class SentenceInputPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int RightFollowUpMs = AnswerEntry::RightFollowUpMs;
    static constexpr int WrongFollowUpMs = AnswerEntry::WrongFollowUpMs;
    static constexpr int CompletionHintDelayMs = 500;
    static inline const QString ModeKey = QStringLiteral("TXie_Learn_Mode");

    SentenceInputPage(LessonStudy& study, QWidget* parent);

    // A page button was pressed, or the lesson reloads: clear the labels, the mark and the answer box, and
    // drop an answer's pending step.
    void clearDisplay();
    // The page became the shown one: its mode button from "TXie_Learn_Mode".
    void enter();
    // The lesson was loaded: the head sentence, the counters, the mode, the focus, its clip.
    void showLoaded();
    // The head of the queue became another row (not while loading or re-queueing).
    void rowChanged();
    // The frame closes.
    void halt();

    int mode() const { return m_mode; }
    // 1 right, 0 wrong (-1 before the first answer of the page).
    int lastAnswer() const { return m_entry->lastAnswer(); }
    // Whether a typed answer is the sentence: the answer trimmed and the sentence compared exactly.
    static bool isRight(const QString& answer, const QString& sentence);

private:
    void chooseMode(int mode);
    void setMode(int mode);
    void fillLabels();
    void applyMode();
    void showAll();
    void showDone();
    void showSentence();
    void check();
    void followUp(bool right);

    LessonStudy& m_study;
    QLabel* m_sentence;
    QLabel* m_translation;
    QLabel* m_done;
    QLabel* m_total;
    AnswerEntry* m_entry;
    QButtonGroup* m_modes;
    int m_mode = 1;
};

} // namespace lb
