#include "StorageFixture.h"

#include "storage/SessionLoader.h"
#include "storage/SessionStore.h"
#include "storage/SessionTables.h"

#include <QTemporaryDir>
#include <QtTest>

using lb::Database;
using lb::OpenMode;
using lb::SessionTable;
using lb::Statement;

Q_DECLARE_METATYPE(lb::SessionTable)

namespace {

const QString kLesson = QStringLiteral("第1课");

// A random source that plays back a fixed list of draws and records what it was asked for.
struct FixedDraws {
    explicit FixedDraws(std::vector<int> list) : draws(std::move(list)) {}
    std::vector<int> draws;
    std::vector<int> askedFor;
    size_t next = 0;
    lb::RandomSource source() {
        return [this](int n) {
            askedFor.push_back(n);
            return draws.at(next++);
        };
    }
};

// The rows of a session table, one text per row: the named columns joined by "|", null as "∅".
QStringList rowsOf(const Database& db, const QString& table, const QStringList& columns) {
    Statement q = db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns.join(u','), table));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i) {
            cells << (q.isNull(i) ? QStringLiteral("∅") : q.text(i));
        }
        rows << cells.join(u'|');
    }
    if (q.failed()) {
        rows << QStringLiteral("ERROR ") + q.error();
    }
    return rows;
}

} // namespace

class SessionTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Database m_book{QStringLiteral("Word_Data")};
    Database m_sentences{QStringLiteral("Sentence_Data")};
    Database m_memory{QStringLiteral("MEMORY")};

    QString path(const QString& name) const { return m_dir.filePath(name); }

    lb::Result<int> loadWords(std::initializer_list<SessionTable> targets, lb::StudyOrderOption order = {},
                              const QString& lesson = kLesson) {
        return lb::loadWordLesson(m_book, lesson, lbtest::wordCipher(), m_memory, targets, order);
    }

