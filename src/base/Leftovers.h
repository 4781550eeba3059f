#pragma once

#include <QString>
#include <QStringList>

namespace lb {

// What killed runs leave behind, put right at the next start of the program: a data install interrupted after
// its switch is finished, staging folders that no running build holds are removed, and the temporary files of
// interrupted writes (AtomicFile's "*.lingobird-XXXXXX.part") are removed from the program folder, its data
// folder and the given folders (the backup folder, the folder a linked settings file lives in). Nothing is
// followed out of those folders and nothing else is touched. Returns what was removed or finished, for tests.
QStringList cleanLeftovers(const QString& programFolder, const QStringList& moreFolders = {});

} // namespace lb
