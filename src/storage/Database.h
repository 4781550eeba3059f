#pragma once

#include "storage/Result.h"
#include "storage/Statement.h"

#include <QString>
#include <QStringList>

struct sqlite3;

namespace lb {

// How a database file is opened.
//  ReadOnly        a delivered course file: never written.
//  ReadWrite       an existing file the program writes (the learner's library): it must already exist.
//  ReadWriteCreate a file the program owns (the unfinished-session file): created when missing.
// Only ReadWriteCreate ever creates a file. Before SQLite sees an existing file, its header is checked, so a
// file that is not a SQLite database is refused without being touched.
enum class OpenMode { ReadOnly, ReadWrite, ReadWriteCreate };

// One connection to one SQLite database (a file, or memory), under a name such as "Word_Data".
// A connection belongs to one thread at a time: a worker thread opens its own (see openReadOnlyLike()).
class Database {
public:
    static constexpr int kDefaultBusyTimeoutMs = 2000;

    explicit Database(QString name = {});
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    ~Database();

    // Opens the file. A failed open leaves the connection closed and the file as it was; the text names
    // the database and the file. busyTimeoutMs is how long a call waits for another connection's lock.
    Status open(const QString& path, OpenMode mode, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    // A private in-memory database, kept until close().
    Status openMemory();
    void close();

    bool isOpen() const { return m_db != nullptr; }
    bool isMemory() const { return m_memory; }
    const QString& name() const { return m_name; }
    const QString& path() const { return m_path; }
    OpenMode mode() const { return m_mode; }

    // A new read-only connection to the same file, for a worker thread (it then belongs to that thread).
    Result<Database> openReadOnlyLike() const;

    Statement prepare(const QString& sql) const;
    // Runs one or more statements of the program's own SQL text (never text built from outside values).
    Status exec(const QString& sql) const;

    // Table names are compared without regard to case, as the program has always done.
    Result<bool> tableExists(const QString& table) const;
    // Drops the table when it exists; a missing table is no error.
    Status dropTable(const QString& table) const;
    // The table's column names in order; a failure when the table does not exist.
    Result<QStringList> columnNames(const QString& table) const;

    qint64 lastInsertId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE of this connection.
    qint64 changes() const;
    bool inTransaction() const;
    sqlite3* handle() const { return m_db; }

    // "the connection's name (path)" for messages.
    QString describe() const;

private:
    QString m_name;
    QString m_path;
    OpenMode m_mode = OpenMode::ReadOnly;
    bool m_memory = false;
    int m_busyTimeoutMs = kDefaultBusyTimeoutMs;
    sqlite3* m_db = nullptr;
};

// A transaction (a SQLite savepoint, so transactions may nest). It is rolled back unless commit() is called.
class Transaction {
public:
    explicit Transaction(const Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // False when the transaction could not start (error() says why).
    bool isActive() const { return m_active; }
    const Status& status() const { return m_status; }
    Status commit();
    void rollback();

private:
    const Database& m_db;
    bool m_active = false;
    Status m_status;
};

// Copies a table with all its rows into another database (or the same one) under a new name, keeping its
// column types, its automatic ID values and its automatic-ID counter. Fails when the target name exists.
// The copy happens in one transaction of the target: it is there completely or not at all.
Status copyTable(const Database& from, const QString& table, const Database& to, const QString& newName);

} // namespace lb
