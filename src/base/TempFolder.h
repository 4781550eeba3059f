#pragma once

#include "base/SafeRemove.h"

#include <QString>

namespace lb {

// Empties the program's working folder "Temp" at start: every file below it is deleted; subfolders are
// emptied the same way but stay. The first file that cannot be deleted ends the clean-up (quietly: a
// left-over working file is harmless). A missing folder is fine.
//
// The clean-up never leaves "Temp": links inside it are removed as links, and when "Temp" itself is a
// symbolic link (to the system's temporary folder, to a home folder) only the link is removed, so the
// program's working files land in a folder of its own again.
struct TempCleanResult {
    int removed = 0;
    bool complete = true; // false when a file could not be deleted
};

TempCleanResult emptyFolder(const QString& folder, const FileRemover& remove = {});

// The "Temp" folder beside the program.
TempCleanResult emptyProgramTempFolder();

} // namespace lb
