#include "storage/Database.h"

#include "storage/SqlName.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace lb {

namespace {

constexpr char kSqliteHeader[] = "SQLite format 3"; // followed by a zero byte: 16 bytes in all

// Refuses, before SQLite opens it, a file that exists but is not a SQLite database. An empty file is a
// database only where the program may create one.
Status checkHeader(const QString& path, OpenMode mode) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Status::failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    const QByteArray head = file.read(16);
    if (head.isEmpty() && mode == OpenMode::ReadWriteCreate) {
        return Status::success();
    }
    if (head != QByteArray(kSqliteHeader, 16)) {
        return Status::failure(QStringLiteral("%1 is not a database file").arg(path));
    }
    return Status::success();
}

QString messageOf(sqlite3* db, int rc) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

} // namespace

Database::Database(QString name) : m_name(std::move(name)) {}

Database::Database(Database&& other) noexcept
    : m_name(std::move(other.m_name)), m_path(std::move(other.m_path)), m_mode(other.m_mode),
      m_memory(other.m_memory), m_busyTimeoutMs(other.m_busyTimeoutMs),
      m_db(std::exchange(other.m_db, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        m_name = std::move(other.m_name);
        m_path = std::move(other.m_path);
        m_mode = other.m_mode;
        m_memory = other.m_memory;
        m_busyTimeoutMs = other.m_busyTimeoutMs;
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

Database::~Database() {
    close();
}

QString Database::describe() const {
    if (m_memory) {
        return QStringLiteral("\"%1\" (memory)").arg(m_name);
    }
    return QStringLiteral("\"%1\" (%2)").arg(m_name, m_path);
}

Status Database::open(const QString& path, OpenMode mode, int busyTimeoutMs) {
    close();
    m_path = path;
    m_mode = mode;
    m_memory = false;
    m_busyTimeoutMs = busyTimeoutMs;
    const auto fail = [&](const QString& why) {
        return Status::failure(QStringLiteral("cannot open database %1: %2").arg(describe(), why));
    };
    if (path.isEmpty()) {
        return fail(QStringLiteral("no file name"));
    }

    const QFileInfo info(path);
    const bool existed = info.exists();
    if (existed) {
        if (!info.isFile()) {
            return fail(QStringLiteral("not a file"));
        }
        if (Status header = checkHeader(path, mode); !header) {
            return fail(header.error());
        }
    } else if (mode != OpenMode::ReadWriteCreate) {
        return fail(QStringLiteral("the file does not exist"));
    }

    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, busyTimeoutMs);
        sqlite3_extended_result_codes(db, 1);
        // SQLite reads the file lazily: read the schema now, so a damaged or locked file fails here.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const QString why = messageOf(db, rc);
        sqlite3_close_v2(db);
        if (!existed && QFileInfo(path).exists() && QFileInfo(path).size() == 0) {
            QFile::remove(path); // do not leave an empty file behind a failed create
        }
        return fail(why);
    }
    m_db = db;
    return Status::success();
}

Status Database::openMemory() {
    close();
    m_path.clear();
    m_memory = true;
    m_mode = OpenMode::ReadWriteCreate;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = messageOf(db, rc);
        sqlite3_close_v2(db);
        return Status::failure(QStringLiteral("cannot open database %1: %2").arg(describe(), why));
    }
    m_db = db;
    // The in-memory tables are never written anywhere: freed pages need not be overwritten (the system's
    // SQLite overwrites them by default, which makes replacing a lesson of 20 MB of clips cost a 20 MB fill).
    sqlite3_exec(m_db, "PRAGMA secure_delete=OFF", nullptr, nullptr, nullptr);
    return Status::success();
}

