/*
 * Names the pair of tables behind each library and reads them: the tree in one pass, then single
 * documents by title. A failed query comes back as a failed result with the database's error.
 */
#include "pronunciation/DocumentLibrary.h"

#include "storage/Database.h"
#include "storage/DeliveredSchema.h"

namespace lb::documents {

const Library& pronunciation() {
    // A function-local static, so references to it stay valid while the program runs.
    static const Library library{schema::Introduction_TV, schema::Introduction_Data, 1};
    return library;
}

const Library& grammar() {
    static const Library library{schema::Quintara_TV, schema::NewJapaneseCJ_Data, 2};
    return library;
}

Result<QList<TreeNode>> readTree(const Database& db, const Library& library) {
    // The table names are the program's own (above), never the learner's input.
    Statement q =
        db.prepare(QStringLiteral("SELECT Key, Parent, List FROM %1 ORDER BY ID").arg(library.treeTable));
    QList<TreeNode> nodes;
    while (q.next()) {
        nodes.append({q.text(0), q.text(1), q.text(2)});
    }
    // The loop also ends when the query breaks, so this check tells a failed read from a finished
    // or empty table.
    if (q.failed()) {
        return Result<QList<TreeNode>>::failure(q.error());
    }
    return nodes;
}

Result<QString> readDocument(const Database& db, const Library& library, const QString& title) {
    Statement q = db.prepare(
        QStringLiteral("SELECT Data FROM %1 WHERE Title=:title ORDER BY ID").arg(library.dataTable));
    q.bind(":title", title);
    if (q.next()) {
        QString data = q.text(0);
        q.reset();
        return data;
    }
    if (q.failed()) {
        return Result<QString>::failure(q.error());
    }
    return QString();
}

} // namespace lb::documents
