/*
 * Turns a lesson into the list of items that a rendering works through. readRenderItems() expects
 * the session table WordTextTemp to be filled already; loadLessonItems() fills it from the book's
 * database and then uses the same reader, so both ways give the same form and order. A failure
 * goes back to the caller as a Result, without the rows read so far.
 */
#include "render/RenderItems.h"

#include "base/TextRoutines.h"
#include "storage/Catalogue.h"
#include "storage/Schema.h"
#include "storage/SessionTables.h"

namespace lb {

// One query serves both libraries, and the library only decides which columns make the text. An
// empty table gives an empty list, not a failure.
Result<std::vector<RenderItem>> readRenderItems(const Database& memory, Library library) {
    Statement q = memory.prepare(QStringLiteral("select HanZhi, JiaMing, JuZi, Sound_Lb, Sound_Chi From %1 "
                                                "Order by ID")
                                     .arg(sessionTableName(SessionTable::WordTextTemp)));
    if (!q.isValid()) {
        return Result<std::vector<RenderItem>>::failure(q.error());
    }
    std::vector<RenderItem> items;
    while (q.next()) {
        RenderItem& item = items.emplace_back();
        item.japaneseText = library == Library::Word ? WordWithReading(q.text(0), q.text(1)) : q.text(2);
        item.japaneseClip = q.blob(3);
        item.chineseClip = q.blob(4);
    }
    // next() ends the loop on an error as well as after the last row; without this test a broken
    // read would pass for a shorter lesson.
    if (q.failed()) {
        return Result<std::vector<RenderItem>>::failure(q.error());
    }
    return items;
}

Result<std::vector<RenderItem>> loadLessonItems(DatabaseSet& databases, Library library, const QString& book,
                                                const QString& lesson, const InstallSettings& settings,
                                                const StudyOrderOption& order) {
    // This has to come before connect() below, which is given only the library's schema and not
    // the book.
    if (Status connected = connectBookDatabase(databases, library, book); !connected) {
        return connected;
    }
    QString error;
    const bool words = library == Library::Word;
    Database* bookDb =
        databases.connect(words ? QString(schema::WordData) : QString(schema::SentenceData), &error);
    if (bookDb == nullptr) {
        return Result<std::vector<RenderItem>>::failure(error);
    }
    // Words and sentences go into the same table, each with its own cipher. The study order is
    // passed to the loader only: the reader sorts by ID and knows nothing of it.
    const Result<int> loaded =
        words ? loadWordLesson(*bookDb, lesson, settings.wordCipher(), databases.memory(),
                               {SessionTable::WordTextTemp}, order)
              : loadSentenceLesson(*bookDb, lesson, settings.sentenceCipher(), databases.memory(),
                                   SessionTable::WordTextTemp, order);
    if (!loaded) {
        return loaded.status();
    }
    return readRenderItems(databases.memory(), library);
}

} // namespace lb
