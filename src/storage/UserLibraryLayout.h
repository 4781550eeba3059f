#pragma once

#include "storage/CodePage.h"
#include "storage/CourseSchema.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <vector>

namespace lb {

// What the learner's word library and sentence library differ in (the tables, the fields and how each is
// stored, the captions and the entry checks), and the texts both library frames show. UserLibrary is written
// once against this table.

// How a field is stored: as typed, or enciphered with the library's key in the Japanese (932) or Chinese
// (936) code page.
enum class FieldStorage { Plain, Japanese, Chinese };

struct LibraryField {
    QLatin1StringView column; // the item table's column
    QString caption;          // the grid's column title
    QString entryLabel;       // the label of its edit or box
    FieldStorage storage = FieldStorage::Plain;
    int widthShare = 0;         // the grid column's share of the grid's width, in percent
    bool nullWhenEmpty = false; // an empty text is stored as NULL (a word's kanji and kana)
    bool searchable = false;    // the group filter looks into it
};

struct UserLibraryLayout {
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
    // "HanZhi,JiaMing,...": the item table's columns of the fields, in order, for the program's own SQL.
    QString columnList() const;
};

inline CodePage codePageOf(FieldStorage storage) {
    return storage == FieldStorage::Chinese ? CodePage::Chinese936 : CodePage::Japanese932;
}

const UserLibraryLayout& userWordLibrary();
const UserLibraryLayout& userSentenceLibrary();
const UserLibraryLayout& userLibraryLayout(Library library);

// The texts both library frames show (caption "提示" on every message box).
namespace userlib {
QString deleteItemQuestion(); // "确认要删除当前这条记录吗？"
QString deleteUnitOrGroupQuestion(const QString& name);
QString emptyUnitName();                // "单元名称不能为空！"
QString emptyGroupName();               // "组名称不能为空！"
QString nameTaken(const QString& name); // "『 name 』已经存在，请重新输入！"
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

// The entry form's state while a row is being added or edited.
enum class EditMode : quint16 { Adding = 1, Editing = 2 };

// The key of the duplicate test: the field compared (an index into the layout's fields) and its trimmed text.
// An entry without any key field filled has field -1.
struct DuplicateKey {
    int field = -1;
    QString text;
    bool operator==(const DuplicateKey&) const = default;
};

enum class EntryProblem { None, NoKey, NoMeaning };
struct EntryCheck {
    EntryProblem problem = EntryProblem::None;
    int focusField = -1; // where the frame puts the focus
    QString balloon;     // empty: the frame only moves the focus
    bool passed() const { return problem == EntryProblem::None; }
};

// Every text with its leading and trailing blanks removed (ideographic spaces too).
QStringList trimmedEntry(const QStringList& texts);
// The entry checks on trimmed texts, in their order.
EntryCheck checkEntry(const UserLibraryLayout& layout, const QStringList& trimmed);
DuplicateKey duplicateKey(const UserLibraryLayout& layout, const QStringList& trimmed);
// The add-duplicate or edit-duplicate question for the item named by the key's text.
QString duplicateQuestion(const UserLibraryLayout& layout, EditMode mode, const QString& itemName);

} // namespace lb
