/*
 * Checks an import request and writes a sheet's rows into a user library within one transaction,
 * so that a failure or a cancel leaves the library unchanged. checkImport answers without touching
 * the database; importSheet confirms the fields, unit and group itself, then encodes, enciphers
 * and inserts row by row. Importing into a unit deals the rows out to numbered groups and adds
 * those that do not exist, while importing into a group puts every row into that one.
 */
#include "workbook/ImportEngine.h"

#include "storage/CodePage.h"
#include "storage/UserLibrary.h"

namespace lb::import {

namespace {

ImportResult failed(QString message, QString detail) {
    ImportResult r;
    r.status = ImportStatus::Failed;
    r.problem = {std::move(message), std::move(detail)};
    return r;
}

// Ends many of the failure messages. It holds because those failures return without a successful
// commit.
QString nothingImported() {
    return QStringLiteral("没有导入任何数据，用户库保持原样。");
}

} // namespace

QString cancelledMessage() {
    return QStringLiteral("已取消导入，用户库没有改变。");
}

// Stops at the first problem, in the order file, rows, fields, so the user gets one message at a
// time. For an unmapped field, r.field is its index in the layout.
ImportCheckResult checkImport(const ImportLayout& layout, ImportTarget target, const QString& fileName,
                              int rowsToImport, const std::vector<int>& columns) {
    ImportCheckResult r;
    if (fileName.trimmed().isEmpty()) {
        r.check = ImportCheck::NoFile;
        r.message = target == ImportTarget::Unit ? layout.noFileInUnitDialog : layout.noFileInGroupDialog;
        r.balloon = true;
        return r;
    }
    if (rowsToImport <= 0) {
        r.check = ImportCheck::NoRows;
        r.message = layout.noRows;
        return r;
    }
    for (size_t f = 0; f < layout.fields.size(); ++f) {
        // A columns list shorter than the layout counts as unmapped from its end on, just as
        // importSheet pads it with -1.
        if (layout.fields[f].required && (f >= columns.size() || columns[f] < 0)) {
            r.check = ImportCheck::FieldNotMapped;
            r.field = int(f);
            r.message = layout.fields[f].notMappedMessage;
            r.balloon = true;
            return r;
        }
    }
    return r;
}

// progress and cancel may both be empty. The cancel flag is looked at before each row and once
// more before the commit.
ImportResult importSheet(const Database& user, const TextCipher& cipher, const workbook::Sheet& sheet,
                         const ImportRequest& request, const ImportProgress& progress,
                         const std::atomic_bool* cancel) {
    const UserLibraryLayout& layout = userLibraryLayout(request.library);
    const ImportLayout& texts = importLayout(request.library);
    const UserLibrary library(user, layout, cipher);
    const size_t fieldCount = layout.fields.size();
    std::vector<int> columns = request.columns;
    // One entry per field from here on: missing ones become -1, not mapped, and surplus ones are
    // cut off, so the loops below can index by field.
    columns.resize(fieldCount, -1);

    const bool intoUnit = request.target() == ImportTarget::Unit;
    // The row loop closes a group when its count equals perGroup; with 0 that would never happen
    // and the first group would take everything.
    if (intoUnit && request.perGroup < kMinPerGroup) {
        return failed(QStringLiteral("%1不能少于 %2。").arg(texts.perGroupLabel.chopped(1)).arg(kMinPerGroup),
                      QStringLiteral("%1 items per group is below the least, %2")
                          .arg(request.perGroup)
                          .arg(kMinPerGroup));
    }
    for (size_t f = 0; f < fieldCount; ++f) {
        if (texts.fields[f].required && columns[f] < 0) {
            return failed(texts.fields[f].notMappedMessage,
                          QStringLiteral("field %1 is not mapped").arg(layout.fields[f].column));
        }
    }

    // The unit (and the group) must be the library's: rows under a name no menu shows would be lost.
    Outcome<QStringList> units = library.units();
    if (!units) {
        return failed(units.problem().message, units.problem().detail);
    }
    if (!units->contains(request.unit)) {
        return failed(QStringLiteral("用户库中没有单元“%1”，%2").arg(request.unit, nothingImported()),
                      QStringLiteral("no unit \"%1\" in %2").arg(request.unit, layout.unitTable));
    }
    if (!intoUnit) {
        Outcome<QStringList> groups = library.groups(request.unit);
        if (!groups) {
            return failed(groups.problem().message, groups.problem().detail);
        }
        if (!groups->contains(request.group)) {
            return failed(QStringLiteral("单元“%1”中没有分组“%2”，%3")
                              .arg(request.unit, request.group, nothingImported()),
                          QStringLiteral("no group \"%1\" of unit \"%2\" in %3")
                              .arg(request.group, request.unit, layout.lessonTable));
        }
    }

    // Begun after the checks, so a refused request opens no transaction. From here on, any return
    // before the commit leaves tx to roll back.
    Transaction tx(user);
    if (!tx.isActive()) {
        return failed(QStringLiteral("无法写入用户库，%1").arg(nothingImported()), tx.status().error());
    }
    QStringList columnNames, placeholders;
    for (size_t f = 0; f < fieldCount; ++f) {
        columnNames << QString(layout.fields[f].column);
        // Numbers 1 to 3 are taken by Book, Unit and Lesson, so field 0 is ?4 and field 1 is ?5.
        // The binding loop below uses the same offset.
        placeholders << QStringLiteral("?%1").arg(f + 4);
    }
    Statement insert =
        user.prepare(QStringLiteral("INSERT INTO %1(Book,Unit,Lesson,%2) VALUES(?1,?2,?3,%3)")
                         .arg(layout.itemTable, columnNames.join(u','), placeholders.join(u',')));
    Statement groupExists =
        user.prepare(QStringLiteral("select 1 From %1 Where (Lesson=:dept1) limit 1").arg(layout.lessonTable));
    Statement addGroup = user.prepare(
        QStringLiteral("INSERT INTO %1(Book,Unit,Lesson) VALUES(:book,:unit,:lesson)").arg(layout.lessonTable));
    // All three are checked before the first row, so a bad table or column name stops the import
    // before anything is written.
    for (const Statement* s : {&insert, &groupExists, &addGroup}) {
        if (!s->isValid()) {
            return failed(QStringLiteral("无法写入用户库，%1").arg(nothingImported()), s->error());
        }
    }
    const auto writeFailed = [&](const QString& detail) {
        return failed(QStringLiteral("写入用户库时出错，%1").arg(nothingImported()), detail);
    };

    ImportReport report;
    const int first = request.skipFirstRow ? 1 : 0;
    // An empty sheet with a skipped first row would give -1, hence the floor of 0.
    const int total = std::max(0, sheet.rowCount() - first);
    int groupNumber = userlib::kFirstGroupNumber;
    int inGroup = 0;
    QString group = request.group;
    GroupCount* current = nullptr;
    // A single group is known beforehand, so its report entry exists even if no row is added.
    if (!intoUnit) {
        report.groups.push_back({group, 0, false});
        current = &report.groups.back();
    }

    // The book and the unit are the same for every row, the group for n rows at a time: bound when they
    // change (a statement keeps its bindings from one run to the next).
    insert.bindText(1, layout.book);
    insert.bindText(2, request.unit);
    QString boundGroup;
    for (int row = first; row < sheet.rowCount(); ++row) {
        // Relaxed order is enough, because no other data is read on the strength of this flag.
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            ImportResult r;
            r.status = ImportStatus::Cancelled;
            r.problem = {cancelledMessage(),
                         QStringLiteral("cancelled after %1 of %2 rows").arg(row - first).arg(total)};
            return r; // tx rolls back
        }
        QStringList cells;
        bool blank = true;
        for (size_t f = 0; f < fieldCount; ++f) {
            // Unmapped fields read as empty, so a row with text only in columns that are not
            // imported counts as blank.
            cells << (columns[f] >= 0 ? sheet.cell(row, columns[f]) : QString());
            blank = blank && cells.back().isEmpty();
        }
        // Blank rows take no place in a group but still move the progress on, so that it reaches
        // the total.
        if (blank) {
            ++report.blankRowsSkipped;
            if (progress) {
                progress(row - first + 1, total);
            }
            continue;
        }

        // A group is opened only when a row with content needs it, so blank rows at the end create
        // none. With perGroup 20, 45 such rows make groups of 20, 20 and 5. A group that already
        // exists is added to.
        if (intoUnit && inGroup == 0) {
            group = userlib::groupName(request.unit, groupNumber);
            groupExists.reset();
            groupExists.bind(":dept1", group);
            const bool exists = groupExists.next();
            // next() gives false both for no row and for an error; without this test an error
            // would look like a missing group.
            if (groupExists.failed()) {
                return writeFailed(groupExists.error());
            }
            // Ends the query before the table it reads is written to.
            groupExists.reset();
            if (!exists) {
                addGroup.reset();
                addGroup.bind(":book", layout.book).bind(":unit", request.unit).bind(":lesson", group);
                if (!addGroup.exec()) {
                    return writeFailed(addGroup.error());
                }
            }
            report.groups.push_back({group, 0, !exists});
            // Taken anew after each push_back, which may move the vector's elements and leave the
            // old pointer dangling.
            current = &report.groups.back();
        }

        if (group != boundGroup) {
            insert.bindText(3, group);
            boundGroup = group;
        }
        for (size_t f = 0; f < fieldCount; ++f) {
            const int index = int(f) + 4;
            const LibraryField& field = layout.fields[f];
            const QString& text = cells[qsizetype(f)];
            // NULL has to be bound explicitly, or the statement would keep the previous row's
            // value. An empty text in a field without nullWhenEmpty is stored as text, not as
            // NULL.
            if (columns[f] < 0 || (field.nullWhenEmpty && text.isEmpty())) {
                insert.bindNull(index);
                continue;
            }
            if (field.storage == FieldStorage::Plain) {
                insert.bindText(index, text);
                continue;
            }
            // Straight from the code page's bytes to the hexadecimal text SQLite stores, with no detour
            // through QString: this is the import's inner loop.
            const std::optional<QByteArray> bytes = encodeCodePage(
                text, field.storage == FieldStorage::Chinese ? CodePage::Chinese936 : CodePage::Japanese932);
            // One character outside the code page ends the whole import. The row in the message
            // counts from 1 and includes a skipped first row, so it matches the sheet.
            if (!bytes) {
                return failed(
                    QStringLiteral("第 %1 行“%2”中的字符“%3”不能保存到用户库，%4请修改这一行后再导入。")
                        .arg(row + 1)
                        .arg(field.caption, library.unstorableCharacter(int(f), text), nothingImported()),
                    QStringLiteral("row %1: the text of %2 has characters outside its code page")
                        .arg(row + 1)
                        .arg(field.column));
            }
            const QByteArray hex = cipher.encipherBytes(*bytes);
            insert.bindUtf8(index, hex.constData(), hex.size());
        }
        if (!insert.exec()) {
            return writeFailed(insert.error());
        }
        ++report.added;
        ++current->added;
        // Counts only when filling a unit. Back at 0, inGroup makes the next row with content open
        // the group with the next number.
        if (intoUnit && ++inGroup == request.perGroup) {
            inGroup = 0;
            ++groupNumber;
        }
        if (progress) {
            progress(row - first + 1, total);
        }
    }
    // The loop does not look at the flag after its last row, so a cancel during that row is caught
    // here. Past this point the import is committed.
    if (cancel && cancel->load()) {
        ImportResult r;
        r.status = ImportStatus::Cancelled;
        r.problem = {cancelledMessage(), QStringLiteral("cancelled at the end")};
        return r;
    }
    if (Status committed = tx.commit(); !committed) {
        return writeFailed(committed.error());
    }
    ImportResult r;
    r.status = ImportStatus::Done;
    // Only a committed import carries the report; failed and cancelled results leave it at its
    // default.
    r.report = std::move(report);
    return r;
}

} // namespace lb::import