private Q_SLOTS:
    void initTestCase() {
        // Lesson 第1课: five words, the third written in kana only; rows of another lesson in between, and a
        // second block of the same lesson name after them.
        std::vector<lb::WordEntry> words = {
            lbtest::word(kLesson, QStringLiteral("学生"), QStringLiteral("がくせい"), QStringLiteral("学生"),
                         1),
            lbtest::word(kLesson, QStringLiteral("先生"), QStringLiteral("せんせい"), QStringLiteral("老师"),
                         2),
            lbtest::word(QStringLiteral("第2课"), QStringLiteral("本"), QStringLiteral("ほん"),
                         QStringLiteral("书"), 3),
            lbtest::word(kLesson, QString(), QStringLiteral("これ"), QStringLiteral("这个"), 4),
            lbtest::word(kLesson, QStringLiteral("学校"), QStringLiteral("がっこう"), QStringLiteral("学校"),
                         5),
            lbtest::word(QStringLiteral("第2课"), QStringLiteral("机"), QStringLiteral("つくえ"),
                         QStringLiteral("桌子"), 6),
            lbtest::word(kLesson, QStringLiteral("～方"), QStringLiteral("～かた"),
                         QStringLiteral("～的方法"), 7),
        };
        lbtest::makeBookFile(path(QStringLiteral("book.dat")), lb::CourseFile::WordBook, words);
        lbtest::makeBookFile(path(QStringLiteral("sentences.dat")), lb::CourseFile::SentenceBook, {},
                             {lbtest::sentence(QStringLiteral("问候"), QStringLiteral("おはようございます。"),
                                               QStringLiteral("早上好。"), 11),
                              lbtest::sentence(QStringLiteral("问候"), QStringLiteral("こんにちは。"),
                                               QStringLiteral("你好。"), 12)});
        QVERIFY(m_book.open(path(QStringLiteral("book.dat")), OpenMode::ReadOnly).ok());
        QVERIFY(m_sentences.open(path(QStringLiteral("sentences.dat")), OpenMode::ReadOnly).ok());
        QVERIFY(m_memory.openMemory().ok());
    }

    // Every session table has its column list, in order, with SQLite's types; creating again empties it.
    void sessionTables_data() {
        QTest::addColumn<SessionTable>("table");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("columns");
        const QString word = QStringLiteral(
            "ID INTEGER,HanZhi TEXT,JiaMing TEXT,FlStrDisp TEXT,Roman TEXT,Tone TEXT,CiXing TEXT,CiYi TEXT,"
            "Sound_Lb BLOB,Sound_Chi BLOB,Lesson TEXT,Unit TEXT,Book TEXT,GD_Flag TEXT");
        QTest::newRow("WordTemp") << SessionTable::WordTemp << "WordTemp" << word;
        QTest::newRow("WordTemp of the review") << SessionTable::WordTempReview << "WordTemp" << word;
        QTest::newRow("SoundTemp") << SessionTable::SoundTemp << "SoundTemp" << word;
        QTest::newRow("WordMiniTemp")
            << SessionTable::WordMiniTemp << "WordMiniTemp"
            << "ID INTEGER,HanZhi TEXT,JiaMing TEXT,Roman TEXT,Tone TEXT,CiXing TEXT,CiYi TEXT,"
               "Sound_Lb BLOB,Sound_Chi BLOB,Lesson TEXT,Unit TEXT,Book TEXT,GD_Flag TEXT";
        QTest::newRow("TextTemp")
            << SessionTable::TextTemp << "TextTemp"
            << "ID INTEGER,JuZi TEXT,JuYi TEXT,Sound_Lb BLOB,Sound_Chi BLOB,Lesson TEXT,SoundCode TEXT";
        QTest::newRow("WordTextTemp")
            << SessionTable::WordTextTemp << "WordTextTemp"
            << "ID INTEGER,HanZhi TEXT,JiaMing TEXT,Roman TEXT,Tone TEXT,CiXing TEXT,CiYi TEXT,"
               "JuZi TEXT,JuYi TEXT,Sound_Lb BLOB,Sound_Chi BLOB,Lesson TEXT,SoundCode TEXT";
    }
    void sessionTables() {
        QFETCH(SessionTable, table);
        QFETCH(QString, name);
        QFETCH(QString, columns);
        Database db(QStringLiteral("MEMORY"));
        QVERIFY(db.openMemory().ok());
        QCOMPARE(lb::sessionTableName(table), name);
        QVERIFY(lb::createSessionTable(db, table).ok()); // no table yet: the drop is no error
        QVERIFY(db.exec(QStringLiteral("INSERT INTO %1(Lesson) VALUES('x')").arg(name)).ok());
        QVERIFY(lb::createSessionTable(db, table).ok());
        QCOMPARE(rowsOf(db, name, {QStringLiteral("Lesson")}), QStringList());

        Statement info = db.prepare(
            QStringLiteral("SELECT group_concat(name || ' ' || type, ',') FROM pragma_table_info(:t)"));
        info.bind(":t", name);
        QVERIFY(info.next());
        QCOMPARE(info.text(0), columns);
        // The ID is automatic and counts from 1.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO %1(Lesson) VALUES('a'),('b')").arg(name)).ok());
        QCOMPARE(rowsOf(db, name, {QStringLiteral("ID")}), (QStringList{"1", "2"}));
    }

    // The draw rule: r from 0..n-1 with n fixed; r at or past the list's current length is drawn again.
    void studyOrderRule() {
        FixedDraws fixed{{3, 3, 0, 2, 1, 1, 0}};
        const std::vector<int> order = lb::studyOrder(4, true, fixed.source());
        QCOMPARE(order, (std::vector<int>{4, 1, 3, 2}));
        QCOMPARE(fixed.askedFor, std::vector<int>(7, 4));
        QCOMPARE(lb::studyOrder(4, false, fixed.source()), (std::vector<int>{1, 2, 3, 4}));
        QCOMPARE(lb::studyOrder(0, true, {}), std::vector<int>());
    }

    // Random order off: IDs 1..n in the lesson's natural order, every column filled as the frames expect.
    void naturalOrderAndColumns() {
        const auto loaded = loadWords({SessionTable::WordTemp});
        QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
        QCOMPARE(*loaded, 5);
        QCOMPARE(
            rowsOf(m_memory, QStringLiteral("WordTemp"),
                   {"ID", "HanZhi", "JiaMing", "FlStrDisp", "CiYi", "GD_Flag"}),
            (QStringList{"1|学生|がくせい|学生|学生|0", "2|先生|せんせい|先生|老师|0", "3|∅|これ|これ|这个|0",
                         "4|学校|がっこう|学校|学校|0", "5|～方|～かた|～方|～的方法|0"}));
        QCOMPARE(rowsOf(m_memory, QStringLiteral("WordTemp"),
                        {"Roman", "Tone", "CiXing", "Lesson", "Unit", "Book"})
                     .first(),
                 QStringLiteral("roman-がくせい|⓪|名|第1课|第1单元|测试书"));
        Statement clips =
            m_memory.prepare(QStringLiteral("SELECT Sound_Lb, Sound_Chi FROM WordTemp WHERE ID=4"));
        QVERIFY(clips.next());
        QCOMPARE(clips.blob(0), lbtest::clip(5));
        QCOMPARE(clips.blob(1), lbtest::clip(1005, 96));
    }

    void fixedRandomOrder() {
        FixedDraws fixed{{4, 4, 0, 2, 1, 0}}; // takes rows 5, 1, 4, 3, 2
        const auto loaded = loadWords({SessionTable::WordTemp}, {true, fixed.source()});
        QVERIFY(loaded.ok());
        QCOMPARE(rowsOf(m_memory, QStringLiteral("WordTemp"), {"ID", "JiaMing"}),
                 (QStringList{"1|～かた", "2|がくせい", "3|がっこう", "4|これ", "5|せんせい"}));
        // The clips travel with their word.
        Statement clip =
            m_memory.prepare(QStringLiteral("SELECT Sound_Lb FROM WordTemp WHERE JiaMing='これ'"));
        QVERIFY(clip.next());
        QCOMPARE(clip.blob(0), lbtest::clip(4));
    }

    void randomOrderGivesEveryRowOnce() {
        for (int round = 0; round < 20; ++round) {
            QVERIFY(loadWords({SessionTable::WordTemp}, {true, {}}).ok());
            QStringList rows = rowsOf(m_memory, QStringLiteral("WordTemp"), {"JiaMing"});
            QCOMPARE(rowsOf(m_memory, QStringLiteral("WordTemp"), {"ID"}),
                     (QStringList{"1", "2", "3", "4", "5"}));
            rows.sort();
            QCOMPARE(rows, (QStringList{"がくせい", "がっこう", "これ", "せんせい", "～かた"}));
        }
    }

    // The matching game fills WordTemp and SoundTemp with the same rows in one pass; the mini window's table
    // has no FlStrDisp; the voice repeater's WordTextTemp leaves the sentence columns null.
    void otherWordTables() {
        FixedDraws fixed{{1, 0, 0, 0, 0}};
        QVERIFY(loadWords({SessionTable::WordTemp, SessionTable::SoundTemp}, {true, fixed.source()}).ok());
        const QStringList columns = {"ID", "HanZhi", "JiaMing", "FlStrDisp", "CiYi", "Lesson", "GD_Flag"};
        QCOMPARE(rowsOf(m_memory, QStringLiteral("SoundTemp"), columns),
                 rowsOf(m_memory, QStringLiteral("WordTemp"), columns));
        QCOMPARE(rowsOf(m_memory, QStringLiteral("SoundTemp"), {"JiaMing"}).first(),
                 QStringLiteral("せんせい"));

        QVERIFY(loadWords({SessionTable::WordMiniTemp}).ok());
        QCOMPARE(
            rowsOf(m_memory, QStringLiteral("WordMiniTemp"), {"HanZhi", "JiaMing", "CiYi", "GD_Flag"}).at(2),
            QStringLiteral("∅|これ|这个|0"));

        QVERIFY(loadWords({SessionTable::WordTextTemp}).ok());
        QCOMPARE(rowsOf(m_memory, QStringLiteral("WordTextTemp"),
                        {"HanZhi", "JiaMing", "CiYi", "JuZi", "JuYi", "Lesson", "SoundCode"})
                     .first(),
                 QStringLiteral("学生|がくせい|学生|∅|∅|第1课|∅"));
    }

    // Sentences, deciphered with the sentence key; in WordTextTemp the word columns stay null.
    void sentenceLessons() {
        const auto text =
            lb::loadSentenceLesson(m_sentences, QStringLiteral("问候"), lbtest::sentenceCipher(), m_memory,
                                   SessionTable::TextTemp, {});
        QVERIFY2(text.ok(), qPrintable(text.error()));
        QCOMPARE(rowsOf(m_memory, QStringLiteral("TextTemp"), {"ID", "JuZi", "JuYi", "Lesson", "SoundCode"}),
                 (QStringList{"1|おはようございます。|早上好。|问候|∅", "2|こんにちは。|你好。|问候|∅"}));

        const auto repeater =
            lb::loadSentenceLesson(m_sentences, QStringLiteral("问候"), lbtest::sentenceCipher(), m_memory,
                                   SessionTable::WordTextTemp, {});
        QVERIFY(repeater.ok());
        QCOMPARE(
            rowsOf(m_memory, QStringLiteral("WordTextTemp"),
                   {"HanZhi", "JiaMing", "Roman", "Tone", "CiXing", "CiYi", "JuZi", "JuYi"}),
            (QStringList{"∅|∅|∅|∅|∅|∅|おはようございます。|早上好。", "∅|∅|∅|∅|∅|∅|こんにちは。|你好。"}));
        Statement clip =
            m_memory.prepare(QStringLiteral("SELECT Sound_Lb, Sound_Chi FROM WordTextTemp WHERE ID=2"));
        QVERIFY(clip.next());
        QCOMPARE(clip.blob(0), lbtest::clip(12));
        QCOMPARE(clip.blob(1), lbtest::clip(1012));

        // Sentences have no place in the word tables.
        QVERIFY(!lb::loadSentenceLesson(m_sentences, QStringLiteral("问候"), lbtest::sentenceCipher(),
                                        m_memory, SessionTable::WordTemp, {})
                     .ok());
        QVERIFY(!loadWords({SessionTable::TextTemp}).ok());
    }

    // Stored texts that cannot be deciphered become empty text; a kanji field stored as an enciphered empty
    // text (the user library writes those) shows the kana.
    void damagedAndEmptyTexts() {
        const QString file = path(QStringLiteral("damaged.dat"));
        lbtest::makeBookFile(file, lb::CourseFile::UserFile, {});
        Database db(QStringLiteral("User_Data"));
        QVERIFY(db.open(file, OpenMode::ReadWrite).ok());
        Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO TB_Word(Lesson, HanZhi, JiaMing, CiYi) VALUES('L', :hanZhi, :jiaMing, :ciYi)"));
        insert.bind(":hanZhi", lbtest::wordCipher().encipher(QString(), lb::CodePage::Japanese932))
            .bind(":jiaMing",
                  lbtest::wordCipher().encipher(QStringLiteral("これ"), lb::CodePage::Japanese932))
            .bind(":ciYi", QStringLiteral("NOT-HEX"));
        QVERIFY(insert.exec());
        insert.reset();
        insert
            .bind(":hanZhi", QStringLiteral("ABCDEF")) // not whole blocks
            .bind(":jiaMing",
                  lbtest::sentenceCipher().encipher(QStringLiteral("それ"), lb::CodePage::Japanese932))
            .bind(":ciYi", lbtest::wordCipher().encipher(QStringLiteral("那个"), lb::CodePage::Chinese936));
        QVERIFY(insert.exec());

        int undeciphered = -1;
        const auto loaded = lb::loadWordLesson(db, QStringLiteral("L"), lbtest::wordCipher(), m_memory,
                                               {SessionTable::WordTemp}, {}, &undeciphered);
        QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
        // Counted, so the learner hears of the blanks: "NOT-HEX" and "ABCDEF". The enciphered empty text is no
        // failure, and the text under another key deciphers to some other text, which no check can tell.
        QCOMPARE(undeciphered, 2);
        const QStringList rows =
            rowsOf(m_memory, QStringLiteral("WordTemp"), {"HanZhi", "JiaMing", "FlStrDisp", "CiYi"});
        QCOMPARE(rows.at(0), QStringLiteral("|これ|これ|"));
        // The second JiaMing was enciphered under another key: it deciphers to bytes that are not text of 932
        // or to some other text, but never to "それ".
        QVERIFY(rows.at(1).startsWith(QStringLiteral("|")));
        QVERIFY(!rows.at(1).contains(QStringLiteral("それ")));
        QVERIFY(rows.at(1).endsWith(QStringLiteral("|那个")));
    }

    void emptyLessonGivesEmptyTable() {
        const auto loaded = loadWords({SessionTable::WordTemp}, {}, QStringLiteral("没有这课"));
        QVERIFY(loaded.ok());
        QCOMPARE(*loaded, 0);
        QCOMPARE(*m_memory.tableExists(QStringLiteral("WordTemp")), true);
        QCOMPARE(rowsOf(m_memory, QStringLiteral("WordTemp"), {"ID"}), QStringList());
    }

    // A book file without a column the table needs fails, and the previous session table stays.
    void missingColumnLeavesSessionAlone() {
        QVERIFY(loadWords({SessionTable::WordTemp}).ok());
        const QString file = path(QStringLiteral("old-format.dat"));
        Database db(QStringLiteral("Word_Data"));
        QVERIFY(db.open(file, OpenMode::ReadWriteCreate).ok());
        QVERIFY(
            db.exec(QStringLiteral(
                        "CREATE TABLE TB_Word(ID INTEGER PRIMARY KEY, Book, Unit, Lesson, HanZhi, JiaMing, "
                        "Roman, Tone, CiXing, Sound_Lb, Sound_Chi); INSERT INTO TB_Word(Lesson) VALUES('L')"))
                .ok());
        const auto loaded = lb::loadWordLesson(db, QStringLiteral("L"), lbtest::wordCipher(), m_memory,
                                               {SessionTable::WordTemp}, {});
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.error().contains(QLatin1String("CiYi")), qPrintable(loaded.error()));
        QCOMPARE(rowsOf(m_memory, QStringLiteral("WordTemp"), {"ID"}).size(), 5);

        Database noTable(QStringLiteral("Word_Data"));
        QVERIFY(noTable.open(path(QStringLiteral("sentences.dat")), OpenMode::ReadOnly).ok());
        QVERIFY(!lb::loadWordLesson(noTable, kLesson, lbtest::wordCipher(), m_memory,
                                    {SessionTable::WordTemp}, {})
                     .ok());
        QCOMPARE(rowsOf(m_memory, QStringLiteral("WordTemp"), {"ID"}).size(), 5);
    }

    // No lesson loaded: nothing is saved and the saved copy stays.
    void saveSkippedWithoutWordTemp() {
        Database memory(QStringLiteral("MEMORY"));
        QVERIFY(memory.openMemory().ok());
        Database unfinished(QStringLiteral("UnFinishedDB"));
        QVERIFY(unfinished.open(path(QStringLiteral("skip-TempDB.dat")), OpenMode::ReadWriteCreate).ok());
        QVERIFY(unfinished
                    .exec(QStringLiteral("CREATE TABLE UnFinishedWord1(ID INTEGER PRIMARY KEY, HanZhi TEXT);"
                                         "INSERT INTO UnFinishedWord1(HanZhi) VALUES('kept')"))
                    .ok());
        const auto saved = lb::saveWordSession(memory, unfinished, QStringLiteral("UnFinishedWord1"));
        QVERIFY(saved.ok());
        QCOMPARE(*saved, lb::SaveOutcome::NothingToSave);
        QCOMPARE(rowsOf(unfinished, QStringLiteral("UnFinishedWord1"), {"HanZhi"}), QStringList{"kept"});
    }

    // A saved session comes back with the same rows, IDs, flags and clips, across a reopening of the file.
    void saveAndRestore() {
        FixedDraws fixed{{2, 0, 0, 1, 0}};
        QVERIFY(loadWords({SessionTable::WordTemp}, {true, fixed.source()}).ok());
        QVERIFY(m_memory
                    .exec(QStringLiteral(
                        "UPDATE WordTemp SET GD_Flag='1' WHERE ID=2; DELETE FROM WordTemp WHERE ID=1"))
                    .ok());
        const QStringList columns = {"ID",   "HanZhi",  "JiaMing",       "FlStrDisp",     "Roman",
                                     "Tone", "CiXing",  "CiYi",          "Lesson",        "Unit",
                                     "Book", "GD_Flag", "hex(Sound_Lb)", "hex(Sound_Chi)"};
        const QStringList before = rowsOf(m_memory, QStringLiteral("WordTemp"), columns);
        QCOMPARE(before.size(), 4);

        const QString file = path(QStringLiteral("TempDB.dat"));
        {
            Database unfinished(QStringLiteral("UnFinishedDB"));
            QVERIFY(unfinished.open(file, OpenMode::ReadWriteCreate).ok());
            // An older copy is replaced.
            QVERIFY(
                unfinished
                    .exec(QStringLiteral("CREATE TABLE UnFinishedWord2(ID INTEGER PRIMARY KEY, Old TEXT)"))
                    .ok());
            const auto saved = lb::saveWordSession(m_memory, unfinished, QStringLiteral("UnFinishedWord2"));
            QVERIFY2(saved.ok(), qPrintable(saved.error()));
            QCOMPARE(*saved, lb::SaveOutcome::Saved);
        }

        // Next run: another lesson was loaded meanwhile, then the learner continues.
        QVERIFY(loadWords({SessionTable::WordTemp}, {}, QStringLiteral("第2课")).ok());
        Database unfinished(QStringLiteral("UnFinishedDB"));
        QVERIFY(unfinished.open(file, OpenMode::ReadWriteCreate).ok());
        const lb::Status restored =
            lb::restoreWordSession(unfinished, QStringLiteral("UnFinishedWord2"), m_memory);
        QVERIFY2(restored.ok(), qPrintable(restored.error()));
        QCOMPARE(rowsOf(m_memory, QStringLiteral("WordTemp"), columns), before);
        // The automatic ID goes on from where the session was.
        QVERIFY(m_memory.exec(QStringLiteral("INSERT INTO WordTemp(JiaMing) VALUES('new')")).ok());
        QCOMPARE(m_memory.lastInsertId(), 6);
    }

    void restoreWithoutSavedTableKeepsWordTemp() {
        QVERIFY(loadWords({SessionTable::WordTemp}).ok());
        Database unfinished(QStringLiteral("UnFinishedDB"));
        QVERIFY(unfinished.open(path(QStringLiteral("empty-TempDB.dat")), OpenMode::ReadWriteCreate).ok());
        QVERIFY(!lb::restoreWordSession(unfinished, QStringLiteral("UnFinishedWord1"), m_memory).ok());
        QCOMPARE(rowsOf(m_memory, QStringLiteral("WordTemp"), {"ID"}).size(), 5);
        // Only the two saved-session names are accepted.
        QVERIFY(!lb::saveWordSession(m_memory, unfinished, QStringLiteral("TB_Word")).ok());
        QVERIFY(!lb::restoreWordSession(unfinished, QStringLiteral("WordTemp"), m_memory).ok());
    }

    // The stored CREATE text of a saved table is never run: text appended to it in a file from outside (an
    // ATTACH of a new file, a table in it) does nothing, and the session comes back from the column list.
    void storedTableTextIsNeverRun() {
        QVERIFY(loadWords({SessionTable::WordTemp}).ok());
        const QStringList before = rowsOf(m_memory, QStringLiteral("WordTemp"), {"ID", "HanZhi", "CiYi", "hex(Sound_Lb)"});
        const QString file = path(QStringLiteral("hostile-TempDB.dat"));
        const QString outside = path(QStringLiteral("created-outside.dat"));
        {
            Database unfinished(QStringLiteral("UnFinishedDB"));
            QVERIFY(unfinished.open(file, OpenMode::ReadWriteCreate).ok());
            QVERIFY(lb::saveWordSession(m_memory, unfinished, QStringLiteral("UnFinishedWord1")).ok());
            const QString tail = QStringLiteral("; ATTACH '%1' AS e; CREATE TABLE e.t(x)").arg(outside);
            QVERIFY(unfinished.exec(QStringLiteral("PRAGMA writable_schema=ON")).ok());
            Statement tamper = unfinished.prepare(QStringLiteral(
                "UPDATE sqlite_master SET sql = sql || :tail WHERE name = 'UnFinishedWord1'"));
            tamper.bind(":tail", tail);
            QVERIFY2(tamper.exec(), qPrintable(tamper.error()));
            QVERIFY(unfinished.exec(QStringLiteral("PRAGMA writable_schema=OFF")).ok());
        }
        QVERIFY(m_memory.exec(QStringLiteral("DELETE FROM WordTemp")).ok());
        Database unfinished(QStringLiteral("UnFinishedDB"));
        QVERIFY(unfinished.open(file, OpenMode::ReadWriteCreate).ok());
        const lb::Status restored = lb::restoreWordSession(unfinished, QStringLiteral("UnFinishedWord1"), m_memory);
        QVERIFY2(restored.ok(), qPrintable(restored.error()));
        QVERIFY(!QFile::exists(outside));
        QCOMPARE(rowsOf(m_memory, QStringLiteral("WordTemp"), {"ID", "HanZhi", "CiYi", "hex(Sound_Lb)"}), before);
        Statement attached = m_memory.prepare(QStringLiteral("SELECT count(*) FROM pragma_database_list"));
        QVERIFY(attached.next());
        QCOMPARE(attached.integer(0), 1); // only "main"
    }

    // A saved table whose columns are not those of a word session, or that cannot be copied column by column,
    // is refused like an unreadable file: WordTemp stays as it was.
    void restoreRefusesAForeignTable_data() {
        QTest::addColumn<QString>("create");
        QTest::newRow("other columns") << "CREATE TABLE UnFinishedWord1(ID INTEGER PRIMARY KEY, Old TEXT)";
        QTest::newRow("a column missing")
            << "CREATE TABLE UnFinishedWord1(ID INTEGER PRIMARY KEY AUTOINCREMENT, HanZhi, JiaMing, FlStrDisp, "
               "Roman, Tone, CiXing, CiYi, Sound_Lb, Sound_Chi, Lesson, Unit, Book)";
        QTest::newRow("a generated column")
            << "CREATE TABLE UnFinishedWord1(ID INTEGER PRIMARY KEY AUTOINCREMENT, HanZhi, JiaMing, FlStrDisp, "
               "Roman, Tone, CiXing, CiYi, Sound_Lb, Sound_Chi, Lesson, Unit, Book, GD_Flag AS (ID + 1))";
        QTest::newRow("a type that is no type")
            << "CREATE TABLE UnFinishedWord1(ID INTEGER PRIMARY KEY AUTOINCREMENT, HanZhi \"TEXT)\", JiaMing, "
               "FlStrDisp, Roman, Tone, CiXing, CiYi, Sound_Lb, Sound_Chi, Lesson, Unit, Book, GD_Flag)";
    }
    void restoreRefusesAForeignTable() {
        QFETCH(QString, create);
        QVERIFY(loadWords({SessionTable::WordTemp}).ok());
        const QStringList before = rowsOf(m_memory, QStringLiteral("WordTemp"), {"ID", "HanZhi"});
        const QString file = path(QStringLiteral("foreign-%1.dat").arg(QTest::currentDataTag()).replace(u' ', u'-'));
        Database unfinished(QStringLiteral("UnFinishedDB"));
        QVERIFY(unfinished.open(file, OpenMode::ReadWriteCreate).ok());
        QVERIFY2(unfinished.exec(create).ok(), qPrintable(create));
        QVERIFY(!lb::restoreWordSession(unfinished, QStringLiteral("UnFinishedWord1"), m_memory).ok());
        QCOMPARE(rowsOf(m_memory, QStringLiteral("WordTemp"), {"ID", "HanZhi"}), before);
    }

    void rowListFile() {
        const QString file = path(QStringLiteral("WZStrList.dat"));
        QVERIFY(lb::writeRowList(file, {3, 1, 12}).ok());
        QCOMPARE(lbtest::fileBytes(file), QByteArray("3\r\n1\r\n12\r\n"));
        QCOMPARE(*lb::readRowList(file), (std::vector<int>{3, 1, 12}));
        QVERIFY(lb::writeRowList(file, {}).ok());
        QCOMPARE(lbtest::fileBytes(file), QByteArray());
        QCOMPARE(*lb::readRowList(file), std::vector<int>());

        lbtest::writeFile(file, "5\n\n7\r\n"); // written by hand: LF and blank lines are fine
        QCOMPARE(*lb::readRowList(file), (std::vector<int>{5, 7}));
        lbtest::writeFile(file, "5\r\nfive\r\n");
        QVERIFY(!lb::readRowList(file).ok());
        QVERIFY(!lb::readRowList(path(QStringLiteral("missing.dat"))).ok());
        // A folder that does not exist: the write fails and leaves nothing behind.
        QVERIFY(!lb::writeRowList(path(QStringLiteral("no/such/folder/WZStrList.dat")), {1}).ok());
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "test_storage_session.moc"
