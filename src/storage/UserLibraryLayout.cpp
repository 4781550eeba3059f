/*
 * Fills one layout table for words and one for sentences, and holds the entry rules and message
 * texts that go with them. Each table is built on first use and then shared as a constant, so
 * callers work with references to the same object. Entry texts are handled by position: text i
 * belongs to field i of the layout. The checks and the duplicate key expect texts that have
 * already been through trimmedEntry, since a text of blanks alone would otherwise count as filled.
 */
#include "storage/UserLibraryLayout.h"

#include "storage/Schema.h"

namespace lb {

namespace {

UserLibraryLayout makeWordLayout() {
    UserLibraryLayout s;
    s.library = Library::Word;
    s.book = schema::UserWordBook;
    s.unitTable = schema::TB_cUnit;
    s.lessonTable = schema::TB_cLesson;
    s.itemTable = schema::TB_Word;
    s.unitCaption = QStringLiteral("词库单元");
    s.groupCaption = QStringLiteral("单元分组");
    s.entryCaption = QStringLiteral("单词录入");
    s.itemNoun = QStringLiteral("单词");
    // The width shares add up to 100 (22 + 22 + 13 + 13 + 30), so widening one column means
    // narrowing another.
    s.fields = {
        {QLatin1StringView("HanZhi"), QStringLiteral("汉字"), QStringLiteral("汉  字:"),
         FieldStorage::Japanese, 22, true, true},
        {QLatin1StringView("JiaMing"), QStringLiteral("假名"), QStringLiteral("假  名:"),
         FieldStorage::Japanese, 22, true, true},
        {QLatin1StringView("Roman"), QStringLiteral("罗马音"), QStringLiteral("罗马音:"), FieldStorage::Plain,
         13, false, true},
        {QLatin1StringView("CiXing"), QStringLiteral("词性"), QStringLiteral("词  性:"), FieldStorage::Plain,
         13, false, false},
        {QLatin1StringView("CiYi"), QStringLiteral("词意"), QStringLiteral("词  意:"), FieldStorage::Chinese,
         30, false, true},
    };
    // These numbers are positions in the fields list above: 0 is HanZhi, 1 is JiaMing, 4 is CiYi.
    // Reordering or inserting fields means changing keyFields, noKeyFocus and meaningField as
    // well.
    s.keyFields = {0, 1};
    s.noKeyFocus = 1;
    s.noKeyBalloon = QStringLiteral("单词最少要输入假名！");
    s.meaningField = 4;
    s.noMeaningBalloon = QStringLiteral("请输入单词的词意！");
    return s;
}

UserLibraryLayout makeSentenceLayout() {
    UserLibraryLayout s;
    s.library = Library::Sentence;
    s.book = schema::UserSentenceBook;
    s.unitTable = schema::TB_jUnit;
    s.lessonTable = schema::TB_jLesson;
    s.itemTable = schema::TB_Sentence;
    s.unitCaption = QStringLiteral("句子库单元");
    s.groupCaption = QStringLiteral("单元分组");
    s.entryCaption = QStringLiteral("句子录入");
    s.itemNoun = QStringLiteral("句子");
    s.fields = {
        {QLatin1StringView("JuZi"), QStringLiteral("句子"), QStringLiteral("句 子:"), FieldStorage::Japanese,
         50, false, true},
        {QLatin1StringView("JuYi"), QStringLiteral("句意"), QStringLiteral("句 意:"), FieldStorage::Chinese,
         50, false, true},
    };
    s.keyFields = {0};
    // Neither balloon text is set for sentences, so both stay empty and a failed check only moves
    // the focus.
    s.noKeyFocus = 0;
    s.meaningField = 1;
    return s;
}

} // namespace

int UserLibraryLayout::fieldIndex(QStringView column) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        // Case is ignored, so "hanzhi" gives 0 in the word layout. An unknown column gives -1,
        // which must be ruled out before indexing.
        if (column.compare(fields[i].column, Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    return -1;
}

QString UserLibraryLayout::columnList() const {
    QStringList columns;
    for (const LibraryField& f : fields) {
        columns << QString(f.column);
    }
    return columns.join(u',');
}

const UserLibraryLayout& userWordLibrary() {
    // A local static is initialised once, at the first call, even when several threads arrive
    // together.
    static const UserLibraryLayout layout = makeWordLayout();
    return layout;
}

const UserLibraryLayout& userSentenceLibrary() {
    static const UserLibraryLayout layout = makeSentenceLayout();
    return layout;
}

const UserLibraryLayout& userLibraryLayout(Library library) {
    return library == Library::Word ? userWordLibrary() : userSentenceLibrary();
}

namespace userlib {

QString deleteItemQuestion() {
    return QStringLiteral("确认要删除当前这条记录吗？");
}
QString deleteUnitOrGroupQuestion(const QString& name) {
    return QStringLiteral("确认要删除『 ") + name + QStringLiteral(" 』的所有数据吗？");
}
QString emptyUnitName() {
    return QStringLiteral("单元名称不能为空！");
}
QString emptyGroupName() {
    return QStringLiteral("组名称不能为空！");
}
QString nameTaken(const QString& name) {
    return QStringLiteral("『 ") + name + QStringLiteral(" 』已经存在，请重新输入！");
}
QString lastUnitKept() {
    return QStringLiteral("至少要保留一个单元，最后一个单元不能删除！");
}
Prompt addUnitPrompt() {
    return {QStringLiteral("请输入"), QStringLiteral("单元名称")};
}
Prompt renameUnitPrompt() {
    return {QStringLiteral("单元名改名"), QStringLiteral("新单元名称")};
}
Prompt addGroupPrompt() {
    return {QStringLiteral("请输入"), QStringLiteral("组名称")};
}
Prompt renameGroupPrompt() {
    return {QStringLiteral("组名改名"), QStringLiteral("新组称")};
}
QString groupName(const QString& unit, int number) {
    return unit + QStringLiteral("第") + QString::number(number) + QStringLiteral("组");
}

} // namespace userlib

QStringList trimmedEntry(const QStringList& texts) {
    QStringList out;
    out.reserve(texts.size());
    for (const QString& t : texts) {
        // Empty texts are kept as entries, so positions still match the layout's fields. Blanks
        // inside a text stay.
        out << t.trimmed();
    }
    return out;
}

EntryCheck checkEntry(const UserLibraryLayout& layout, const QStringList& trimmed) {
    EntryCheck check;
    bool hasKey = false;
    for (int field : layout.keyFields) {
        // value() gives an empty string for a missing position, so a list that is too short counts
        // as unfilled instead of being read out of bounds.
        hasKey = hasKey || !trimmed.value(field).isEmpty();
    }
    // Only the first failure is reported: a wholly empty word entry gives NoKey with focus on
    // field 1, and one with kana but no meaning gives NoMeaning with focus on field 4.
    if (!hasKey) {
        check.problem = EntryProblem::NoKey;
        check.focusField = layout.noKeyFocus;
        check.balloon = layout.noKeyBalloon;
    } else if (trimmed.value(layout.meaningField).isEmpty()) {
        check.problem = EntryProblem::NoMeaning;
        check.focusField = layout.meaningField;
        check.balloon = layout.noMeaningBalloon;
    }
    return check;
}

DuplicateKey duplicateKey(const UserLibraryLayout& layout, const QStringList& trimmed) {
    for (int field : layout.keyFields) {
        // The order of keyFields decides: a word with both key texts gives {0, kanji} and its kana
        // is not compared, while one with kana alone gives {1, kana}.
        if (!trimmed.value(field).isEmpty()) {
            return {field, trimmed.value(field)};
        }
    }
    // Not reached for an entry that passed checkEntry, because both functions test the same
    // keyFields.
    return {};
}

QString duplicateQuestion(const UserLibraryLayout& layout, EditMode mode, const QString& itemName) {
    const QString& noun = layout.itemNoun;
    const QString head = noun + QStringLiteral("『") + itemName + QStringLiteral("』已经存在，");
    return mode == EditMode::Adding
               ? head + QStringLiteral("是否还要增加到") + noun + QStringLiteral("库中？")
               : head + QStringLiteral("是否将修改后的") + noun + QStringLiteral("保存？");
}

} // namespace lb
