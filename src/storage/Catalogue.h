#pragma once

#include "storage/CourseSchema.h"
#include "storage/Database.h"
#include "storage/DatabaseSet.h"
#include "storage/Result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lb {

// The course catalogue: books, units by book name, lessons by unit name, each list in ascending ID order.
// The word library reads TB_cBook, TB_cUnit, TB_cLesson; the sentence library TB_jBook, TB_jUnit, TB_jLesson.
// Units and lessons of the user libraries are read from the user file ("User_Data") with the same calls.
// Every call is safe on a worker thread's own connection.
struct BookRow {
    qint64 id = 0;
    QString book;
    QString dbFileName;
};
struct UnitRow {
    qint64 id = 0;
    QString book;
    QString unit;
};
struct LessonRow {
    qint64 id = 0;
    QString unit;
    QString lesson;
};

// The catalogue as a menu shows it: books, their units, the units' lessons (names only, in ID order).
struct MenuTree {
    struct Unit {
        QString name;
        QStringList lessons;
    };
    struct Book {
        QString name;
        std::vector<Unit> units;
    };
    std::vector<Book> books;
    QString error; // why part of the catalogue could not be read (the rest is still there)
    int itemCount() const;
};

// Walks the whole catalogue of a library on connections of its own (books from "Menu_Data"; the units and
// lessons of the user book, "用户词库" or "用户句子", from "User_Data"). Blocking; safe on a worker thread.
// What cannot be read is named in `error` and left out; the rest is read.
MenuTree readTree(const DatabaseSet& databases, Library library);

// "select * From TB_cBook Order by ID"
Result<std::vector<BookRow>> readBooks(const Database& menu, Library library);
// "select * From TB_cUnit Where Book=:dept1 Order by ID"
Result<std::vector<UnitRow>> readUnits(const Database& db, Library library, const QString& book);
// "select * From TB_cLesson Where Unit=:dept1 Order by ID"
Result<std::vector<LessonRow>> readLessons(const Database& db, Library library, const QString& unit);
// "select * From TB_cBook Where Book=:dept1": the book's row, or nullopt when the catalogue has none.
Result<std::optional<BookRow>> findBook(const Database& menu, Library library, const QString& book);

// The rows of one lesson: "select * From TB_Word Where Lesson=:dept1" (TB_Sentence for sentences), in the
// table's natural (insertion) order. Lessons of the same name in one file come together as one lesson.
Statement lessonQuery(const Database& bookDb, Library library, const QString& lesson);

// The file of a book named by its catalogue row: "Data\" + DBFileName in the program folder. A name that is
// empty or not a plain file name (a folder part, "..") is refused.
Result<QString> bookFilePath(const QString& dbFileName);

// Why a book could not be connected: its catalogue or its file is missing (or names no file), or one of them
// is there but damaged (not a database, unreadable, without its tables).
enum class BookFault { None, Missing, Damaged };

// Connects "Word_Data" (word library) or "Sentence_Data" (sentence library) to the book's file: finds the
// book in "Menu_Data", checks its file and opens it. A book without a catalogue row, without a file name, or
// whose file is missing or is not a database fails, and the connection stays as it was; *fault says which.
Status connectBookDatabase(DatabaseSet& set, Library library, const QString& book, BookFault* fault = nullptr);

// What the learner is told when a book cannot be connected: "<book> 数据库文件不存在，请重新安装『灵鸟日语』软件"
// for a missing file, and that it is damaged for a damaged one.
QString bookFaultMessage(const QString& book, BookFault fault);

// Whether TB_Word of the user file holds a row of the given unit and lesson whose field ("HanZhi" or
// "JiaMing") equals the stored (enciphered) value. The cipher is deterministic, so equal words have equal
// stored values and are compared in SQL directly. Names and values are compared exactly.
Result<bool> UserWordExists(const Database& user, const QString& unit, const QString& lesson,
                            const QString& field, const QString& storedValue);

} // namespace lb