void Database::close() {
    if (m_db) {
        // close_v2 frees the connection once the last statement of it is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

Result<Database> Database::openReadOnlyLike() const {
    if (m_memory) {
        return Result<Database>::failure(
            QStringLiteral("database %1 lives in memory and cannot be opened again").arg(describe()));
    }
    Database other(m_name);
    if (Status opened = other.open(m_path, OpenMode::ReadOnly, m_busyTimeoutMs); !opened) {
        return opened;
    }
    return other;
}

Statement Database::prepare(const QString& sql) const {
    if (!m_db) {
        return Statement(nullptr, QStringLiteral("database %1 is not open").arg(describe()));
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Statement(nullptr, QStringLiteral("%1 in database %2").arg(messageOf(m_db, rc), describe()));
    }
    return Statement(stmt, QString());
}

Status Database::exec(const QString& sql) const {
    if (!m_db) {
        return Status::failure(QStringLiteral("database %1 is not open").arg(describe()));
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        QString why = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return Status::failure(QStringLiteral("%1 in database %2").arg(why, describe()));
    }
    return Status::success();
}

Result<bool> Database::tableExists(const QString& table) const {
    Statement q = prepare(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=:name COLLATE NOCASE"));
    q.bind(":name", table);
    const bool found = q.next();
    if (q.failed()) {
        return Result<bool>::failure(q.error());
    }
    return found;
}

Status Database::dropTable(const QString& table) const {
    if (!isPlainIdentifier(table)) {
        return Status::failure(QStringLiteral("invalid table name: %1").arg(table));
    }
    return exec(QStringLiteral("DROP TABLE IF EXISTS ") + quotedIdentifier(table));
}

Result<QStringList> Database::columnNames(const QString& table) const {
    Statement q = prepare(QStringLiteral("SELECT name FROM pragma_table_info(:table)"));
    q.bind(":table", table);
    QStringList names;
    while (q.next()) {
        names << q.text(0);
    }
    if (q.failed()) {
        return Result<QStringList>::failure(q.error());
    }
    if (names.isEmpty()) {
        return Result<QStringList>::failure(
            QStringLiteral("no table %1 in database %2").arg(table, describe()));
    }
    return names;
}

qint64 Database::lastInsertId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

qint64 Database::changes() const {
    return m_db ? sqlite3_changes64(m_db) : 0;
}

bool Database::inTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

Transaction::Transaction(const Database& db) : m_db(db) {
    m_status = m_db.exec(QStringLiteral("SAVEPOINT lb_tx"));
    m_active = m_status.ok();
}

Transaction::~Transaction() {
    rollback();
}

Status Transaction::commit() {
    if (!m_active) {
        return m_status.ok() ? Status::failure(QStringLiteral("no transaction")) : m_status;
    }
    Status released = m_db.exec(QStringLiteral("RELEASE lb_tx"));
    if (released) {
        m_active = false;
    }
    return released;
}

void Transaction::rollback() {
    if (m_active) {
        m_db.exec(QStringLiteral("ROLLBACK TO lb_tx"));
        m_db.exec(QStringLiteral("RELEASE lb_tx"));
        m_active = false;
    }
}

namespace {

// A declared column type as SQLite keeps it: words of letters, digits and "_", maybe followed by one or two
// numbers in parentheses ("TEXT", "WideString(200)", "NUMERIC(10, 2)"). Anything else is refused rather
// than written into SQL text.
bool isPlainColumnType(const QString& type) {
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*( [A-Za-z_][A-Za-z0-9_]*)*( ?\\( ?[+-]?[0-9]{1,9} ?(, ?[+-]?[0-9]{1,9} ?)?\\))?$"));
    return type.isEmpty() || (type.size() <= 100 && pattern.match(type).hasMatch());
}

struct CopyPlan {
    QString columns;            // "(...)": the column list of the CREATE TABLE text
    bool autoIncrement = false; // the automatic ID keeps a counter
};

struct ColumnDefinition {
    QString name;
    QString type;
    int primaryKey = 0; // position in the primary key, 0 when not part of it
};

// The CREATE TABLE text of a copy, written from the source's column list (names, declared types, the
// primary key). The source's own stored CREATE text is never run: in a file from outside it could hold
// anything after the table (an ATTACH, another table in another file).
Result<CopyPlan> columnsOfCopy(const Database& from, const QString& table) {
    Statement kind = from.prepare(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=:name COLLATE NOCASE"));
    kind.bind(":name", table);
    if (!kind.next()) {
        return Result<CopyPlan>::failure(
            kind.failed() ? kind.error() : QStringLiteral("no table %1 in database %2").arg(table, from.describe()));
    }
    const QString storedSql = kind.text(0);
    kind.reset();
    // Only an ordinary table is copied, never a virtual one (its module would run).
    if (!storedSql.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)) {
        return Result<CopyPlan>::failure(QStringLiteral("table %1 of database %2 is not an ordinary table")
                                            .arg(table, from.describe()));
    }

    Statement info = from.prepare(QStringLiteral("SELECT name, type, pk, hidden FROM pragma_table_xinfo(:table)"));
    info.bind(":table", table);
    std::vector<ColumnDefinition> columns;
    int keyColumns = 0;
    while (info.next()) {
        ColumnDefinition column{info.text(0), info.text(1), int(info.integer(2))};
        if (info.integer(3) != 0) {
            return Result<CopyPlan>::failure(QStringLiteral("table %1 of database %2 has a generated column")
                                                .arg(table, from.describe()));
        }
        if (!isPlainIdentifier(column.name) || !isPlainColumnType(column.type)) {
            return Result<CopyPlan>::failure(
                QStringLiteral("table %1 of database %2 has a column the program does not know how to copy")
                    .arg(table, from.describe()));
        }
        keyColumns += column.primaryKey > 0 ? 1 : 0;
        columns.push_back(std::move(column));
    }
    if (info.failed() || columns.empty()) {
        return Result<CopyPlan>::failure(info.failed() ? info.error()
                                                      : QStringLiteral("cannot read the columns of table %1").arg(table));
    }
    // The automatic ID: an INTEGER primary key of its own, with the counter when the source keeps one.
    const bool autoIncrement = storedSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    QStringList parts;
    QStringList key;
    for (const ColumnDefinition& column : columns) {
        QString part = quotedIdentifier(column.name);
        if (!column.type.isEmpty()) {
            part += u' ' + column.type;
        }
        if (column.primaryKey > 0 && keyColumns == 1 && column.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
            part += autoIncrement ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QStringLiteral(" PRIMARY KEY");
        } else if (column.primaryKey > 0) {
            key << quotedIdentifier(column.name);
        }
        parts << part;
    }
    if (!key.isEmpty()) {
        parts << QStringLiteral("PRIMARY KEY(") + key.join(u',') + u')';
    }
    bool counted = false;
    for (const ColumnDefinition& column : columns) {
        counted = counted || (column.primaryKey > 0 && keyColumns == 1 &&
                              column.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
    }
    return CopyPlan{u'(' + parts.join(QStringLiteral(", ")) + u')', autoIncrement && counted};
}

} // namespace

Status copyTable(const Database& from, const QString& table, const Database& to, const QString& newName) {
    if (!isPlainIdentifier(table) || !isPlainIdentifier(newName)) {
        return Status::failure(QStringLiteral("invalid table name: %1 / %2").arg(table, newName));
    }
    const Result<CopyPlan> plan = columnsOfCopy(from, table);
    if (!plan) {
        return plan.status();
    }

    Result<bool> exists = to.tableExists(newName);
    if (!exists) {
        return exists.status();
    }
    if (*exists) {
        return Status::failure(
            QStringLiteral("table %1 already exists in database %2").arg(newName, to.describe()));
    }

    Transaction tx(to);
    if (!tx.isActive()) {
        return tx.status();
    }
    // One statement, prepared alone: nothing but this CREATE TABLE can run.
    Statement create = to.prepare(QStringLiteral("CREATE TABLE ") + quotedIdentifier(newName) + plan->columns);
    if (!create.isValid() || !create.exec()) {
        return Status::failure(create.error());
    }
    create = Statement();

    Statement rows = from.prepare(QStringLiteral("SELECT * FROM ") + quotedIdentifier(table));
    const int columnCount = rows.columnCount();
    QString placeholders;
    for (int i = 1; i <= columnCount; ++i) {
        placeholders += (i > 1 ? QStringLiteral(",?") : QStringLiteral("?")) + QString::number(i);
    }
    Statement insert =
        to.prepare(QStringLiteral("INSERT INTO %1 VALUES(%2)").arg(quotedIdentifier(newName), placeholders));
    if (!rows.isValid() || !insert.isValid()) {
        return Status::failure(rows.isValid() ? insert.error() : rows.error());
    }
    while (rows.next()) {
        for (int i = 0; i < columnCount; ++i) {
            sqlite3_bind_value(insert.handle(), i + 1, sqlite3_column_value(rows.handle(), i));
        }
        if (!insert.exec()) {
            return Status::failure(insert.error());
        }
    }
    if (rows.failed()) {
        return Status::failure(rows.error());
    }

    // Keep the counter, so a row appended to the copy gets the ID it would have got in the original.
    Result<bool> counted = from.tableExists(QStringLiteral("sqlite_sequence"));
    if (plan->autoIncrement && counted && *counted) {
        Statement seq =
            from.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=:name COLLATE NOCASE"));
        seq.bind(":name", table);
        if (seq.next()) {
            const qint64 counter = seq.integer(0);
            seq.reset();
            Statement drop = to.prepare(QStringLiteral("DELETE FROM sqlite_sequence WHERE name=:name"));
            drop.bind(":name", newName);
            Statement put =
                to.prepare(QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES(:name, :seq)"));
            put.bind(":name", newName).bind(":seq", counter);
            if (!drop.exec() || !put.exec()) {
                return Status::failure(drop.failed() ? drop.error() : put.error());
            }
        }
    }
    return tx.commit();
}

} // namespace lb
