#pragma once

#include "storage/Result.h"

#include <QList>
#include <QString>

namespace lb {

class Database;

// The two document libraries of the database "Grammar" ("data\GData.dat"): a tree of titles (Key, Parent,
// List) and a table of documents (Title, Data: HTML) found by their title. Read-only.
namespace documents {

struct Library {
    QString treeTable;      // `Introduction_TV` / `Quintara_TV`
    QString dataTable;      // `Introduction_Data` / `NewJapaneseCJ_Data`
    int firstDocumentLevel; // tree levels from this one down open a document (the root is level 0)
};

// "外语语音": every level below the root opens a document.
const Library& pronunciation();
// "语法学习": the root and its chapters are headings; their sections open a document.
const Library& grammar();

struct TreeNode {
    QString key;
    QString parent; // empty for a top-level node
    QString title;
};

// The tree's nodes in table order.
Result<QList<TreeNode>> readTree(const Database& grammar, const Library& library);

// The document of a title: the Data of its first row; an empty text when the title has none. The title is
// bound as a parameter (titles are data, and may hold quotes).
Result<QString> readDocument(const Database& grammar, const Library& library, const QString& title);

} // namespace documents

} // namespace lb
