/*
 * Checks how the course catalogue is read and how a chosen book becomes an open database
 * connection. initTestCase builds one program folder in a temporary directory, with a catalogue, a
 * word book, a sentence book, a broken file and a user file, and the tests share these files. init
 * and cleanup give each run of a test function its own DatabaseSet, so connections do not carry
 * over from one to the next. The tests follow the path from catalogue rows through
 * connectBookDatabase to the connection it leaves, then check the order of a lesson's words and
 * the search for duplicates in the user file.
 */
#include "StorageFixture.h"

#include "base/ProgramFolder.h"
#include "storage/Catalogue.h"
#include "storage/DatabaseSet.h"
#include "storage/Schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using lb::Database;
using lb::Library;
using lb::OpenMode;

// Lets both types be columns of test data for addColumn and QFETCH. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(lb::Library)
Q_DECLARE_METATYPE(lb::BookFault)

class CatalogueTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    // Made in init and deleted in cleanup, so it is valid only while a test function runs.
    lb::DatabaseSet* m_set = nullptr;

    QString dataPath(const QString& name) const {
        return QDir(m_program.path()).filePath(QStringLiteral("data/") + name);
    }

private Q_SLOTS:
    // Runs once, before the first test function. The code under test is given no path, so the
    // program folder is pointed at the temporary one for it to find these files.
    void initTestCase() {
        lb::ProgramFolder::setPath(m_program.path());
        // SQLite creates a missing file but not a missing folder, so data must exist before the
        // first open.
        QDir(m_program.path()).mkpath(QStringLiteral("data"));

        // The catalogue: rows inserted out of ID order, so the order must come from ID.
        Database menu(QStringLiteral("Menu_Data"));
        QVERIFY(menu.open(dataPath(QStringLiteral("m_Data.dat")), OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(menu, lb::CourseFile::MenuFile).ok());
        // Units name their book and lessons name their unit, by text and not by ID. The c tables
        // serve words, the j tables sentences. Rows 4 to 7 of TB_cBook are each unusable in a
        // different way, for the connection tests. No xbry.dat is created either, as the tests
        // only look up its row.
        QVERIFY(
            menu
                .exec(QStringLiteral(
                    "INSERT INTO TB_cBook(ID, Book, DBFileName) VALUES"
                    " (3, '新编日语', 'xbry.dat'), (1, '大学日语', 'dxry.dat'), (2, '用户词库', "
                    "'u_Data.dat'),"
                    " (4, '没有文件', ''), (5, '文件不见了', 'gone.dat'), (6, '越界', '../m_Data.dat'),"
                    " (7, '坏文件', 'broken.dat');"
                    "INSERT INTO TB_cUnit(ID, Book, Unit) VALUES"
                    " (20, '大学日语', '第2册'), (10, '大学日语', '第1册'), (15, '新编日语', '新编第1册');"
                    "INSERT INTO TB_cLesson(ID, Unit, Lesson) VALUES"
                    " (102, '第1册', '第1册第3课'), (100, '第1册', '第1册第1课'), (101, '第1册', "
                    "'第1册第2课');"
                    "INSERT INTO TB_jBook(ID, Book, DBFileName) VALUES (1, '常用日语', 'cyry.dat');"
                    "INSERT INTO TB_jUnit(ID, Book, Unit) VALUES (1, '常用日语', '常用日语1');"
                    "INSERT INTO TB_jLesson(ID, Unit, Lesson) VALUES (2, '常用日语1', '问候'), (1, "
                    "'常用日语1', '道歉与应答');"))
                .ok());
        // The writable connection ends here; the tests open the file again through their own
        // DatabaseSet.
        menu.close();

        // One entry per book is enough, since the tests only ask whether the book opens and has
        // its table.
        lbtest::makeBookFile(dataPath(QStringLiteral("dxry.dat")), lb::CourseFile::WordBook,
                             {lbtest::word(QStringLiteral("第1册第1课"), QStringLiteral("学生"),
                                           QStringLiteral("がくせい"), QStringLiteral("学生"))});
        lbtest::makeBookFile(dataPath(QStringLiteral("cyry.dat")), lb::CourseFile::SentenceBook, {},
                             {lbtest::sentence(QStringLiteral("问候"), QStringLiteral("おはよう。"),
                                               QStringLiteral("早上好。"), 1)});
        // The file exists but holds seven bytes, fewer than the 16 of SQLite's header string, so
        // the fault lies in its content.
        lbtest::writeFile(dataPath(QStringLiteral("broken.dat")), "garbage");

        // The user file with two saved words.
        std::vector<lb::WordEntry> user = {
            lbtest::word(QStringLiteral("我的单元第1组"), QStringLiteral("学校"), QStringLiteral("がっこう"),
                         QStringLiteral("学校")),
            lbtest::word(QStringLiteral("我的单元第1组"), QString(), QStringLiteral("これ"),
                         QStringLiteral("这个")),
            lbtest::word(QStringLiteral("O'Neil 的课"), QStringLiteral("先生"), QStringLiteral("せんせい"),
                         QStringLiteral("老师")),
        };
        // The fixture gives every word the same unit, so the unit is set here from the lesson. The
        // names with an apostrophe test quoting in the SQL.
        for (lb::WordEntry& w : user) {
            w.unit = w.lesson.startsWith(u'O') ? QStringLiteral("O'Neil") : QStringLiteral("我的单元");
        }
        lbtest::makeBookFile(dataPath(QStringLiteral("u_Data.dat")), lb::CourseFile::UserFile, user);
    }

    // Qt Test calls init and cleanup around every test function and every row of its data.
    void init() {
        m_set = new lb::DatabaseSet;
        lb::setDatabases(m_set);
    }
    void cleanup() {
        // The pointer is withdrawn before the set is deleted, so it is never left pointing at a
        // deleted set.
        lb::setDatabases(nullptr);
        delete m_set;
    }
    void cleanupTestCase() { lb::ProgramFolder::reset(); }

    void listsComeInIdOrder() {
        Database* menu = m_set->connect(QStringLiteral("Menu_Data"));
        QVERIFY(menu);
        const auto books = lb::readBooks(*menu, Library::Word);
        QVERIFY2(books.ok(), qPrintable(books.error()));
        QStringList names;
        for (const lb::BookRow& b : *books) {
            names << b.book;
        }
        // The rows went in as 3, 1, 2, so by ID 大学日语 comes first, then 用户词库 and 新编日语. Only these
        // three are compared; the unusable books after them may change freely.
        QCOMPARE(names.mid(0, 3), (QStringList{"大学日语", "用户词库", "新编日语"}));
        QCOMPARE(books->front().dbFileName, QStringLiteral("dxry.dat"));

        const auto units = lb::readUnits(*menu, Library::Word, QStringLiteral("大学日语"));
        QVERIFY(units.ok());
        // Units 10 and 20 belong to this book. Unit 15 lies between them by ID but names 新编日语, so
        // it must be left out.
        QCOMPARE(units->size(), size_t(2));
        QCOMPARE(units->at(0).unit, QStringLiteral("第1册"));
        QCOMPARE(units->at(1).unit, QStringLiteral("第2册"));

        const auto lessons = lb::readLessons(*menu, Library::Word, QStringLiteral("第1册"));
        QVERIFY(lessons.ok());
        // The lessons were inserted as 102, 100, 101. With three in all, checking the first and
        // the last settles the order.
        QCOMPARE(lessons->size(), size_t(3));
        QCOMPARE(lessons->at(0).lesson, QStringLiteral("第1册第1课"));
        QCOMPARE(lessons->at(2).lesson, QStringLiteral("第1册第3课"));

        // The sentence library reads the j tables.
        const auto sentenceLessons = lb::readLessons(*menu, Library::Sentence, QStringLiteral("常用日语1"));
        QVERIFY(sentenceLessons.ok());
        // 道歉与应答 has ID 1, although it was inserted after 问候 with ID 2.
        QCOMPARE(sentenceLessons->at(0).lesson, QStringLiteral("道歉与应答"));
        // A book without units, or one that does not exist, gives an empty list and not an error.
        QVERIFY(lb::readUnits(*menu, Library::Word, QStringLiteral("没有这本书"))->empty());
    }

    void missingTableIsAnError() {
        Database* user = m_set->connect(QStringLiteral("User_Data"));
        QVERIFY(user);
        const auto books = lb::readBooks(*user, Library::Word); // the user file has no TB_cBook
        // An empty list would look like a catalogue without books, so the absent table has to come
        // back as an error that names it.
        QVERIFY(!books.ok());
        QVERIFY2(books.error().contains(QLatin1String("TB_cBook")), qPrintable(books.error()));
    }

    void findBook() {
        Database* menu = m_set->connect(QStringLiteral("Menu_Data"));
        QVERIFY(menu);
        const auto found = lb::findBook(*menu, Library::Word, QStringLiteral("新编日语"));
        // The result has two layers: ok() says the query worked, has_value() that a row was found.
        // The next line therefore dereferences twice.
        QVERIFY(found.ok() && found->has_value());
        QCOMPARE((*found)->dbFileName, QStringLiteral("xbry.dat"));
        // 常用日语 stands in TB_jBook only. Asked for as a word book it is not found, which is still
        // no error.
        const auto missing = lb::findBook(*menu, Library::Word, QStringLiteral("常用日语"));
        QVERIFY(missing.ok());
        QVERIFY(!missing->has_value());
    }

    // Missing and damaged books are told apart: the learner is told which.
    void connectBookDatabase_data() {
        QTest::addColumn<Library>("library");
        QTest::addColumn<QString>("book");
        QTest::addColumn<lb::BookFault>("fault");
        QTest::newRow("word book") << Library::Word << "大学日语" << lb::BookFault::None;
        // 用户词库 is an ordinary catalogue row that names u_Data.dat, so the user file is opened here
        // under the name Word_Data and read-only, like a course book.
        QTest::newRow("user library opens the user file") << Library::Word << "用户词库" << lb::BookFault::None;
        QTest::newRow("sentence book") << Library::Sentence << "常用日语" << lb::BookFault::None;
        QTest::newRow("no catalogue row") << Library::Word << "常用日语" << lb::BookFault::Missing;
        QTest::newRow("empty file name") << Library::Word << "没有文件" << lb::BookFault::Missing;
        QTest::newRow("file does not exist") << Library::Word << "文件不见了" << lb::BookFault::Missing;
        // The row names ../m_Data.dat, which leads out of the data folder. It is reported in the
        // same way as a file that is not there.
        QTest::newRow("file name leaving the data folder") << Library::Word << "越界" << lb::BookFault::Missing;
        QTest::newRow("not a database") << Library::Word << "坏文件" << lb::BookFault::Damaged;
    }
    void connectBookDatabase() {
        QFETCH(Library, library);
        QFETCH(QString, book);
        QFETCH(lb::BookFault, fault);
        const bool connects = fault == lb::BookFault::None;
        // Each library has its own connection name, so a word book and a sentence book can be open
        // side by side.
        const QString name =
            library == Library::Word ? QStringLiteral("Word_Data") : QStringLiteral("Sentence_Data");
        // A book chosen before: a failure must leave it connected.
        QVERIFY(lb::connectBookDatabase(*m_set, Library::Word, QStringLiteral("大学日语")).ok());
        QVERIFY(lb::connectBookDatabase(*m_set, Library::Sentence, QStringLiteral("常用日语")).ok());
        const QString before = m_set->filePath(name);

        // Starting from Damaged shows that the call itself writes None on success and Missing for
        // an absent book, instead of leaving the variable as it was.
        lb::BookFault found = lb::BookFault::Damaged;
        const lb::Status status = lb::connectBookDatabase(*m_set, library, book, &found);
        QCOMPARE(status.ok(), connects);
        QCOMPARE(found, fault);
        QVERIFY(m_set->isConnected(name));
        if (!connects) {
            // The path must still be that of the book connected above: a failed choice must not
            // cost the learner the book in use.
            QCOMPARE(m_set->filePath(name), before);
            return;
        }
        // The connection now reads the chosen book's file.
        Database* db = m_set->connect(name);
        const auto exists = db->tableExists(library == Library::Word ? QStringLiteral("TB_Word")
                                                                     : QStringLiteral("TB_Sentence"));
        QVERIFY(exists.ok() && *exists);
        QCOMPARE(db->mode(), OpenMode::ReadOnly);
    }

    // A damaged catalogue is damaged, a missing one missing; and what the learner reads says which.
    void catalogueFaultsAndTheirMessages() {
        // A second program folder lets the catalogue be absent and then damaged without touching
        // the files the other tests share.
        QTemporaryDir other;
        lb::ProgramFolder::setPath(other.path());
        QDir(other.path()).mkpath(QStringLiteral("data"));
        {
            // The data folder is still empty here. Each block has its own set, so the second
            // attempt cannot reuse anything from the first.
            lb::DatabaseSet set;
            lb::BookFault fault = lb::BookFault::None;
            QVERIFY(!lb::connectBookDatabase(set, Library::Word, QStringLiteral("大学日语"), &fault).ok());
            QCOMPARE(fault, lb::BookFault::Missing);
        }
        QFile damaged(QDir(other.path()).filePath(QStringLiteral("data/m_Data.dat")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The file starts with SQLite's real 16-byte header string, so it looks like a database
        // until the 4000 bytes after it are read. The length is given because the string ends in a
        // zero byte that has to be kept.
        damaged.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x5a'));
        // Closing writes out what QFile still buffers, so SQLite sees all 4016 bytes.
        damaged.close();
        {
            lb::DatabaseSet set;
            lb::BookFault fault = lb::BookFault::None;
            QVERIFY(!lb::connectBookDatabase(set, Library::Word, QStringLiteral("大学日语"), &fault).ok());
            QCOMPARE(fault, lb::BookFault::Damaged);
        }
        // The shared folder is put back for the tests that follow.
        lb::ProgramFolder::setPath(m_program.path());
        // The whole text is compared because the learner reads it. The two messages differ only in
        // whether the file does not exist or is damaged.
        QCOMPARE(lb::bookFaultMessage(QStringLiteral("大学日语"), lb::BookFault::Missing),
                 QStringLiteral("大学日语 数据库文件不存在，请重新安装『灵鸟日语』软件"));
        QCOMPARE(lb::bookFaultMessage(QStringLiteral("大学日语"), lb::BookFault::Damaged),
                 QStringLiteral("大学日语 数据库文件已经损坏，请重新安装『灵鸟日语』软件"));
    }

    void lessonQueryKeepsNaturalOrder() {
        // The file stays in the shared folder, but no catalogue row names it, so the other tests
        // do not meet it.
        const QString file = dataPath(QStringLiteral("order.dat"));
        std::vector<lb::WordEntry> words;
        // This is neither the order of the syllabary nor its reverse, so any sorting by kana would
        // show.
        const QStringList kana = {"え", "あ", "う", "い", "お"};
        for (const QString& k : kana) {
            // The two lessons alternate, so the query has to pick every second word and still keep
            // the order. L2 holds doubled kana, such as ええ, which would stand out if one slipped
            // in.
            words.push_back(lbtest::word(QStringLiteral("L1"), QString(), k, QStringLiteral("义")));
            words.push_back(lbtest::word(QStringLiteral("L2"), QString(), k + k, QStringLiteral("义")));
        }
        lbtest::makeBookFile(file, lb::CourseFile::WordBook, words);
        Database db(QStringLiteral("Word_Data"));
        QVERIFY(db.open(file, OpenMode::ReadOnly).ok());
        lb::Statement q = lb::lessonQuery(db, Library::Word, QStringLiteral("L1"));
        QStringList seen;
        while (q.next()) {
            // The kana are stored enciphered and must be read with the key and code page they were
            // written with.
            seen << lbtest::wordCipher().decipher(q.text("JiaMing"), lb::CodePage::Japanese932);
        }
        // next() returns false at the end of the rows and also on an error; failed() tells the two
        // apart.
        QVERIFY(!q.failed());
        QCOMPARE(seen, kana);
    }

    // The duplicate check compares stored (enciphered) values, unit and lesson exactly.
    void userWordExists_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("exists");
        QTest::newRow("kanji in its lesson") << "我的单元"
                                             << "我的单元第1组"
                                             << "HanZhi"
                                             << "学校" << true;
        // This word was saved with an empty HanZhi, so only its kana can find it.
        QTest::newRow("kana-only word by kana") << "我的单元"
                                                << "我的单元第1组"
                                                << "JiaMing"
                                                << "これ" << true;
        QTest::newRow("other lesson of the unit") << "我的单元"
                                                  << "我的单元第2组"
                                                  << "HanZhi"
                                                  << "学校" << false;
        // The lesson and the word match a saved row and only the unit differs, so matching the
        // lesson alone is not enough.
        QTest::newRow("other unit") << "别的单元"
                                    << "我的单元第1组"
                                    << "HanZhi"
                                    << "学校" << false;
        QTest::newRow("unknown word") << "我的单元"
                                      << "我的单元第1组"
                                      << "HanZhi"
                                      << "大学" << false;
        // Pasted into SQL as it stands, the apostrophe would end the string early, so this row
        // passes only if the names are bound or escaped.
        QTest::newRow("names with a quote") << "O'Neil"
                                            << "O'Neil 的课"
                                            << "HanZhi"
                                            << "先生" << true;
        QTest::newRow("field name without regard to case") << "我的单元"
                                                           << "我的单元第1组"
                                                           << "jiaming"
                                                           << "がっこう" << true;
    }
    void userWordExists() {
        QFETCH(QString, unit);
        QFETCH(QString, lesson);
        QFETCH(QString, field);
        QFETCH(QString, word);
        QFETCH(bool, exists);
        Database* user = m_set->connect(QStringLiteral("User_Data"));
        QVERIFY(user);
        // UserWordExists expects the stored form, so the caller enciphers the word first. This
        // relies on a word giving the same stored text each time under one key and code page.
        const QString stored = lbtest::wordCipher().encipher(word, lb::CodePage::Japanese932);
        const auto found = lb::UserWordExists(*user, unit, lesson, field, stored);
        QVERIFY2(found.ok(), qPrintable(found.error()));
        QCOMPARE(*found, exists);
    }

    // Only the word's own text fields may be named: the name goes into the SQL text.
    void userWordExistsRefusesOtherFields() {
        Database* user = m_set->connect(QStringLiteral("User_Data"));
        QVERIFY(user);
        for (const QString& field :
             {QStringLiteral("CiYi"), QStringLiteral("HanZhi=HanZhi or 1"), QString()}) {
            // The answer has to be an error and not false, which a caller would read as a word
            // that is not yet saved.
            QVERIFY(!lb::UserWordExists(*user, QStringLiteral("我的单元"), QStringLiteral("我的单元第1组"),
                                        field, QStringLiteral("x"))
                         .ok());
        }
    }
};

// No window system is needed to run these tests. The moc file is included below because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "test_storage_catalogue.moc"
