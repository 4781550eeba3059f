#pragma once

#include "storage/Database.h"
#include "storage/Outcome.h"
#include "storage/TextCipher.h"
#include "workbook/ImportLayout.h"
#include "workbook/Sheet.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace lb::import {

// Where the rows go: into one group, or into a unit in groups of a chosen size.
enum class ImportTarget { Unit, Group };

// The dialogs' checks before an import, in their order; the first that fails is the answer.
enum class ImportCheck { Passed, NoFile, NoRows, FieldNotMapped };
struct ImportCheckResult {
    ImportCheck check = ImportCheck::Passed;
    int field = -1;  // FieldNotMapped: the field (index into the layout's fields) whose list to point at
    QString message; // the balloon's text, or the message box's (NoRows)
    bool balloon = false;
    bool passed() const { return check == ImportCheck::Passed; }
};

// columns: for each field of the library, the sheet column mapped to it (0-based), or -1 when the field's
// list shows its empty entry. rowsToImport: the sheet's rows, less the first when "去掉首行" is ticked.
ImportCheckResult checkImport(const ImportLayout& layout, ImportTarget target, const QString& fileName,
                              int rowsToImport, const std::vector<int>& columns);

struct ImportRequest {
    Library library = Library::Word;
    QString unit;
    QString group; // ImportTarget::Group: the group's full lesson name; empty: into the unit in groups
    int perGroup = kMinPerGroup; // into the unit: items per group, at least kMinPerGroup
    bool skipFirstRow = false;
    std::vector<int> columns; // per field, as for checkImport()

    ImportTarget target() const { return group.isEmpty() ? ImportTarget::Unit : ImportTarget::Group; }
};

struct GroupCount {
    QString group;
    int added = 0;
    bool created = false; // the import created the group
};

struct ImportReport {
    int added = 0;
    int blankRowsSkipped = 0; // rows whose mapped cells are all empty
    std::vector<GroupCount> groups;
};

enum class ImportStatus { Done, Cancelled, Failed };
struct ImportResult {
    ImportStatus status = ImportStatus::Failed;
    ImportReport report; // what was added (Done only)
    Problem problem;     // Cancelled and Failed: the learner's message and the detail
};

// Called after each row with the rows done and the rows in all.
using ImportProgress = std::function<void(int done, int total)>;

// Imports the sheet's rows into the user file `user`: every row (but the first when asked) whose mapped
// cells are not all empty becomes an item of the library, its Japanese and Chinese texts enciphered with
// `cipher`, the cells stored as they are (not trimmed, no duplicate test). Into a unit, rows fill the groups
// unit + "第" + g + "组" for g = 1, 2, …, perGroup each, creating those that do not exist and adding to
// those that do.
//
// Everything happens in one transaction of `user`: when a row cannot be stored (a character the code page
// lacks, a write that fails) or `cancel` becomes true, nothing of the sheet stays in the library. Safe on a
// worker thread that owns `user`.
ImportResult importSheet(const Database& user, const TextCipher& cipher, const workbook::Sheet& sheet,
                         const ImportRequest& request, const ImportProgress& progress = {},
                         const std::atomic_bool* cancel = nullptr);

// "已取消导入，用户库没有改变。"
QString cancelledMessage();

} // namespace lb::import
