#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace lb {

// "备份" and "恢复": a backup is a byte copy of the learner's own database "data\u_Data.dat"; a restore copies
// a chosen backup back over it. Neither ever leaves the learner without a library or without a backup:
// copies go to a temporary file first and are renamed into place only when complete, so an old backup is
// replaced only by that rename (never deleted first); a restore accepts only a sound user database (checked
// as copied, before anything is replaced) and keeps the library it replaces as "u_Data.dat.bak" in the backup
// folder, so the learner can go back.
class BackupRestore {
public:
    // The folder the dialogs start in: SystemSet/BackupPath, or the learner's "Backup" folder.
    static QString backupFolder();
    static QString suggestedName(QDate date);
    // A name in the same folder that is free: "name (2).dat", "name (3).dat", ...
    static QString freeName(const QString& path);
    // Where a restore keeps the library it replaces: "u_Data.dat.bak" in the backup folder.
    static QString replacedLibraryPath();

    // The two commands (dialogs through the dialogs service). Before either, the caller returns to the
    // first page so no frame uses the file; releaseUserDatabase is called before the file is replaced.
    static void backup(QDate today);
    static void restore(const std::function<void()>& releaseUserDatabase);
};

} // namespace lb
