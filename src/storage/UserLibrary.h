#pragma once

#include "storage/Database.h"
#include "storage/Outcome.h"
#include "storage/TextCipher.h"
#include "storage/UserLibraryLayout.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lb {

// The learner's own word and sentence libraries in the user file ("User_Data"): one book each ("用户词库",
// "用户句子"), divided into units, each unit into groups, each group holding words or sentences. A group's
// row in the lesson table is named by the unit's name followed by the group's own name ("动物" + "第1组"),
// and its items are found by that lesson name alone.
//
// Both libraries are one implementation; what differs between them is the table below (UserLibraryLayout).

// One word or sentence: its row ID and its texts in the order of the layout's fields, deciphered.
struct UserItem {
    qint64 id = 0;
    QStringList texts;
};

// What editing remembers when it begins: the row and its duplicate key. At saving, the duplicate test is
// skipped when the key (field and text) is unchanged, so a learner who corrects the meaning of a word that
// had been saved twice on purpose is not asked again; when the key changed, the test runs and leaves the
// edited row itself out, so it can never find itself and still finds every other row with the new key.
struct EditStart {
    qint64 id = 0;
    DuplicateKey key;
};

// What a save needs from the frame after the checks: the trimmed texts to store, or the failed check, or a
// question to ask first (Yes stores, No keeps the entry state with the typed texts).
struct SavePlan {
    QStringList texts;
    EntryCheck check;
    bool askDuplicate = false;
    QString question;
};

// The result of a unit or group operation the learner started. Refused tells the frame to show `message`
// (caption "提示", OK); reprompt() then says to open the same prompt again (a taken name).
struct NameChange {
    enum class Kind { Done, Unchanged, EmptyName, NameTaken, LastUnit };
    Kind kind = Kind::Done;
    QString name;           // Done: the stored name (a unit, or a group's full lesson name)
    QString message;        // a refusal's text
    bool groupKept = false; // deleteGroup: the unit's only group stayed, emptied

    bool done() const { return kind == Kind::Done; }
    bool reprompt() const { return kind == Kind::NameTaken; }
};

// The store behind both library frames, on a connection to the user file. Every value from the learner is
// a bound parameter; every change of more than one row runs in one transaction, so a failure changes
// nothing and comes back as a Problem (the message for the learner, the database's text as detail).
// Names are compared exactly; quotes, semicolons, percent signs and "--" are ordinary characters.
class UserLibrary {
public:
    UserLibrary(const Database& user, const UserLibraryLayout& layout, const TextCipher& cipher);

    const UserLibraryLayout& layout() const { return m_layout; }
    const Database& database() const { return m_db; }
    const TextCipher& cipher() const { return m_cipher; }

    // Units of the book and groups (full lesson names) of a unit, in ID order.
    Outcome<QStringList> units() const;
    Outcome<QStringList> groups(const QString& unit) const;
    // Items of a group in ID order, deciphered (a text that does not decipher reads as empty).
    Outcome<std::vector<UserItem>> items(const QString& group) const;
    Outcome<UserItem> item(qint64 id) const;

    // Whether the group holds a row with the key's stored (enciphered) value, leaving out row `exceptId`.
    Outcome<bool> hasDuplicate(const QString& group, const DuplicateKey& key, qint64 exceptId = 0) const;
    EditStart beginEdit(const UserItem& item) const;
    // Trims, checks, and runs the duplicate test as the mode asks (see EditStart).
    Outcome<SavePlan> planSave(EditMode mode, const QString& group, const QStringList& texts,
                               const EditStart& start = {}) const;

    // Store an entry (texts trimmed again here) under the unit and group; addItem returns the new row's ID.
    Outcome<qint64> addItem(const QString& unit, const QString& group, const QStringList& texts) const;
    Outcome<> updateItem(qint64 id, const QString& unit, const QString& group,
                         const QStringList& texts) const;
    Outcome<> deleteItem(qint64 id) const;

    // Units: a new unit gets its first group unit + "第1组". Renaming renames the unit's groups and moves
    // every item to the renamed groups. The book's last unit cannot be deleted.
    Outcome<NameChange> addUnit(const QString& name) const;
    Outcome<NameChange> renameUnit(const QString& oldName, const QString& newName) const;
    Outcome<NameChange> deleteUnit(const QString& name) const;

    // Groups are given by the group's own name; oldGroup and group are full lesson names.
    Outcome<NameChange> addGroup(const QString& unit, const QString& groupName) const;
    Outcome<NameChange> renameGroup(const QString& unit, const QString& oldGroup,
                                    const QString& groupName) const;
    // Deletes the group's items; the group itself too unless it is the unit's only group.
    Outcome<NameChange> deleteGroup(const QString& unit, const QString& group) const;

    // The stored form of one field's text; nullopt when it has characters the field's code page lacks.
    std::optional<QString> storedValue(int field, const QString& text) const;
    // The first character of the text that the field's code page lacks (empty when there is none).
    QString unstorableCharacter(int field, const QString& text) const;
    // The readable form of one field's stored value.
    QString readableValue(int field, const QString& stored) const;

private:
    Outcome<> encipherAll(const QStringList& texts, QStringList& stored) const;
    // An item from a row "ID, <the fields>".
    UserItem rowItem(const Statement& q) const;
    Outcome<std::optional<NameChange>> groupNameTaken(const QString& full, const QString& group) const;
    Outcome<bool> exists(const QString& sql,
                         std::initializer_list<std::pair<const char*, QString>> values) const;

    const Database& m_db;
    UserLibraryLayout m_layout;
    TextCipher m_cipher;
};

} // namespace lb
