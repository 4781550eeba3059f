/*
 * Connects the database of a chosen book and turns a failure into a dialog, so callers only have
 * to look at the returned bool. The first overload passes the program-wide database set to the
 * second, which does the work.
 */
#include "shell/BookDatabase.h"

#include "storage/Catalogue.h"
#include "storage/DatabaseSet.h"
#include "ui/Dialogs.h"

namespace lb {

bool OpenBookDatabase(StudyFrame::Library library, const QString& book) {
    return OpenBookDatabase(databases(), library, book);
}

bool OpenBookDatabase(DatabaseSet& set, StudyFrame::Library library, const QString& book) {
    if (book.isEmpty()) {
        // Counts as success, so no dialog appears.
        return true;
    }
    const Library stored = library == StudyFrame::Library::Word ? Library::Word : Library::Sentence;
    BookFault fault = BookFault::None;
    if (connectBookDatabase(set, stored, book, &fault)) {
        return true;
    }
    dialogs().message(QStringLiteral("提示"), bookFaultMessage(book, fault), Dialogs::Icon::Question,
                      Dialogs::Buttons::Ok);
    return false;
}

} // namespace lb
