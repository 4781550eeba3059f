#include "storage/Catalogue.h"

#include "base/ProgramFolder.h"
#include "storage/Schema.h"

#include <QFileInfo>

namespace lb {

namespace {

QString bookTable(Library l) {
    return l == Library::Word ? schema::TB_cBook : schema::TB_jBook;
}
QString unitTable(Library l) {
    return l == Library::Word ? schema::TB_cUnit : schema::TB_jUnit;
}
QString lessonTable(Library l) {
    return l == Library::Word ? schema::TB_cLesson : schema::TB_jLesson;
}
QString itemTable(Library l) {
    return l == Library::Word ? schema::TB_Word : schema::TB_Sentence;
}

// Reads every row of a query into T through the given reader; a query failure is the result's error.
template <typename T, typename Read>
Result<std::vector<T>> readAll(Statement& q, const QStringList& needed, Read read) {
    if (!q.isValid()) {
        return Result<std::vector<T>>::failure(q.error());
    }
    for (const QString& column : needed) {
        if (q.columnIndex(column) < 0) {
            return Result<std::vector<T>>::failure(
                QStringLiteral("the catalogue has no column %1").arg(column));
        }
    }
    std::vector<T> rows;
    while (q.next()) {
        rows.push_back(read(q));
    }
    if (q.failed()) {
        return Result<std::vector<T>>::failure(q.error());
    }
    return rows;
}

BookRow readBook(const Statement& q) {
    return {q.integer("ID"), q.text("Book"), q.text("DBFileName")};
}

} // namespace

Result<std::vector<BookRow>> readBooks(const Database& menu, Library library) {
    Statement q = menu.prepare(QStringLiteral("select * From %1 Order by ID").arg(bookTable(library)));
    return readAll<BookRow>(q, {QStringLiteral("ID"), QStringLiteral("Book"), QStringLiteral("DBFileName")},
                            readBook);
}

Result<std::vector<UnitRow>> readUnits(const Database& db, Library library, const QString& book) {
    Statement q =
        db.prepare(QStringLiteral("select * From %1 Where Book=:dept1 Order by ID").arg(unitTable(library)));
    q.bind(":dept1", book);
    return readAll<UnitRow>(q, {QStringLiteral("ID"), QStringLiteral("Unit")}, [](const Statement& r) {
        return UnitRow{r.integer("ID"), r.text("Book"), r.text("Unit")};
    });
}

Result<std::vector<LessonRow>> readLessons(const Database& db, Library library, const QString& unit) {
    Statement q = db.prepare(
        QStringLiteral("select * From %1 Where Unit=:dept1 Order by ID").arg(lessonTable(library)));
    q.bind(":dept1", unit);
    return readAll<LessonRow>(q, {QStringLiteral("ID"), QStringLiteral("Lesson")}, [](const Statement& r) {
        return LessonRow{r.integer("ID"), r.text("Unit"), r.text("Lesson")};
    });
}

Result<std::optional<BookRow>> findBook(const Database& menu, Library library, const QString& book) {
    Statement q = menu.prepare(QStringLiteral("select * From %1 Where Book=:dept1").arg(bookTable(library)));
    q.bind(":dept1", book);
    Result<std::vector<BookRow>> rows =
        readAll<BookRow>(q, {QStringLiteral("Book"), QStringLiteral("DBFileName")}, readBook);
    if (!rows) {
        return rows.status();
    }
    if (rows->empty()) {
        return std::optional<BookRow>();
    }
    return std::optional<BookRow>(rows->front());
}

Statement lessonQuery(const Database& bookDb, Library library, const QString& lesson) {
    // A table scan gives the rows in rowid order; saying so keeps the order when the Lesson index is used.
    Statement q = bookDb.prepare(
        QStringLiteral("select * From %1 Where Lesson=:dept1 Order by rowid").arg(itemTable(library)));
    q.bind(":dept1", lesson);
    return q;
}

Result<QString> bookFilePath(const QString& dbFileName) {
    const QString name = dbFileName.trimmed();
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QLatin1String("..") ||
        name == QLatin1String(".")) {
        return Result<QString>::failure(QStringLiteral("invalid book file name: \"%1\"").arg(dbFileName));
    }
    return ProgramFolder::resolve(QString(schema::BookFolder) + name);
}

