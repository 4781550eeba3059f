/*
 * Works out the progress values to store when the review frame is left or a load resumes, and
 * writes them to their section.
 */
#include "words/review/ReviewProgress.h"

namespace lb::reviewprogress {

wordprogress::Keys onLeaving(int page, int rowsLeft, int questionsLeft) {
    wordprogress::Keys keys;
    if (page < Recall || page > Dictation) {
        return keys;
    }
    // Pages count from 0 and modes from 1: finishing Recall stores 0 + 2 = 2, Choice stores 3, and
    // Dictation wraps round to 1.
    if (rowsLeft == 0) {
        // Finished: the next mode is remembered, but the next start opens "回想记忆".
        keys.unfinishedMode = page == Dictation ? 1 : page + 2;
        keys.finishProgress = 0;
        keys.wordsLeft = 0;
        return keys;
    }
    // Unfinished, the same page is kept, so Choice stores 1 + 1 = 2.
    keys.unfinishedMode = page + 1;
    keys.finishProgress = 1;
    keys.wordsLeft = page == Choice ? questionsLeft : rowsLeft;
    keys.saveTable = true;
    return keys;
}

std::optional<QString> resumeQuestion(int page, int wordsLeft) {
    if (page == Choice && wordsLeft <= 4) {
        return std::nullopt;
    }
    return wordprogress::wordsLeftQuestion(wordsLeft);
}

wordprogress::Keys afterResumeQuestion() {
    wordprogress::Keys keys;
    keys.unfinishedMode = 1;
    keys.finishProgress = 0;
    keys.wordsLeft = 0;
    return keys;
}

void write(IniFile& ini, const wordprogress::Keys& keys) {
    wordprogress::write(ini, keys, Section);
}

} // namespace lb::reviewprogress
