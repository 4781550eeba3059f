#pragma once

#include "words/WordProgress.h"

#include <QString>

#include <optional>

namespace lb {

// The progress keys of the word review frame (section "WordReview"): what leaving a page stores, and the
// question a load asks before continuing an unfinished mode. As in the first-memorisation frame the modes
// make a cycle: a mode left with words remaining reopens at the next start and offers to continue with
// them; a mode left finished stores the next mode's number with "FinishProgress" 0, so the next start
// opens "回想记忆".
namespace reviewprogress {

inline const QString Section = QStringLiteral("WordReview");
inline const QString SavedTable = QStringLiteral("UnFinishedWord2");
// The listen-and-choose page's question queue, saved with the table.
inline const QString QueueFile = QStringLiteral("data\\WZStrList.dat");

enum Page { Recall = 0, Choice = 1, Dictation = 2 };

// Leaving the frame while page `page` (0..2) shows, with `rowsLeft` rows in `WordTemp` and `questionsLeft`
// questions in the listen-and-choose queue. On the listen-and-choose page the table keeps all its words (the
// queue says which are still to be asked), so the words left are the queue's.
wordprogress::Keys onLeaving(int page, int rowsLeft, int questionsLeft);

// The question a load asks before continuing the unfinished mode shown on `page`, or nothing when it goes
// on afresh without asking (the listen-and-choose page with 4 questions or fewer left).
std::optional<QString> resumeQuestion(int page, int wordsLeft);
// What a load stores after the question (or in its place), whatever the answer.
wordprogress::Keys afterResumeQuestion();

void write(IniFile& ini, const wordprogress::Keys& keys);

} // namespace reviewprogress

} // namespace lb
