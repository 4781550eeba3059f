#pragma once

#include "storage/CourseSchema.h"
#include "storage/Database.h"
#include "storage/Outcome.h"
#include "storage/TextCipher.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace lb {

// The learner's own word and sentence libraries in the user file ("User_Data"): one book each ("用户词库",
// "用户句子"), divided into units, each unit into groups, each group holding words or sentences. A group's
// row in the lesson table is named by the unit's name followed by the group's own name ("动物" + "第1组"),
// and its items are found by that lesson name alone.
//
// Both libraries are one implementation; what differs between them is the table below (UserLibrarySpec).

// How a field is stored: as typed, or enciphered with the library's key in the Japanese (932) or Chinese
// (936) code page.
enum class FieldStorage { Plain, Japanese, Chinese };

struct LibraryField {
    QLatin1StringView column; // the item table's column
    QString caption;          // the grid's column title
    QString entryLabel;       // the label of its edit or box
    FieldStorage storage = FieldStorage::Plain;
    int widthShare = 0;        // the grid column's share of the grid's width, in percent
    bool nullWhenEmpty = false; // an empty text is stored as NULL (a word's kanji and kana)
    bool searchable = false;    // the group filter looks into it
};

struct UserLibrarySpec {
    Library library = Library::Word;
    QString book;
    QLatin1StringView unitTable;
    QLatin1StringView lessonTable;
    QLatin1StringView itemTable;
    QString unitCaption;  // "词库单元"
    QString groupCaption; // "单元分组"
    QString entryCaption; // "单词录入"
    QString itemNoun;     // "单词": in the duplicate questions
    std::vector<LibraryField> fields;

    // The entry checks, in this order: at least one of keyFields must be filled (else focus noKeyFocus and
    // show noKeyBalloon, when there is one); meaningField must be filled (else focus it, noMeaningBalloon).
    // The first filled key field is the duplicate key.
    std::vector<int> keyFields;
    int noKeyFocus = 0;
    QString noKeyBalloon;
    int meaningField = 0;
    QString noMeaningBalloon;

    int fieldIndex(QStringView column) const;
};

const UserLibrarySpec& userWordLibrary();
const UserLibrarySpec& userSentenceLibrary();
const UserLibrarySpec& userLibrarySpec(Library library);

// The texts both library frames show (caption "提示" on every message box).
namespace userlib {
QString deleteItemQuestion();                     // "确认要删除当前这条记录吗？"
QString deleteUnitOrGroupQuestion(const QString& name);
QString emptyUnitName();                          // "单元名称不能为空！"
QString emptyGroupName();                         // "组名称不能为空！"
QString nameTaken(const QString& name);           // "『 name 』已经存在，请重新输入！"
QString lastUnitKept();
struct Prompt {
    QString caption;
    QString label;
};
Prompt addUnitPrompt();
Prompt renameUnitPrompt();
Prompt addGroupPrompt();
Prompt renameGroupPrompt();
inline constexpr int kFirstGroupNumber = 1;
QString groupName(const QString& unit, int number); // unit + "第" + number + "组"
} // namespace userlib

// One word or sentence: its row ID and its texts in the order of the spec's fields, deciphered.
struct UserItem {
    qint64 id = 0;
    QStringList texts;
};

// The entry form's state while a row is being added or edited.
enum class EditMode : quint16 { Adding = 1, Editing = 2 };

// The key of the duplicate test: the field compared (an index into the spec's fields) and its trimmed text.
// An entry without any key field filled has field -1.
struct DuplicateKey {
    int field = -1;
    QString text;
    bool operator==(const DuplicateKey&) const = default;
};

// What editing remembers when it begins: the row and its duplicate key. At saving, the duplicate test is
// skipped when the key (field and text) is unchanged, so a learner who corrects the meaning of a word that
// had been saved twice on purpose is not asked again; when the key changed, the test runs and leaves the
// edited row itself out, so it can never find itself and still finds every other row with the new key.
struct EditStart {
    qint64 id = 0;
    DuplicateKey key;
};

enum class EntryProblem { None, NoKey, NoMeaning };
struct EntryCheck {
    EntryProblem problem = EntryProblem::None;
    int focusField = -1;  // where the frame puts the focus
    QString balloon;      // empty: the frame only moves the focus
    bool passed() const { return problem == EntryProblem::None; }
};

// Every text with its leading and trailing blanks removed (ideographic spaces too).
QStringList trimmedEntry(const QStringList& texts);
// The entry checks on trimmed texts, in their order.
EntryCheck checkEntry(const UserLibrarySpec& spec, const QStringList& trimmed);
DuplicateKey duplicateKey(const UserLibrarySpec& spec, const QStringList& trimmed);
// The add-duplicate or edit-duplicate question for the item named by the key's text.
QString duplicateQuestion(const UserLibrarySpec& spec, EditMode mode, const QString& itemName);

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
    QString name;    // Done: the stored name (a unit, or a group's full lesson name)
    QString message; // a refusal's text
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
    UserLibrary(const Database& user, const UserLibrarySpec& spec, const TextCipher& cipher);

    const UserLibrarySpec& spec() const { return m_spec; }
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
    Outcome<> updateItem(qint64 id, const QString& unit, const QString& group, const QStringList& texts) const;
    Outcome<> deleteItem(qint64 id) const;

    // Units: a new unit gets its first group unit + "第1组". Renaming renames the unit's groups and moves
    // every item to the renamed groups. The book's last unit cannot be deleted.
    Outcome<NameChange> addUnit(const QString& name) const;
    Outcome<NameChange> renameUnit(const QString& oldName, const QString& newName) const;
    Outcome<NameChange> deleteUnit(const QString& name) const;

    // Groups are given by the group's own name; oldGroup and group are full lesson names.
    Outcome<NameChange> addGroup(const QString& unit, const QString& groupName) const;
    Outcome<NameChange> renameGroup(const QString& unit, const QString& oldGroup, const QString& groupName) const;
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
    Outcome<bool> exists(const QString& sql, std::initializer_list<std::pair<const char*, QString>> values) const;

    const Database& m_db;
    UserLibrarySpec m_spec;
    TextCipher m_cipher;
};

} // namespace lb
