#include "storage/UserDatabase.h"

#include "base/AtomicFile.h"
#include "storage/CourseSchema.h"
#include "storage/Database.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

namespace lb {

namespace {

// The tables and columns of the user file, read from the program's own definition of it (a new, empty user
// file in memory), so the two never disagree.
const std::map<QString, QStringList>& userTables() {
    static const std::map<QString, QStringList> tables = [] {
        std::map<QString, QStringList> result;
        Database db(QStringLiteral("user file layout"));
        if (!db.openMemory() || !createCourseTables(db, CourseFile::UserFile)) {
            return result;
        }
        Statement names = db.prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
        while (names.next()) {
            const QString table = names.text(0);
            result[table] = db.columnNames(table).valueOr({});
        }
        return result;
    }();
    return tables;
}

bool isRegularFile(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

Status checkUserDatabase(const QString& path) {
    if (!isRegularFile(path)) {
        return Status::failure(QStringLiteral("%1 is not a regular file").arg(path));
    }
    Database db(QStringLiteral("User_Data"));
    if (Status opened = db.open(path, OpenMode::ReadOnly); !opened) {
        return opened;
    }
    Statement check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    if (!check.next() || check.text(0) != QLatin1String("ok")) {
        return Status::failure(check.failed() ? check.error()
                                              : QStringLiteral("the database %1 is damaged: %2").arg(path, check.text(0)));
    }
    check = Statement();
    if (userTables().empty()) {
        return Status::failure(QStringLiteral("cannot build the layout of the user file"));
    }
    for (const auto& [table, needed] : userTables()) {
        const Result<QStringList> columns = db.columnNames(table);
        if (!columns) {
            return Status::failure(QStringLiteral("%1 has no table %2").arg(path, table));
        }
        for (const QString& column : needed) {
            if (!columns->contains(column, Qt::CaseInsensitive)) {
                return Status::failure(QStringLiteral("table %1 of %2 has no column %3").arg(table, path, column));
            }
        }
    }
    return Status::success();
}

Status restoreUserDatabase(const QString& backup, const QString& userFile, const QString& keepOldAs) {
    // O_NONBLOCK: a pipe must not make the restore wait for a writer; it is refused by its type.
    const int source = ::open(QFile::encodeName(backup).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (source < 0) {
        return Status::failure(QStringLiteral("cannot read %1: %2").arg(backup, QString::fromLocal8Bit(std::strerror(errno))));
    }
    QFile in;
    struct stat st {};
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode) ||
        !in.open(source, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(source);
        return Status::failure(QStringLiteral("%1 is not a regular file").arg(backup));
    }

    AtomicFile copy(userFile);
    if (!copy.open()) {
        return Status::failure(copy.errorString());
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() || !copy.write(block)) {
            return Status::failure(block.isEmpty() ? in.errorString() : copy.errorString());
        }
    }
    if (Status sound = checkUserDatabase(copy.tempPath()); !sound) {
        return sound;
    }
    // A journal beside the old library is an edit a kill interrupted: SQLite rolls it back into the old file
    // when the file is next opened. Let it do that now, before the old file is kept, and remove what is left,
    // or it would later be rolled into the restored file and damage it.
    const QStringList companions{copy.finalPath() + QStringLiteral("-journal"),
                                 copy.finalPath() + QStringLiteral("-wal"), copy.finalPath() + QStringLiteral("-shm")};
    if (QFileInfo::exists(companions[0]) || QFileInfo::exists(companions[1])) {
        Database old(QStringLiteral("User_Data"));
        old.open(copy.finalPath(), OpenMode::ReadWrite);
    }
    if (!keepOldAs.isEmpty() && QFileInfo(copy.finalPath()).isFile()) {
        QString error;
        if (!copyFileAtomically(copy.finalPath(), keepOldAs, &error)) {
            return Status::failure(QStringLiteral("cannot keep the library being replaced: %1").arg(error));
        }
    }
    for (const QString& companion : companions) {
        QFile::remove(companion);
    }
    if (!copy.commit()) {
        return Status::failure(copy.errorString());
    }
    return Status::success();
}

} // namespace lb
