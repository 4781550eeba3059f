#pragma once

#include "shell/StudyFrame.h"
#include "storage/Result.h"
#include "storage/SessionLoader.h"
#include "storage/SessionStore.h"
#include "storage/SessionTables.h"

#include <QString>

namespace lb {

class SessionCursor;

// Loading a lesson into a frame's session table, the way every study frame does it from its `Timer1`,
// and saving and restoring the word frames' unfinished sessions. The frame's cursor is held while the
// table is rebuilt, so its grid and its row-change handler see one change, when the table is complete.
namespace lessonload {

struct Loaded {
    int rows = 0;
    // What the learner should be told (the installation's key missing, a damaged book file, texts that
    // could not be deciphered and show blank); empty when the lesson loaded whole, and when there is no book
    // connection (OpenBookDatabase already said so).
    QString problem;
};

// Loads the lesson of the library's book connection into `table` of "MEMORY" (texts deciphered, clips
// copied, in study order) and reopens the cursor on it at the first row. When the lesson cannot be
// loaded the table is left empty, so the frame shows an empty lesson rather than the previous one.
Loaded loadLesson(SessionCursor& cursor, StudyFrame::Library library, const QString& lesson,
                  SessionTable table, bool randomOrder);

// Replaces "WordTemp" by the saved unfinished session (UnFinishedWord1 or UnFinishedWord2 of
// "UnFinishedDB") and reopens the cursor on it. False, and "WordTemp" as it was, when there is none.
bool restoreWordSession(SessionCursor& cursor, const QString& savedTable);
// Copies "WordTemp" over the saved session; nothing happens when no lesson was loaded. False on a failure.
bool saveWordSession(const QString& savedTable);

// The study order's random draws (tests fix them); an empty source goes back to the program's.
void setRandomSource(RandomSource source);

} // namespace lessonload

} // namespace lb
