#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace lb {

// "备份" and "恢复": a backup is a byte copy of the learner's own database "data\u_Data.dat"; a restore copies
// a chosen backup back over it. Neither ever leaves the learner without a library: copies go to a
// temporary file first and are renamed into place only when complete, and a restore accepts only a file
// that really is a user database.
class BackupRestore {
public:
    // The folder the dialogs start in: SystemSet/BackupPath, or the learner's "Backup" folder.
    static QString backupFolder();
    static QString suggestedName(QDate date);
    // A name in the same folder that is free: "name (2).dat", "name (3).dat", ...
    static QString freeName(const QString& path);
    // True when the file is an SQLite database holding the user tables.
    static bool isUserDatabase(const QString& path, QString* why = nullptr);
    // Copies through a temporary file beside the target; the target is replaced only by a complete copy.
    static bool safeCopy(const QString& from, const QString& to, QString* error = nullptr);

    // The two commands (dialogs through the dialogs service). Before either, the caller returns to the
    // first page so no frame uses the file; releaseUserDatabase is called before the file is replaced.
    static void backup(QDate today);
    static void restore(const std::function<void()>& releaseUserDatabase);
};

} // namespace lb
