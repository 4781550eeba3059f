/*
 * Holds the fixed texts and field lists by which the word and sentence imports differ, so that
 * shared code can serve both. Each layout is built once, on first use, and then handed out by
 * const reference; importLayout() picks one by library. The position of an entry in fields is its
 * identity: mapped columns and failed checks refer to fields by that index.
 */
#include "workbook/ImportLayout.h"

namespace lb::import {

namespace {

ImportLayout makeWordImport() {
    ImportLayout s;
    s.library = Library::Word;
    s.unitDialogTitle = QStringLiteral("单词批量导入(单元)");
    s.groupDialogTitle = QStringLiteral("单词批量导入(组)");
    s.fileLabel = QStringLiteral("词库文件:");
    s.perGroupLabel = QStringLiteral("每组词数:");
    s.noFileInUnitDialog = QStringLiteral("请点击这里，选择Execl词库文件!");
    s.noFileInGroupDialog = QStringLiteral("请选择Execl词库文件!");
    s.noRows = QStringLiteral("没有可用的单词进行导入！");
    s.progressCaption = QStringLiteral("单词数据导入中...");
    s.finished = QStringLiteral("单词批量已导入完成!");
    // The order must match the columns vector of an import: {0, 1, -1, -1, 2} takes the first
    // three sheet columns as 汉字, 假名 and 词意 and leaves the two optional fields unmapped. Those two
    // need no message, since leaving them out is allowed.
    s.fields = {
        {QStringLiteral("汉字:"), true, QStringLiteral("请选择要导入的“汉字”字段!")},
        {QStringLiteral("假名:"), true, QStringLiteral("请选择要导入的“假名”字段!")},
        {QStringLiteral("罗马音:"), false, {}},
        {QStringLiteral("词性:"), false, {}},
        {QStringLiteral("词意:"), true, QStringLiteral("请选择要导入的“词意”字段!")},
    };
    return s;
}

ImportLayout makeSentenceImport() {
    ImportLayout s;
    s.library = Library::Sentence;
    s.unitDialogTitle = QStringLiteral("句子批量导入(单元)");
    s.groupDialogTitle = QStringLiteral("句子批量导入(组)");
    s.fileLabel = QStringLiteral("句库文件:");
    s.perGroupLabel = QStringLiteral("每组数量:");
    s.noFileInUnitDialog = QStringLiteral("请选择Execl句子文件!");
    s.noFileInGroupDialog = QStringLiteral("请选择Execl句子文件!");
    s.noRows = QStringLiteral("没有可用的句子进行导入！");
    s.progressCaption = QStringLiteral("句子数据导入中...");
    s.finished = QStringLiteral("句子批量已导入完成!");
    s.fields = {
        {QStringLiteral("句子:"), true, QStringLiteral("请选择要导入句子的字段!")},
        {QStringLiteral("句意:"), true, QStringLiteral("请选择要导入句意的字段!")},
    };
    return s;
}

} // namespace

const ImportLayout& wordImport() {
    // A local static is initialised once even when threads race here, and the reference stays
    // valid until the program's static objects are destroyed.
    static const ImportLayout layout = makeWordImport();
    return layout;
}

const ImportLayout& sentenceImport() {
    static const ImportLayout layout = makeSentenceImport();
    return layout;
}

const ImportLayout& importLayout(Library library) {
    // Any value other than Word gets the sentence layout.
    return library == Library::Word ? wordImport() : sentenceImport();
}

QString mappingInstruction() {
    return QStringLiteral("说明:点击下拉框，选择与下面列表中相对应的列名");
}

QString skipFirstRowCaption() {
    return QStringLiteral("去掉首行");
}

} // namespace lb::import
