/*
 * Turns requests on a learner's units, groups and items into SQL and answers with an Outcome: a
 * value, or a problem with a message for the learner and a technical detail. Item texts pass
 * through storedValue() on the way in and readableValue() on the way out. Saving expects
 * planSave() first, since addItem() and updateItem() do not repeat its checks. Changes of unit and
 * group names first look for a conflict, then change the tables in one transaction, because those
 * tables are tied together by name and not by ID.
 */
#include "storage/UserLibrary.h"

#include "storage/Schema.h"
#include "storage/SqlName.h"

namespace lb {

namespace {

// The learner's message for a failed read or write, with the database's own text as the detail.
Problem readFailed(const QString& detail) {
    return {QStringLiteral("无法读取用户库。"), detail};
}
// The message tells the learner that the library is unchanged, so this fits only a statement or
// transaction that failed as a whole. `what` is a verb phrase set into the sentence.
Problem writeFailed(const QString& what, const QString& detail) {
    return {QStringLiteral("无法%1，用户库保持原样。").arg(what), detail};
}

// A refusal is a normal answer, not a Problem: the database worked, but the name cannot be used.
// The name stays empty and the message says why.
NameChange refused(NameChange::Kind kind, QString message) {
    NameChange c;
    c.kind = kind;
    c.message = std::move(message);
    return c;
}

// The kind is left at its default, which is what marks a change that was carried out.
NameChange done(QString name) {
    NameChange c;
    c.name = std::move(name);
    return c;
}

NameChange unchanged(QString name) {
    NameChange c;
    c.kind = NameChange::Kind::Unchanged;
    c.name = std::move(name);
    return c;
}

using Values = std::vector<std::pair<const char*, QString>>;

// Runs one statement of the program's SQL with named text values; the failure's text, or empty.
QString run(const Database& db, const QString& sql, const Values& values) {
    Statement q = db.prepare(sql);
    for (const auto& [name, value] : values) {
        q.bind(QLatin1StringView(name), value);
    }
    // An empty string means success to the callers, so a failure without an error text must still
    // produce some text; the SQL itself serves for that.
    return q.exec() ? QString() : (q.error().isEmpty() ? QStringLiteral("cannot run: ") + sql : q.error());
}

// Keeps a statement with its own values, because the statements of one transaction may use
// different parameter names.
struct Step {
    QString sql;
    Values values;
};

// Runs the statements in one transaction: all of them, or none when one fails. The failure's text, or empty.
QString runAll(const Database& db, const std::vector<Step>& steps) {
    Transaction tx(db);
    if (!tx.isActive()) {
        return tx.status().error();
    }
    for (const Step& step : steps) {
        // Stops at the first failure and returns before commit(), so the later statements do not
        // run.
        if (QString error = run(db, step.sql, step.values); !error.isEmpty()) {
            return error;
        }
    }
    const Status committed = tx.commit();
    return committed.ok() ? QString() : committed.error();
}

} // namespace

UserLibrary::UserLibrary(const Database& user, const UserLibraryLayout& layout, const TextCipher& cipher)
    : m_db(user), m_layout(layout), m_cipher(cipher) {}

// Gives the form a field has in the file: the text itself for a plain field, otherwise enciphered
// hex in the field's code page. An empty result from the cipher is taken to mean that the text
// cannot be stored, and becomes nullopt. A field index outside the layout makes at() throw.
std::optional<QString> UserLibrary::storedValue(int field, const QString& text) const {
    const LibraryField& f = m_layout.fields.at(size_t(field));
    if (f.storage == FieldStorage::Plain) {
        return text;
    }
    QString hex = m_cipher.encipher(text, codePageOf(f.storage));
    if (hex.isEmpty()) {
        return std::nullopt;
    }
    return hex;
}

// The reverse of storedValue(). An empty stored value is returned as it is, so the cipher is not
// asked to read a column without content.
QString UserLibrary::readableValue(int field, const QString& stored) const {
    const LibraryField& f = m_layout.fields.at(size_t(field));
    if (f.storage == FieldStorage::Plain || stored.isEmpty()) {
        return stored;
    }
    return m_cipher.decipher(stored, codePageOf(f.storage));
}

// Finds the culprit by trying the characters one at a time through storedValue(). The answer is
// empty when each of them can be stored alone.
QString UserLibrary::unstorableCharacter(int field, const QString& text) const {
    for (qsizetype c = 0; c < text.size(); ++c) {
        // A character outside the basic plane takes two UTF-16 units and must be tried as a pair,
        // since half of it is no character. For a pair at index 3, len is 2, c becomes 4 below and
        // the loop continues at 5.
        const qsizetype len = text.at(c).isHighSurrogate() && c + 1 < text.size() ? 2 : 1;
        if (!storedValue(field, text.mid(c, len))) {
            return text.mid(c, len);
        }
        c += len - 1;
    }
    return {};
}

// Fills `stored` in layout order, one value per field, with missing texts treated as empty. After
// a failure it holds just the fields before the bad one, so callers must not use it.
Outcome<> UserLibrary::encipherAll(const QStringList& texts, QStringList& stored) const {
    stored.clear();
    for (size_t i = 0; i < m_layout.fields.size(); ++i) {
        const QString text = texts.value(int(i));
        std::optional<QString> value = storedValue(int(i), text);
        if (!value) {
            // Name the first character the code page lacks, so the learner knows what to change.
            const QString bad = unstorableCharacter(int(i), text);
            // A plain field cannot fail in storedValue(), so this point is reached for enciphered
            // fields only, and the detail needs to tell just Chinese from the rest.
            return Outcome<>::failure(
                QStringLiteral("“%1”中的字符“%2”不能保存到用户库，请修改后再保存。")
                    .arg(m_layout.fields[i].caption, bad),
                QStringLiteral("the text of %1 has characters outside code page %2")
                    .arg(m_layout.fields[i].column, m_layout.fields[i].storage == FieldStorage::Chinese
                                                      ? QStringLiteral("936")
                                                      : QStringLiteral("932")));
        }
        stored << *value;
    }
    return {};
}

Outcome<bool> UserLibrary::exists(const QString& sql,
                                  std::initializer_list<std::pair<const char*, QString>> values) const {
    Statement q = m_db.prepare(sql);
    for (const auto& [name, value] : values) {
        q.bind(QLatin1StringView(name), value);
    }
    const bool found = q.next();
    // next() returns false both for no row and for an error, and an error must not pass for a free
    // name.
    if (q.failed() || !q.isValid()) {
        return readFailed(q.error());
    }
    // The query may still stand on its row; resetting it ends the read before the caller goes on
    // to write.
    q.reset();
    return found;
}

namespace {
// The first column of every row of a query with one text parameter, :dept1.
Outcome<QStringList> textColumn(const Database& db, const QString& sql, const QString& value) {
    Statement q = db.prepare(sql);
    q.bind(":dept1", value);
    QStringList texts;
    while (q.next()) {
        texts << q.text(0);
    }
    // No rows at all is a valid answer and gives an empty list.
    if (q.failed() || !q.isValid()) {
        return readFailed(q.error());
    }
    return texts;
}
} // namespace

Outcome<QStringList> UserLibrary::units() const {
    return textColumn(
        m_db, QStringLiteral("select Unit From %1 Where Book=:dept1 Order by ID").arg(m_layout.unitTable),
        m_layout.book);
}

// The names returned are the full ones from the Lesson column, which addGroup() builds as the
// unit's name followed by the group's.
Outcome<QStringList> UserLibrary::groups(const QString& unit) const {
    return textColumn(
        m_db, QStringLiteral("select Lesson From %1 Where Unit=:dept1 Order by ID").arg(m_layout.lessonTable),
        unit);
}

// Expects a query that selects ID first and then the layout's columns in order, so field i is in
// result column i + 1.
UserItem UserLibrary::rowItem(const Statement& q) const {
    UserItem item;
    item.id = q.integer(0);
    for (size_t i = 0; i < m_layout.fields.size(); ++i) {
        item.texts << readableValue(int(i), q.text(int(i) + 1));
    }
    return item;
}

// Reads and deciphers the whole group at once.
Outcome<std::vector<UserItem>> UserLibrary::items(const QString& group) const {
    Statement q = m_db.prepare(QStringLiteral("select ID,%1 From %2 Where Lesson=:dept1 Order by ID")
                                   .arg(m_layout.columnList(), m_layout.itemTable));
    q.bind(":dept1", group);
    std::vector<UserItem> rows;
    while (q.next()) {
        rows.push_back(rowItem(q));
    }
    if (q.failed() || !q.isValid()) {
        return readFailed(q.error());
    }
    return rows;
}

Outcome<UserItem> UserLibrary::item(qint64 id) const {
    Statement q = m_db.prepare(
        QStringLiteral("select ID,%1 From %2 Where ID=:id").arg(m_layout.columnList(), m_layout.itemTable));
    q.bind(":id", id);
    if (!q.next()) {
        // A missing row counts as a failure here. The database has no error text for it, so the
        // detail names the ID and the table.
        return readFailed(q.failed() || !q.isValid()
                              ? q.error()
                              : QStringLiteral("no row %1 in %2").arg(id).arg(m_layout.itemTable));
    }
    UserItem item = rowItem(q);
    q.reset();
    return item;
}

// Looks in one group for another row with the same key field. The key is converted to its stored
// form and compared in SQL, so no row has to be deciphered; this relies on equal texts having
// equal stored forms. A key without a valid field means that there is nothing to compare.
Outcome<bool> UserLibrary::hasDuplicate(const QString& group, const DuplicateKey& key,
                                        qint64 exceptId) const {
    if (key.field < 0 || key.field >= int(m_layout.fields.size())) {
        return false;
    }
    const std::optional<QString> stored = storedValue(key.field, key.text);
    if (!stored) {
        return false; // a text the code page cannot hold is in no row; storing it fails with its own message
    }
    Statement q = m_db.prepare(
        QStringLiteral("select 1 From %1 Where (Lesson=:dept1) and (%2=:dept2) and ID<>:self limit 1")
            .arg(m_layout.itemTable, quotedIdentifier(QString(m_layout.fields[size_t(key.field)].column))));
    // Leaving out the row's own ID keeps an edited item from being reported as a duplicate of
    // itself.
    q.bind(":dept1", group).bind(":dept2", *stored).bind(":self", exceptId);
    const bool found = q.next();
    if (q.failed() || !q.isValid()) {
        return readFailed(q.error());
    }
    q.reset();
    return found;
}

// Remembers the key as it was before the edit, for planSave() to compare. The texts are trimmed
// here because planSave() trims as well; otherwise stray blanks in the row would look like a
// changed key.
EditStart UserLibrary::beginEdit(const UserItem& item) const {
    return {item.id, duplicateKey(m_layout, trimmedEntry(item.texts))};
}

// Decides whether a save may go ahead, and writes nothing. The plan carries the cleaned texts, the
// result of the entry check and, for a duplicate, a question to ask. A Problem comes back only
// when the duplicate search itself fails.
Outcome<SavePlan> UserLibrary::planSave(EditMode mode, const QString& group, const QStringList& texts,
                                        const EditStart& start) const {
    SavePlan plan;
    plan.texts = trimmedEntry(texts);
    // Pads a short list so that the check and the key see one text for each field.
    while (plan.texts.size() < qsizetype(m_layout.fields.size())) {
        plan.texts << QString();
    }
    plan.check = checkEntry(m_layout, plan.texts);
    if (!plan.check.passed()) {
        return plan;
    }
    const DuplicateKey key = duplicateKey(m_layout, plan.texts);
    // An edit that leaves the key alone skips the search, so correcting another field of an item
    // that already has a duplicate does not raise the question again.
    if (mode == EditMode::Editing && key == start.key) {
        return plan;
    }
    Outcome<bool> found = hasDuplicate(group, key, mode == EditMode::Editing ? start.id : 0);
    if (!found) {
        return found.problem();
    }
    // A duplicate does not block the save; the plan passes the decision on through askDuplicate.
    if (*found) {
        plan.askDuplicate = true;
        plan.question = duplicateQuestion(m_layout, mode, key.text);
    }
    return plan;
}

// Returns the ID of the new row.
Outcome<qint64> UserLibrary::addItem(const QString& unit, const QString& group,
                                     const QStringList& texts) const {
    QStringList stored;
    const QStringList trimmed = trimmedEntry(texts);
    // Enciphering comes before any SQL, so a text that cannot be stored leaves the table
    // untouched.
    if (Outcome<> ok = encipherAll(trimmed, stored); !ok) {
        return ok.problem();
    }
    // The names follow the field index: three fields give :f0,:f1,:f2, in the same order as
    // columnList().
    QStringList placeholders;
    for (size_t i = 0; i < m_layout.fields.size(); ++i) {
        placeholders << QStringLiteral(":f%1").arg(i);
    }
    Statement q =
        m_db.prepare(QStringLiteral("INSERT INTO %1(Book,Unit,Lesson,%2) VALUES(:book,:unit,:lesson,%3)")
                         .arg(m_layout.itemTable, m_layout.columnList(), placeholders.join(u',')));
    q.bind(":book", m_layout.book).bind(":unit", unit).bind(":lesson", group);
    for (size_t i = 0; i < m_layout.fields.size(); ++i) {
        // The test uses the trimmed text and not the stored value, because the question is whether
        // the learner left the field empty, whatever its enciphered form looks like.
        if (m_layout.fields[i].nullWhenEmpty && trimmed.value(int(i)).isEmpty()) {
            q.bindNull(placeholders[qsizetype(i)]);
        } else {
            q.bind(placeholders[qsizetype(i)], stored[qsizetype(i)]);
        }
    }
    if (!q.exec() || !q.isValid()) {
        return writeFailed(QStringLiteral("保存") + m_layout.itemNoun, q.error());
    }
    // This is the last insert on the connection, so it must be read before another insert runs
    // there.
    return m_db.lastInsertId();
}

// Book, unit and lesson are written along with the texts, so passing another group moves the item
// there.
Outcome<> UserLibrary::updateItem(qint64 id, const QString& unit, const QString& group,
                                  const QStringList& texts) const {
    QStringList stored;
    const QStringList trimmed = trimmedEntry(texts);
    if (Outcome<> ok = encipherAll(trimmed, stored); !ok) {
        return ok.problem();
    }
    QStringList assignments;
    for (size_t i = 0; i < m_layout.fields.size(); ++i) {
        // Each field becomes one assignment: the third field gives its column name followed by
        // =:f2.
        assignments << QStringLiteral("%1=:f%2").arg(m_layout.fields[i].column).arg(i);
    }
    Statement q =
        m_db.prepare(QStringLiteral("UPDATE %1 SET Book=:book,Unit=:unit,Lesson=:lesson,%2 WHERE ID=:id")
                         .arg(m_layout.itemTable, assignments.join(u',')));
    q.bind(":book", m_layout.book).bind(":unit", unit).bind(":lesson", group).bind(":id", id);
    for (size_t i = 0; i < m_layout.fields.size(); ++i) {
        const QString name = QStringLiteral(":f%1").arg(i);
        if (m_layout.fields[i].nullWhenEmpty && trimmed.value(int(i)).isEmpty()) {
            q.bindNull(name);
        } else {
            q.bind(name, stored[qsizetype(i)]);
        }
    }
    if (!q.exec() || !q.isValid()) {
        return writeFailed(QStringLiteral("保存") + m_layout.itemNoun, q.error());
    }
    // An UPDATE that matches no row still succeeds in SQLite. The count shows that the item has
    // gone, and saving must not appear to have worked. Rows written with unchanged values are
    // counted too, so saving identical texts passes.
    if (m_db.changes() == 0) {
        return writeFailed(QStringLiteral("保存") + m_layout.itemNoun,
                           QStringLiteral("row %1 of %2 no longer exists").arg(id).arg(m_layout.itemTable));
    }
    return {};
}

// Deleting an item that no longer exists succeeds, unlike in updateItem(): the row is absent
// either way.
Outcome<> UserLibrary::deleteItem(qint64 id) const {
    Statement q = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE ID=:id").arg(m_layout.itemTable));
    q.bind(":id", id);
    if (!q.exec() || !q.isValid()) {
        return writeFailed(QStringLiteral("删除") + m_layout.itemNoun, q.error());
    }
    return {};
}

// Creates the unit together with its first group.
Outcome<NameChange> UserLibrary::addUnit(const QString& rawName) const {
    const QString name = rawName.trimmed();
    if (name.isEmpty()) {
        return refused(NameChange::Kind::EmptyName, userlib::emptyUnitName());
    }
    const QString firstGroup = userlib::groupName(name, userlib::kFirstGroupNumber);
    // A unit's name is taken when a unit has it, and also when its first group's name is already some
    // other unit's group: items are found by group name alone, so two groups of one name would share them.
    Outcome<bool> taken = exists(
        QStringLiteral("select 1 From %1 Where Unit=:name limit 1").arg(m_layout.unitTable), {{":name", name}});
    // The second query runs only if the first one worked and found nothing. `taken` then holds the
    // answer or the error of whichever ran last, and the two tests below serve both.
    if (taken && !*taken) {
        taken =
            exists(QStringLiteral("select 1 From %1 Where Lesson=:lesson limit 1").arg(m_layout.lessonTable),
                   {{":lesson", firstGroup}});
    }
    if (!taken) {
        return taken.problem();
    }
    if (*taken) {
        return refused(NameChange::Kind::NameTaken, userlib::nameTaken(name));
    }
    // Both rows are written in one transaction, so a failed second insert does not leave a unit
    // without a group.
    const QString error =
        runAll(m_db, {{QStringLiteral("INSERT INTO %1(Book,Unit) VALUES(:book,:unit)").arg(m_layout.unitTable),
                       {{":book", m_layout.book}, {":unit", name}}},
                      {QStringLiteral("INSERT INTO %1(Book,Unit,Lesson) VALUES(:book,:unit,:lesson)")
                           .arg(m_layout.lessonTable),
                       {{":book", m_layout.book}, {":unit", name}, {":lesson", firstGroup}}}});
    if (!error.isEmpty()) {
        return writeFailed(QStringLiteral("增加单元"), error);
    }
    return done(name);
}

namespace {
// The new lesson name of a group of unit :old when the unit becomes :new: the unit's name at the front is
// replaced; a lesson that does not begin with it gets the new name put in front. (Only the prefix is the
// unit's: a group "日常" of unit "日" stays "日常" and becomes "<new>常" only by its first "日".)
const char* const kRenamedLesson =
    ":new || CASE WHEN substr(Lesson,1,length(:old))=:old THEN substr(Lesson,length(:old)+1) ELSE Lesson END";
} // namespace

// The unit's name is also the front part of its groups' names, so a rename rewrites both. Renaming
// "日" to "月" turns the group "日1" into "月1".
Outcome<NameChange> UserLibrary::renameUnit(const QString& oldName, const QString& rawName) const {
    const QString name = rawName.trimmed();
    if (name.isEmpty()) {
        return refused(NameChange::Kind::EmptyName, userlib::emptyUnitName());
    }
    // Must come before the search for a taken name, which would find the unit itself and refuse.
    if (name == oldName) {
        return unchanged(name);
    }
    Outcome<bool> taken =
        exists(QStringLiteral("Select 1 From %1 Where Unit=:Parameter limit 1").arg(m_layout.unitTable),
               {{":Parameter", name}});
    if (!taken) {
        return taken.problem();
    }
    if (*taken) {
        return refused(NameChange::Kind::NameTaken, userlib::nameTaken(name));
    }
    // A renamed group may not take the name of another unit's group.
    Statement clash =
        m_db.prepare(QStringLiteral("select r.lesson From (select %1 as lesson From %2 Where Unit=:old) r "
                                    "join %2 l on l.Lesson=r.lesson and l.Unit<>:old limit 1")
                         .arg(QLatin1StringView(kRenamedLesson), m_layout.lessonTable));
    // The query works out the new name of each group of the unit and joins it to groups of other
    // units. If "日" is to become "月" and another unit already has a group "月1", the group "日1"
    // makes the rename fail here, before anything is written.
    clash.bind(":new", name).bind(":old", oldName);
    if (clash.next()) {
        // The name is copied out of the row before the reset ends the result.
        const QString lesson = clash.text(0);
        clash.reset();
        return refused(NameChange::Kind::NameTaken, userlib::nameTaken(lesson));
    }
    if (clash.failed() || !clash.isValid()) {
        return readFailed(clash.error());
    }
    const Values names = {{":new", name}, {":old", oldName}};
    // Items and groups get their new names from the same expression, so an item still finds its
    // group afterwards. Right-hand sides in an UPDATE see the row's old values, so Lesson is
    // computed from the name before the change.
    const QString error = runAll(
        m_db,
        {{QStringLiteral("UPDATE %1 SET Unit=:new, Lesson=%2 WHERE Unit=:old")
              .arg(m_layout.itemTable, QLatin1StringView(kRenamedLesson)),
          names},
         {QStringLiteral("UPDATE %1 SET Unit=:new, Lesson=%2 WHERE Unit=:old")
              .arg(m_layout.lessonTable, QLatin1StringView(kRenamedLesson)),
          names},
         {QStringLiteral("UPDATE %1 SET Unit=:new WHERE Unit=:old AND Book=:book").arg(m_layout.unitTable),
          {{":new", name}, {":old", oldName}, {":book", m_layout.book}}}});
    if (!error.isEmpty()) {
        return writeFailed(QStringLiteral("给单元改名"), error);
    }
    return done(name);
}

// Deletes the unit with its groups and items, unless the book would be left without a unit.
Outcome<NameChange> UserLibrary::deleteUnit(const QString& name) const {
    Outcome<QStringList> all = units();
    if (!all) {
        return all.problem();
    }
    if (all->size() <= 1) {
        return refused(NameChange::Kind::LastUnit, userlib::lastUnitKept());
    }
    // Items, groups and unit go in one transaction, so a failure cannot leave items whose group
    // has been removed.
    const QString error = runAll(
        m_db,
        {{QStringLiteral("DELETE FROM %1 WHERE Unit=:Param1").arg(m_layout.itemTable), {{":Param1", name}}},
         {QStringLiteral("DELETE FROM %1 WHERE Unit=:Param1").arg(m_layout.lessonTable), {{":Param1", name}}},
         {QStringLiteral("DELETE FROM %1 WHERE Unit=:Param1 AND Book=:book").arg(m_layout.unitTable),
          {{":Param1", name}, {":book", m_layout.book}}}});
    if (!error.isEmpty()) {
        return writeFailed(QStringLiteral("删除单元"), error);
    }
    return done(name);
}

// Whether a group's full name is free in the whole book, not only in its unit: items are found by the
// group's name alone. Answers the refusal to give, or nothing when the name is free.
Outcome<std::optional<NameChange>> UserLibrary::groupNameTaken(const QString& full,
                                                               const QString& group) const {
    // The search uses the full name, as the table stores it, while the refusal below shows the
    // short name without the unit in front.
    Outcome<bool> taken =
        exists(QStringLiteral("Select 1 From %1 Where Lesson=:Parameter limit 1").arg(m_layout.lessonTable),
               {{":Parameter", full}});
    if (!taken) {
        return taken.problem();
    }
    if (*taken) {
        return std::optional<NameChange>(refused(NameChange::Kind::NameTaken, userlib::nameTaken(group)));
    }
    return std::optional<NameChange>();
}

// The learner gives only the short name. For unit "日" and group "常" the stored name is "日常", and
// that full name is what the result carries.
Outcome<NameChange> UserLibrary::addGroup(const QString& unit, const QString& rawGroup) const {
    const QString group = rawGroup.trimmed();
    if (group.isEmpty()) {
        return refused(NameChange::Kind::EmptyName, userlib::emptyGroupName());
    }
    const QString full = unit + group;
    Outcome<std::optional<NameChange>> taken = groupNameTaken(full, group);
    // There are three cases: the search failed, the name is taken, or it is free. The first two
    // end here, with the problem or with the refusal held in the optional.
    if (!taken || taken->has_value()) {
        return taken ? **taken : Outcome<NameChange>(taken.problem());
    }
    const QString error =
        runAll(m_db, {{QStringLiteral("INSERT INTO %1(Book,Unit,Lesson) VALUES(:book,:unit,:lesson)")
                           .arg(m_layout.lessonTable),
                       {{":book", m_layout.book}, {":unit", unit}, {":lesson", full}}}});
    if (!error.isEmpty()) {
        return writeFailed(QStringLiteral("增加分组"), error);
    }
    return done(full);
}

// `oldGroup` is the full stored name, while `rawGroup` is the short new one without the unit.
Outcome<NameChange> UserLibrary::renameGroup(const QString& unit, const QString& oldGroup,
                                             const QString& rawGroup) const {
    const QString group = rawGroup.trimmed();
    if (group.isEmpty()) {
        return refused(NameChange::Kind::EmptyName, userlib::emptyGroupName());
    }
    const QString full = unit + group;
    // The full names are compared, since the old one includes the unit. Without this test the
    // group would be refused because of its own name.
    if (full == oldGroup) {
        return unchanged(full);
    }
    Outcome<std::optional<NameChange>> taken = groupNameTaken(full, group);
    if (!taken || taken->has_value()) {
        return taken ? **taken : Outcome<NameChange>(taken.problem());
    }
    // Items refer to their group by this name, so both tables must change together or the items
    // would drop out of the group.
    const QString error =
        runAll(m_db, {{QStringLiteral("UPDATE %1 SET Lesson=:new WHERE Lesson=:old").arg(m_layout.itemTable),
                       {{":new", full}, {":old", oldGroup}}},
                      {QStringLiteral("UPDATE %1 SET Lesson=:new WHERE Lesson=:old AND Unit=:unit")
                           .arg(m_layout.lessonTable),
                       {{":new", full}, {":old", oldGroup}, {":unit", unit}}}});
    if (!error.isEmpty()) {
        return writeFailed(QStringLiteral("给分组改名"), error);
    }
    return done(full);
}

// Expects the full name of the group.
Outcome<NameChange> UserLibrary::deleteGroup(const QString& unit, const QString& group) const {
    Outcome<QStringList> siblings = groups(unit);
    if (!siblings) {
        return siblings.problem();
    }
    // The unit's only group stays, emptied: every unit keeps a group.
    const bool keep = siblings->size() <= 1;
    // The items go in either case. With one group in the unit this is the only step; with two or
    // more, the group's own row is deleted as well.
    std::vector<Step> steps = {
        {QStringLiteral("DELETE FROM %1 WHERE Lesson=:old").arg(m_layout.itemTable), {{":old", group}}}};
    if (!keep) {
        steps.push_back(
            {QStringLiteral("DELETE FROM %1 WHERE Lesson=:old AND Unit=:unit").arg(m_layout.lessonTable),
             {{":old", group}, {":unit", unit}}});
    }
    if (const QString error = runAll(m_db, steps); !error.isEmpty()) {
        return writeFailed(QStringLiteral("删除分组"), error);
    }
    NameChange change = done(group);
    // Tells the caller whether the group is still there, now empty, or has gone from the unit's
    // list.
    change.groupKept = keep;
    return change;
}

} // namespace lb
