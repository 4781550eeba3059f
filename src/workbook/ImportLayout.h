#pragma once

#include "storage/CourseSchema.h"
#include "storage/UserLibrary.h"

#include <QString>

#include <vector>

namespace lb::import {

// What the word and the sentence import differ in: captions, messages, and the fields a sheet column can be
// mapped to (in the order of the library's fields, see UserLibraryLayout).
struct ImportField {
    QString comboLabel; // "汉字:"
    bool required = false;
    QString notMappedMessage; // the balloon when a required field is not mapped
};

struct ImportLayout {
    Library library = Library::Word;
    QString unitDialogTitle;  // "单词批量导入(单元)"
    QString groupDialogTitle; // "单词批量导入(组)"
    QString fileLabel;        // "词库文件:"
    QString perGroupLabel;    // "每组词数:"
    QString noFileInUnitDialog;
    QString noFileInGroupDialog;
    QString noRows;          // message box
    QString progressCaption; // "单词数据导入中..."
    QString finished;        // message box after the import
    std::vector<ImportField> fields;
};

const ImportLayout& wordImport();
const ImportLayout& sentenceImport();
const ImportLayout& importLayout(Library library);

// Texts both libraries' dialogs share.
QString mappingInstruction();  // "说明:点击下拉框，选择与下面列表中相对应的列名"
QString skipFirstRowCaption(); // "去掉首行"
inline constexpr int kMinPerGroup = 15;

} // namespace lb::import
