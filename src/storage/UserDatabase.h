#pragma once

#include "storage/Result.h"

#include <QString>

namespace lb {

// The learner's own library file ("data\u_Data.dat") as a whole: what a backup must be to be restored.

// Whether the file is a sound user database: a regular file (a pipe or a device is refused without reading
// from it), an SQLite database whose integrity check passes, holding the six user tables (TB_cUnit,
// TB_cLesson, TB_Word, TB_jUnit, TB_jLesson, TB_Sentence) each with every column the program reads.
Status checkUserDatabase(const QString& path);

// Replaces the user file by a copy of `backup`. The copy is made beside the user file and checked there
// (checkUserDatabase) before anything is replaced, so a file that changes after it was chosen is checked as
// it was copied. The library being replaced is first kept as `keepOldAs` (when there is one); only then
// is the copy renamed over it, so a failure at any step leaves the learner's library as it was.
Status restoreUserDatabase(const QString& backup, const QString& userFile, const QString& keepOldAs);

} // namespace lb
