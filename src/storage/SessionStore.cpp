/*
 * Saves the word session by copying WordTemp into another database under one of two allowed names,
 * and restores it by copying it back. Both directions check the name first and end in
 * replaceTable, which swaps the table within one transaction of the receiving database; restoring
 * also compares the columns before WordTemp is touched. Lists of row numbers are kept separately,
 * as plain text files with one number on each line.
 */
#include "storage/SessionStore.h"

#include "storage/Schema.h"
#include "storage/SessionTables.h"

#include "base/AtomicFile.h"

#include <QFile>

namespace lb {

namespace {

const QString kWordTemp = QStringLiteral("WordTemp");

// The target of a save is dropped before it is filled, so only these two names may pass; any other
// table of that database stays out of reach. Case is ignored, as SQLite does for table names.
bool isSavedTableName(const QString& name) {
    return name.compare(schema::UnFinishedWord1, Qt::CaseInsensitive) == 0 ||
           name.compare(schema::UnFinishedWord2, Qt::CaseInsensitive) == 0;
}

// Drops `target` in `to` and copies `table` of `from` there under that name, in one transaction of `to`.
Status replaceTable(const Database& from, const QString& table, const Database& to, const QString& target) {
    // Opened on the receiving side only, as `from` is just read. Each early return leaves without
    // a commit, so the old target is not lost when the copy fails.
    Transaction tx(to);
    if (!tx.isActive()) {
        return tx.status();
    }
    if (Status dropped = to.dropTable(target); !dropped) {
        return dropped;
    }
    if (Status copied = copyTable(from, table, to, target); !copied) {
        return copied;
    }
    return tx.commit();
}

// A saved session has exactly the columns of the WordTemp it was saved from; anything else (a file from
// elsewhere, an older layout) would fail later with "no such column" and is refused like an unreadable file.
Status checkSavedColumns(const Database& unfinished, const QString& savedTable) {
    const Result<QStringList> names = unfinished.columnNames(savedTable);
    if (!names) {
        return names.status();
    }
    QStringList expected;
    for (const SessionColumn& column : sessionColumns(SessionTable::WordTemp)) {
        expected << QLatin1String(column.name);
    }
    // Joining the names compares count, order and spelling at once, ignoring case: "id,hanzhi"
    // matches "ID,HanZhi", but "HanZhi,ID" does not.
    if (names->join(u',').compare(expected.join(u','), Qt::CaseInsensitive) != 0) {
        return Status::failure(QStringLiteral("the saved session %1 in database %2 does not have the columns of a "
                                              "word session")
                                   .arg(savedTable, unfinished.describe()));
    }
    return Status::success();
}

} // namespace

Result<SaveOutcome> saveWordSession(const Database& memory, const Database& unfinished,
                                    const QString& savedTable) {
    if (!isSavedTableName(savedTable)) {
        return Result<SaveOutcome>::failure(
            QStringLiteral("invalid saved-session table: %1").arg(savedTable));
    }
    const Result<bool> exists = memory.tableExists(kWordTemp);
    if (!exists) {
        return exists.status();
    }
    // Having no session is an ordinary outcome, not an error, and returning here leaves an earlier
    // saved session as it was.
    if (!*exists) {
        return SaveOutcome::NothingToSave;
    }
    if (Status replaced = replaceTable(memory, kWordTemp, unfinished, savedTable); !replaced) {
        return replaced;
    }
    return SaveOutcome::Saved;
}

Status restoreWordSession(const Database& unfinished, const QString& savedTable, const Database& memory) {
    if (!isSavedTableName(savedTable)) {
        return Status::failure(QStringLiteral("invalid saved-session table: %1").arg(savedTable));
    }
    const Result<bool> exists = unfinished.tableExists(savedTable);
    if (!exists) {
        return exists.status();
    }
    // Unlike in saving, a missing table is a failure here, because the caller asked for a
    // particular session.
    if (!*exists) {
        return Status::failure(
            QStringLiteral("no saved session %1 in database %2").arg(savedTable, unfinished.describe()));
    }
    if (Status columns = checkSavedColumns(unfinished, savedTable); !columns) {
        return columns;
    }
    return replaceTable(unfinished, savedTable, memory, kWordTemp);
}

// The list 3, 12 becomes "3\r\n12\r\n". An empty list gives an empty file, which readRowList turns
// back into an empty list.
Status writeRowList(const QString& path, const std::vector<int>& rows) {
    QByteArray bytes;
    for (const int row : rows) {
        bytes += QByteArray::number(row);
        bytes += "\r\n";
    }
    QString error;
    if (!AtomicFile::writeAll(path, bytes, &error)) {
        return Status::failure(error);
    }
    return Status::success();
}

Result<std::vector<int>> readRowList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<std::vector<int>>::failure(
            QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    std::vector<int> rows;
    int lineNumber = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        ++lineNumber;
        // Trimming takes off the carriage return left by the split, so files with bare line feeds
        // read the same. The empty piece after the final line feed is skipped below.
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        bool ok = false;
        const int row = line.toInt(&ok, 10);
        // Also catches a number too large for an int, such as 3000000000. One bad line refuses the
        // whole file, so no partial list is returned.
        if (!ok) {
            return Result<std::vector<int>>::failure(
                QStringLiteral("%1, line %2: not a row number").arg(path).arg(lineNumber));
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace lb
