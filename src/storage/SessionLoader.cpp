/*
 * Loads one lesson from a course database into session tables: its rows are read, their texts
 * deciphered, an order worked out, and the rows inserted in that order. Reading ends in a
 * LessonRows, an unchanging block behind a shared pointer, so both ways of writing work from the
 * same memory. writeSessionTables fills one or more tables in a single transaction, while
 * SessionTableWriter fills one staging table in steps and must go through start, write until it
 * returns true, then swapIn. Both build their insert with prepareTarget and bind rows with
 * appendRow, which find values by Field, not by column position.
 */
#include "storage/SessionLoader.h"

#include "storage/Catalogue.h"

#include <QRandomGenerator>

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <memory>

namespace lb {

// The generator lives inside the returned function, so copying the function copies its state, and
// both copies then give the same further draws.
RandomSource randomSource() {
    // A generator of its own, seeded once from the system's: a lesson needs many draws (the rule draws again
    // whenever r is past the shrinking list).
    return [generator = QRandomGenerator(QRandomGenerator::global()->generate())](int n) mutable {
        // An upper bound of zero or less has no valid draw, so it gives 0 without touching the
        // generator.
        return n > 0 ? int(generator.bounded(n)) : 0;
    };
}

// For n = 3 and draws 2, 2, 0, 0: the first takes 3 and leaves 1, 2; the second is past the end
// and is thrown away; then 0 takes 1 and 0 takes 2, giving 3, 1, 2. Draws that are thrown away
// leave the accepted ones uniform over the remaining entries. The cost is about n/k draws when k
// entries are left, so 1 + 1.5 + 3 = 5.5 on average for n = 3.
std::vector<int> studyOrder(int n, bool randomOrder, const RandomSource& random) {
    std::vector<int> list;
    // A negative n would become a huge size_t and make reserve throw, so it is raised to 0; the
    // loop below then adds nothing.
    list.reserve(size_t(std::max(n, 0)));
    for (int i = 1; i <= n; ++i) {
        list.push_back(i);
    }
    // With one row or none there is a single possible order, so no number is drawn.
    if (!randomOrder || n <= 1) {
        return list;
    }
    // The conditional makes a temporary, kept alive by the reference until the function returns. A
    // given source is therefore copied, and state held inside it does not advance in the caller's
    // own object.
    const RandomSource& draw = random ? random : randomSource();
    std::vector<int> result;
    result.reserve(list.size());
    while (!list.empty()) {
        // The bound stays n while the list shrinks. When one entry is left only r = 0 is accepted,
        // so a fixed sequence passed as the source must get to 0 for the loop to end.
        const int r = draw(n);
        if (r >= 0 && size_t(r) < list.size()) {
            result.push_back(list[size_t(r)]);
            list.erase(list.begin() + r);
        }
    }
    return result;
}

namespace {

// What a session column is filled with.
// The deciphered texts come first, then the values copied unchanged, so each kind has a small array in a row.
enum class Field {
    HanZhi,
    JiaMing,
    FlStrDisp,
    CiYi,
    JuZi,
    // Last of the deciphered group: kTextFields and the two slot functions depend on this order,
    // so a new deciphered field belongs before Roman and a new copied one between Roman and Null.
    JuYi, // deciphered (or, for FlStrDisp, chosen)
    Roman,
    Tone,
    CiXing,
    SoundLb,
    SoundChi,
    Lesson,
    Unit,
    Book, // copied
    Null,
    GdFlag
};
// Roman is the first copied field, so its number is also the count of text fields: 6. The copied
// ones run from 6 up to Null at 14, which makes 8 value slots.
constexpr int kTextFields = int(Field::Roman);
constexpr int kValueFields = int(Field::Null) - int(Field::Roman);
constexpr size_t textSlot(Field f) {
    return size_t(f);
}
// Only for fields from Roman to Book. SoundLb is 9, so it lands in slot 9 - 6 = 3; Null and GdFlag
// have no slot and must not be passed.
constexpr size_t valueSlot(Field f) {
    return size_t(int(f) - int(Field::Roman));
}

// Lets a unique_ptr own a value made by sqlite3_value_dup, which has to be released with
// sqlite3_value_free.
struct ValueFree {
    void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using Value = std::unique_ptr<sqlite3_value, ValueFree>;

// A deciphered text: null stays null; a text that cannot be deciphered is empty.
struct Text {
    // Separate from an empty utf8, because the two are bound differently: a stored null goes on as
    // null, an undecipherable text as an empty string.
    bool null = true;
    QByteArray utf8;
};

// One source row, read once: the deciphered texts and copies of the values that are copied unchanged.
struct SourceRow {
    // Slots that a library does not fill keep their defaults, a null text or an empty pointer. The
    // owning pointers also make a row movable but not copyable.
    std::array<Text, kTextFields> texts;
    std::array<Value, kValueFields> values;
};

// How one source column is read. The page counts only when enciphered is true; for a copied column
// it is never looked at.
struct SourceColumn {
    Field field;
    const char* name;
    bool enciphered;
    CodePage page;
};

// FlStrDisp is missing here because it is not a source column: readLessonRows derives it from
// HanZhi and JiaMing.
constexpr SourceColumn kWordColumns[] = {
    {Field::HanZhi, "HanZhi", true, CodePage::Japanese932},
    {Field::JiaMing, "JiaMing", true, CodePage::Japanese932},
    {Field::Roman, "Roman", false, CodePage::Japanese932},
    {Field::Tone, "Tone", false, CodePage::Japanese932},
    {Field::CiXing, "CiXing", false, CodePage::Japanese932},
    {Field::CiYi, "CiYi", true, CodePage::Chinese936},
    {Field::SoundLb, "Sound_Lb", false, CodePage::Japanese932},
    {Field::SoundChi, "Sound_Chi", false, CodePage::Japanese932},
    {Field::Lesson, "Lesson", false, CodePage::Japanese932},
    {Field::Unit, "Unit", false, CodePage::Japanese932},
    {Field::Book, "Book", false, CodePage::Japanese932},
};

constexpr SourceColumn kSentenceColumns[] = {
    {Field::JuZi, "JuZi", true, CodePage::Japanese932},
    {Field::JuYi, "JuYi", true, CodePage::Chinese936},
    {Field::SoundLb, "Sound_Lb", false, CodePage::Japanese932},
    {Field::SoundChi, "Sound_Chi", false, CodePage::Japanese932},
    {Field::Lesson, "Lesson", false, CodePage::Japanese932},
};

// The field a session column takes from a row of the given library; columns of the other library stay null.
Field fieldOf(const char* column, Library library) {
    struct Entry {
        const char* name;
        Field field;
        bool word;
        bool sentence;
    };
    static constexpr Entry kFields[] = {
        {"HanZhi", Field::HanZhi, true, false},       {"JiaMing", Field::JiaMing, true, false},
        {"FlStrDisp", Field::FlStrDisp, true, false}, {"Roman", Field::Roman, true, false},
        {"Tone", Field::Tone, true, false},           {"CiXing", Field::CiXing, true, false},
        {"CiYi", Field::CiYi, true, false},           {"JuZi", Field::JuZi, false, true},
        {"JuYi", Field::JuYi, false, true},           {"Sound_Lb", Field::SoundLb, true, true},
        {"Sound_Chi", Field::SoundChi, true, true},   {"Lesson", Field::Lesson, true, true},
        {"Unit", Field::Unit, true, false},           {"Book", Field::Book, true, false},
        {"GD_Flag", Field::GdFlag, true, false},
    };
    for (const Entry& e : kFields) {
        if (qstrcmp(e.name, column) == 0) {
            return (library == Library::Word ? e.word : e.sentence) ? e.field : Field::Null;
        }
    }
    return Field::Null; // ID is automatic, SoundCode stays null
}

// Sentences fit TextTemp and WordTextTemp; words fit every table but TextTemp. WordTextTemp is
// thus the one table open to both.
bool accepts(Library library, SessionTable table) {
    if (library == Library::Sentence) {
        return table == SessionTable::TextTemp || table == SessionTable::WordTextTemp;
    }
    return table != SessionTable::TextTemp;
}

// Callers run this before a session table is dropped or created, so a wrong pairing leaves the
// present tables alone. It stops at the first table that does not fit, and an empty list is an
// error too.
Status checkTargets(Library library, std::initializer_list<SessionTable> targets) {
    if (targets.size() == 0) {
        return Status::failure(QStringLiteral("no session table to load"));
    }
    for (SessionTable t : targets) {
        if (!accepts(library, t)) {
            return Status::failure(QStringLiteral("%1 cannot hold rows of %2")
                                       .arg(sessionTableName(t), library == Library::Word ? QStringLiteral("TB_Word")
                                                                                          : QStringLiteral("TB_Sentence")));
        }
    }
    return Status::success();
}

// One target table: its insert statement and the field of every bound column.
struct Target {
    // Entry i of fields belongs to parameter ?i+1 of this statement; the two are built together
    // and must stay in step.
    Statement insert;
    std::vector<Field> fields;
};

// The rows outlive the insert statements, so the texts are bound without a copy.
void bindText(sqlite3_stmt* insert, int index, const Text& text) {
    if (text.null) {
        sqlite3_bind_null(insert, index);
    } else {
        sqlite3_bind_text(insert, index, text.utf8.constData(), int(text.utf8.size()), SQLITE_STATIC);
    }
}

} // namespace

// Filled by readLessonRows and afterwards reached only through a pointer to const. The rows stay
// in the order they were read; order holds 1-based positions into them, so order 3, 1, 2 writes
// rows[2] first.
struct LessonRows::Rows {
    Library library = Library::Word;
    std::vector<SourceRow> rows;
    std::vector<int> order;
    int undeciphered = 0;
};

LessonRows::LessonRows() = default;
LessonRows::LessonRows(std::shared_ptr<const Rows> rows) : m_rows(std::move(rows)) {}
LessonRows::~LessonRows() = default;
LessonRows::LessonRows(const LessonRows&) = default;
LessonRows& LessonRows::operator=(const LessonRows&) = default;
LessonRows::LessonRows(LessonRows&&) noexcept = default;
LessonRows& LessonRows::operator=(LessonRows&&) noexcept = default;
// A default-made object has no rows block and reports 0, as does a lesson that was read and found
// empty. The writing functions tell them apart: they refuse the first and make an empty table for
// the second.
int LessonRows::size() const { return m_rows ? int(m_rows->rows.size()) : 0; }
int LessonRows::undeciphered() const { return m_rows ? m_rows->undeciphered : 0; }

Result<LessonRows> readLessonRows(Library library, const Database& source, const QString& lesson,
                                  const TextCipher& cipher, const StudyOrderOption& option) {
    const std::span<const SourceColumn> columns = library == Library::Word
                                                      ? std::span<const SourceColumn>(kWordColumns)
                                                      : std::span<const SourceColumn>(kSentenceColumns);
    const QString tableName =
        library == Library::Word ? QStringLiteral("TB_Word") : QStringLiteral("TB_Sentence");
    // 1. The lesson's rows, read once.
    Statement query = lessonQuery(source, library, lesson);
    if (!query.isValid()) {
        return Result<LessonRows>::failure(query.error());
    }
    // Column positions are looked up once by name, before the first row is stepped, so the order
    // of columns in the book does not matter and a missing one is reported by name.
    std::vector<int> sourceIndex;
    for (const SourceColumn& c : columns) {
        const int index = query.columnIndex(QLatin1String(c.name));
        if (index < 0) {
            return Result<LessonRows>::failure(QStringLiteral("table %1 of database %2 has no column %3")
                                            .arg(tableName, source.describe(), QLatin1String(c.name)));
        }
        sourceIndex.push_back(index);
    }
    auto read = std::make_shared<LessonRows::Rows>();
    read->library = library;
    std::vector<SourceRow>& rows = read->rows;
    rows.reserve(64);
    sqlite3_stmt* q = query.handle();
    while (query.next()) {
        // The reference holds for this pass only, since the next emplace_back may move the whole
        // vector to a larger block.
        SourceRow& row = rows.emplace_back();
        for (size_t i = 0; i < columns.size(); ++i) {
            const SourceColumn& c = columns[i];
            const int index = sourceIndex[i];
            if (!c.enciphered) {
                // A column value belongs to the statement and is gone after the next step, so a
                // duplicate is kept. It preserves the storage type as well, so a blob stays a blob
                // and a number a number.
                row.values[valueSlot(c.field)].reset(sqlite3_value_dup(sqlite3_column_value(q, index)));
                continue;
            }
            Text& text = row.texts[textSlot(c.field)];
            // The type is asked for before the text is fetched, because fetching may convert the
            // value and SQLite's answer is undefined after a conversion.
            text.null = sqlite3_column_type(q, index) == SQLITE_NULL;
            if (!text.null) {
                // The text is fetched before its byte count is taken, as SQLite requires: the
                // count then describes the converted text.
                const auto* hex = reinterpret_cast<const char*>(sqlite3_column_text(q, index));
                const auto plain = cipher.decipherToUtf8(
                    std::string_view(hex ? hex : "", size_t(sqlite3_column_bytes(q, index))), c.page);
                text.utf8 = plain.value_or(QByteArray());
                // Only a stored text that fails to decipher is counted. Nulls never get here, and
                // a FlStrDisp copied from a failed text adds nothing.
                read->undeciphered += plain ? 0 : 1;
            }
        }
        if (library == Library::Word) {
            // The text to display: the kanji, or the kana for a word written without kanji.
            const Text& hanZhi = row.texts[textSlot(Field::HanZhi)];
            // This runs after the column loop because it needs both texts deciphered. A HanZhi
            // that is null, empty or undecipherable falls back to JiaMing, and if that is null
            // too, the display text is null.
            row.texts[textSlot(Field::FlStrDisp)] =
                (!hanZhi.null && !hanZhi.utf8.isEmpty()) ? hanZhi : row.texts[textSlot(Field::JiaMing)];
        }
    }
    // The loop above ends on an error as well as after the last row, so without this check a
    // broken read would pass for a shorter lesson.
    if (query.failed()) {
        return Result<LessonRows>::failure(query.error());
    }

    // 2. The study order.
    read->order = studyOrder(int(rows.size()), option.random, option.source);
    return LessonRows(std::move(read));
}

namespace {

// The insert statement of one target table (named `name`, with the columns of `table`) for a lesson of `library`.
Result<Target> prepareTarget(const Database& memory, SessionTable table, const QString& name, Library library) {
    Target target;
    QStringList names;
    QStringList placeholders;
    for (const SessionColumn& column : sessionColumns(table)) {
        // ID is left out of the insert so that it is filled automatically, following the order in
        // which rows are appended.
        if (qstrcmp(column.name, "ID") == 0) {
            continue;
        }
        names << QLatin1String(column.name);
        // Numbered after the name is added, so the skipped ID leaves no gap: columns ID, HanZhi,
        // JiaMing would give (HanZhi,JiaMing) VALUES(?1,?2).
        placeholders << QStringLiteral("?%1").arg(names.size());
        target.fields.push_back(fieldOf(column.name, library));
    }
    target.insert = memory.prepare(
        QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(name, names.join(u','), placeholders.join(u',')));
    if (!target.insert.isValid()) {
        return Result<Target>::failure(target.insert.error());
    }
    return target;
}

// Appends one row to a target table.
Status appendRow(Target& target, const SourceRow& row) {
    sqlite3_stmt* insert = target.insert.handle();
    for (size_t i = 0; i < target.fields.size(); ++i) {
        const int index = int(i) + 1;
        const Field field = target.fields[i];
        switch (field) {
        case Field::Null:
            sqlite3_bind_null(insert, index);
            break;
        case Field::GdFlag:
            sqlite3_bind_text(insert, index, "0", 1, SQLITE_STATIC);
            break;
        case Field::HanZhi:
        case Field::JiaMing:
        case Field::FlStrDisp:
        case Field::CiYi:
        case Field::JuZi:
        case Field::JuYi:
            bindText(insert, index, row.texts[textSlot(field)]);
            break;
        // What remains are the copied fields, Roman to Book. A new Field that is neither text nor
        // copied needs its own case, or valueSlot would index with a wrong number.
        default:
            sqlite3_bind_value(insert, index, row.values[valueSlot(field)].get());
            break;
        }
    }
    if (!target.insert.exec()) {
        return Status::failure(target.insert.error());
    }
    return Status::success();
}

// A staging table's name: the session table's with a number no other staging table of this run has.
QString stagingName(SessionTable table) {
    static std::atomic<quint64> next{0};
    // The counter is raised before use, so the first suffix is _Load1, and being atomic it gives
    // different numbers to writers on different threads.
    return sessionTableName(table) + QStringLiteral("_Load%1").arg(++next);
}

} // namespace

Status writeSessionTables(const LessonRows& lesson, const Database& memory,
                          std::initializer_list<SessionTable> targets) {
    if (!lesson.m_rows) {
        return Status::failure(QStringLiteral("no lesson was read"));
    }
    const Library library = lesson.m_rows->library;
    if (Status fits = checkTargets(library, targets); !fits) {
        return fits;
    }
    // 3. and 4. Re-create the tables and append the rows, all in one transaction.
    Transaction tx(memory);
    if (!tx.isActive()) {
        return tx.status();
    }
    // Declared after the transaction, so on an early return the insert statements are finalized
    // before the transaction ends.
    std::vector<Target> prepared;
    // All tables are made and all inserts prepared before the first row goes in. A table that
    // cannot be set up therefore fails the load early.
    for (SessionTable t : targets) {
        if (Status created = createSessionTable(memory, t); !created) {
            return created;
        }
        Result<Target> target = prepareTarget(memory, t, sessionTableName(t), library);
        if (!target) {
            return target.status();
        }
        prepared.push_back(std::move(*target));
    }
    for (const int position : lesson.m_rows->order) {
        // Positions start at 1 and the vector at 0. The outer loop goes over rows and the inner
        // one over tables, so every target gets the same rows in the same order.
        const SourceRow& row = lesson.m_rows->rows[size_t(position - 1)];
        for (Target& target : prepared) {
            if (Status appended = appendRow(target, row); !appended) {
                return appended;
            }
        }
    }
    prepared.clear(); // finalize before the commit
    return tx.commit();
}

struct SessionTableWriter::Staging {
    Target target;
};

// Only a reference to the database is kept, and the destructor may still drop a table through it,
// so the database must outlive the writer.
SessionTableWriter::SessionTableWriter(LessonRows lesson, const Database& memory, SessionTable target)
    : m_lesson(std::move(lesson)), m_memory(memory), m_table(target) {}

SessionTableWriter::~SessionTableWriter() {
    abandon();
}

// The insert is finalized first, since it refers to the table about to be dropped. The destructor
// has no way to return an error, so a failed drop is only logged. The name is cleared either way,
// which makes a second call do nothing.
void SessionTableWriter::abandon() {
    m_staging.reset();
    if (!m_stagingName.isEmpty()) {
        if (Status dropped = m_memory.dropTable(m_stagingName); !dropped) {
            qWarning("the staging table %s could not be dropped: %s", qUtf8Printable(m_stagingName),
                     qUtf8Printable(dropped.error()));
        }
        m_stagingName.clear();
    }
}

// Can be called again at any time: the earlier staging table is dropped and counting begins at 0.
Status SessionTableWriter::start() {
    abandon();
    m_written = 0;
    if (!m_lesson.m_rows) {
        return Status::failure(QStringLiteral("no lesson was read"));
    }
    if (Status fits = checkTargets(m_lesson.m_rows->library, {m_table}); !fits) {
        return fits;
    }
    const QString name = stagingName(m_table);
    if (Status created = m_memory.exec(sessionCreateScript(m_table, name)); !created) {
        return created;
    }
    // Remembered only once the table exists, and before the insert is prepared, so that abandon()
    // drops the table if the preparation fails.
    m_stagingName = name;
    Result<Target> target = prepareTarget(m_memory, m_table, name, m_lesson.m_rows->library);
    if (!target) {
        return target.status();
    }
    m_staging = std::make_unique<Staging>(Staging{std::move(*target)});
    return Status::success();
}

// With 45 rows, write(20) stops at 20, 40 and 45, and the third call returns true. A request for 0
// or fewer rows still writes one, so a loop around this always moves forward. For an empty lesson
// the first call returns true.
Result<bool> SessionTableWriter::write(int rows) {
    if (!m_staging) {
        return Result<bool>::failure(QStringLiteral("the staging table was not made"));
    }
    const std::vector<int>& order = m_lesson.m_rows->order;
    const size_t end = std::min(order.size(), m_written + size_t(std::max(rows, 1)));
    Transaction tx(m_memory);
    if (!tx.isActive()) {
        return Result<bool>::failure(tx.status().error());
    }
    for (size_t i = m_written; i < end; ++i) {
        if (Status appended = appendRow(m_staging->target, m_lesson.m_rows->rows[size_t(order[i] - 1)]);
            !appended) {
            return Result<bool>::failure(appended.error());
        }
    }
    if (Status committed = tx.commit(); !committed) {
        return Result<bool>::failure(committed.error());
    }
    // Moved only after the commit, so after a failed step the next call starts again from the same
    // row.
    m_written = end;
    return m_written == order.size();
}

// An empty lesson is complete straight after start(). Once abandon() or swapIn() has released the
// insert this is false, whatever m_written says.
bool SessionTableWriter::complete() const {
    return m_staging && m_lesson.m_rows && m_written == m_lesson.m_rows->order.size();
}

// Once the insert is released, a second call is refused, also after a failure further down; the
// way on is then start() again.
Status SessionTableWriter::swapIn() {
    if (!complete()) {
        return Status::failure(QStringLiteral("the lesson is not yet written whole"));
    }
    m_staging.reset(); // finalize the insert before the table is renamed
    Transaction tx(m_memory);
    if (!tx.isActive()) {
        return tx.status();
    }
    const QString name = sessionTableName(m_table);
    // The old table has to go first, because a rename onto an existing name fails. In one
    // transaction, readers find either the old table or the new one under this name.
    if (Status dropped = m_memory.dropTable(name); !dropped) {
        return dropped;
    }
    if (Status renamed = m_memory.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(m_stagingName, name));
        !renamed) {
        return renamed;
    }
    if (Status committed = tx.commit(); !committed) {
        return committed;
    }
    // From here the table is the session table. Forgetting the staging name keeps the destructor
    // from trying to drop it, and until the commit succeeds the name stays so that abandon() can
    // clean up.
    m_stagingName.clear();
    return Status::success();
}

namespace {

Result<int> loadLesson(Library library, const Database& source, const QString& lesson, const TextCipher& cipher,
                       const Database& memory, std::initializer_list<SessionTable> targets,
                       const StudyOrderOption& option, int* undeciphered) {
    // writeSessionTables checks this again, but asking first saves reading and deciphering a
    // lesson that has nowhere to go.
    if (Status fits = checkTargets(library, targets); !fits) {
        return Result<int>::failure(fits.error());
    }
    Result<LessonRows> rows = readLessonRows(library, source, lesson, cipher, option);
    if (!rows) {
        return Result<int>::failure(rows.error());
    }
    if (Status written = writeSessionTables(*rows, memory, targets); !written) {
        return Result<int>::failure(written.error());
    }
    // Set only when the whole load succeeded; after a failure the caller's variable keeps its old
    // value.
    if (undeciphered != nullptr) {
        *undeciphered = rows->undeciphered();
    }
    return rows->size();
}

} // namespace

Result<int> loadWordLesson(const Database& wordData, const QString& lesson, const TextCipher& wordKey,
                           const Database& memory, std::initializer_list<SessionTable> targets,
                           const StudyOrderOption& order, int* undeciphered) {
    return loadLesson(Library::Word, wordData, lesson, wordKey, memory, targets, order, undeciphered);
}

Result<int> loadSentenceLesson(const Database& sentenceData, const QString& lesson,
                               const TextCipher& sentenceKey, const Database& memory, SessionTable target,
                               const StudyOrderOption& order, int* undeciphered) {
    return loadLesson(Library::Sentence, sentenceData, lesson, sentenceKey, memory, {target}, order,
                      undeciphered);
}

} // namespace lb