Status connectBookDatabase(DatabaseSet& set, Library library, const QString& book, BookFault* fault) {
    const auto failed = [fault](BookFault why, const QString& error) {
        if (fault != nullptr) {
            *fault = why;
        }
        return Status::failure(error);
    };
    if (fault != nullptr) {
        *fault = BookFault::None;
    }
    QString error;
    Database* menu = set.connect(schema::MenuData, &error);
    if (!menu) {
        const bool there = QFileInfo::exists(set.filePath(schema::MenuData));
        return failed(there ? BookFault::Damaged : BookFault::Missing, error);
    }
    Result<std::optional<BookRow>> row = findBook(*menu, library, book);
    if (!row) {
        return failed(BookFault::Damaged, row.error()); // the catalogue's tables cannot be read
    }
    if (!row->has_value()) {
        return failed(BookFault::Missing, QStringLiteral("the catalogue has no book \"%1\"").arg(book));
    }
    Result<QString> path = bookFilePath((*row)->dbFileName);
    if (!path) {
        return failed(BookFault::Missing, path.error());
    }
    if (!QFileInfo::exists(*path)) {
        return failed(BookFault::Missing,
                      QStringLiteral("the file %1 of book \"%2\" does not exist").arg(*path, book));
    }
    const QString name = library == Library::Word ? QString(schema::WordData) : QString(schema::SentenceData);
    if (Status opened = set.reconnect(name, *path, OpenMode::ReadOnly); !opened) {
        return failed(BookFault::Damaged, opened.error());
    }
    return Status::success();
}

QString bookFaultMessage(const QString& book, BookFault fault) {
    if (fault == BookFault::Damaged) {
        return book + QStringLiteral(" 数据库文件已经损坏，请重新安装『灵鸟日语』软件");
    }
    return book + QStringLiteral(" 数据库文件不存在，请重新安装『灵鸟日语』软件");
}

Result<bool> UserWordExists(const Database& user, const QString& unit, const QString& lesson,
                            const QString& field, const QString& storedValue) {
    // The field name goes into the SQL text, so only the two fields the duplicate check uses are accepted.
    QString column;
    for (const char* allowed : {"HanZhi", "JiaMing"}) {
        if (field.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0) {
            column = QLatin1String(allowed);
        }
    }
    if (column.isEmpty()) {
        return Result<bool>::failure(QStringLiteral("a word cannot be compared by field \"%1\"").arg(field));
    }
    Statement q = user.prepare(
        QStringLiteral("select 1 From TB_Word Where %1=:value and Lesson=:lesson and Unit=:unit limit 1")
            .arg(column));
    q.bind(":value", storedValue).bind(":lesson", lesson).bind(":unit", unit);
    const bool found = q.next();
    if (q.failed()) {
        return Result<bool>::failure(q.error());
    }
    return found;
}

int MenuTree::itemCount() const {
    int count = 0;
    for (const Book& b : books) {
        ++count;
        for (const Unit& u : b.units) {
            count += 1 + static_cast<int>(u.lessons.size());
        }
    }
    return count;
}

MenuTree readTree(const DatabaseSet& databases, Library library) {
    MenuTree tree;
    auto menuDb = databases.openForWorker(QStringLiteral("Menu_Data"));
    if (!menuDb) {
        tree.error = menuDb.error();
        return tree;
    }
    auto books = readBooks(*menuDb, library);
    if (!books) {
        tree.error = books.error();
        return tree;
    }
    const QString userBook = library == Library::Word ? schema::UserWordBook : schema::UserSentenceBook;
    std::optional<Database> userDb;
    for (const BookRow& row : *books) {
        MenuTree::Book book{row.book, {}};
        const Database* source = &*menuDb;
        if (row.book == userBook) {
            // The user libraries keep their units and lessons in the learner's own file.
            if (!userDb) {
                auto opened = databases.openForWorker(QStringLiteral("User_Data"));
                if (!opened) {
                    tree.error = opened.error();
                    tree.books.push_back(std::move(book));
                    continue;
                }
                userDb.emplace(std::move(*opened));
            }
            source = &*userDb;
        }
        auto units = readUnits(*source, library, row.book);
        if (units) {
            for (const UnitRow& u : *units) {
                MenuTree::Unit unit{u.unit, {}};
                if (auto lessons = readLessons(*source, library, u.unit)) {
                    for (const LessonRow& l : *lessons) {
                        unit.lessons << l.lesson;
                    }
                }
                book.units.push_back(std::move(unit));
            }
        } else {
            tree.error = units.error();
        }
        tree.books.push_back(std::move(book));
    }
    return tree;
}

} // namespace lb
