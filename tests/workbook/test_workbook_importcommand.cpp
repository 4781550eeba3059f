// "lingobird-data import": a workbook into a program folder's user file from the command line.
#include "StorageFixture.h"
#include "WorkbookFixture.h"

#include "Command.h"
#include "storage/UserLibrary.h"

#include <QTemporaryDir>
#include <QtTest>

using lb::Database;
using lb::OpenMode;
using lb::UserLibrary;

// Runs the command inside the test process, with strings in place of its output streams, against a
// program folder that init() builds afresh. The tests check the exit code, the exact output or the
// error text, and then open the user file over a connection of their own to see what was really
// stored.
class ImportCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The program folder handed to the command. It holds data/u_Data.dat, the user file, and
    // data/Lingobird.ini with the keys.
    QString m_folder;
    QString m_userFile;
    // What the last run() wrote to its output; m_err holds the errors of the same run.
    QString m_out;
    QString m_err;

    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Puts the subcommand and the program folder before the arguments, so a test lists only the
    // options and the workbook.
    int run(const QStringList& arguments) {
        // The strings are members and would otherwise still hold the text of an earlier run.
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out), err(&m_err), in(stdin);
        lb::databuilder::CommandIo io{out, err, in};
        const int code = lb::databuilder::runCommandLine(QStringList{"import", m_folder} + arguments, io);
        // Hands over whatever the streams still buffer, so that the strings are complete when the
        // test reads them.
        out.flush();
        err.flush();
        return code;
    }

    // Gives an empty string when the file cannot be opened. Two such results would compare as
    // equal, so a caller has to make sure that the first dump is not empty.
    QString userFileDump() const {
        Database db(QStringLiteral("check"));
        return db.open(m_userFile, OpenMode::ReadOnly).ok() ? lbtest::dumpUserFile(db) : QString();
    }

private Q_SLOTS:
    void init() {
        m_folder = file(QStringLiteral("program"));
        // m_dir lasts as long as the test object, so the folder of the test before is removed
        // first.
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder + "/data"));
        m_userFile = m_folder + "/data/u_Data.dat";
        // The connection is local to init(); the command opens the file by itself later, as it
        // would in a real folder.
        Database db(QStringLiteral("User_Data"));
        QVERIFY(db.open(m_userFile, OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(db, lb::CourseFile::UserFile).ok());
        const UserLibrary words(db, lb::userWordLibrary(), lbtest::wordCipher());
        QVERIFY(words.addUnit("U")->done());
        // A single word, so after an import of 15 into this group it holds 16.
        QVERIFY(words.addItem("U", "U第1组", {"前", "まえ", "mae", "名", "前面"}).ok());
        // run() passes no keys, so the command has to find them in the folder. They must be those
        // of wordCipher() and sentenceCipher(), or the texts it stores could not be read back
        // below.
        lbtest::writeBytes(m_folder + "/data/Lingobird.ini", "[Cipher]\nWordKey=" + lbtest::kWordKey +
                                                                 "\nSentenceKey=" + lbtest::kSentenceKey +
                                                                 "\n");
    }

    void wordsIntoAUnit() {
        // No --sheet is given, and the first sheet is taken. A1 to A5 in the map mean the first
        // five columns, not cells.
        const int code = run({"--words", "--unit", "U", "--per-group", "15", "--skip-first-row", "--map",
                              "汉字=A1,假名=A2,罗马音=A3,词性=A4,词意=A5",
                              lbtest::fixturePath("lingobird-import-sample.xlsx")});
        QVERIFY2(code == 0, qPrintable(m_err));
        // Compared as a whole: the count leaves out the skipped header, and only groups made by
        // this import carry "(a new group)".
        QCOMPARE(
            m_out,
            QStringLiteral("imported 40 words from sheet \"单词\" of lingobird-import-sample.xlsx into unit "
                           "\"U\":\n  U第1组: 15\n  U第2组: 15 (a new group)\n  U第3组: 10 (a new group)\n"));
        // A second connection sees only what was committed, so this also shows that the command
        // finished its transaction.
        Database db(QStringLiteral("check"));
        QVERIFY(db.open(m_userFile, OpenMode::ReadOnly).ok());
        const UserLibrary words(db, lb::userWordLibrary(), lbtest::wordCipher());
        // One word from init() and 15 imported ones.
        QCOMPARE(words.items("U第1组")->size(), size_t(16));
        // 40 words make 15 + 15 + 10, so the last item of the third group is the last row of the
        // sheet.
        QCOMPARE(words.items("U第3组")->back().texts, QStringList({"何", "なに", "nani", "代", "什么"}));
    }

    void sentencesIntoAGroupOfANewUnit() {
        // The unit does not exist and is made by the command, together with the group. The group
        // is named in its short form; the unit's name is put before it when it is stored.
        const int code =
            run({"--sentences", "--unit", "新单元", "--group", "第1组", "--skip-first-row", "--sheet", "句子",
                 "--map", "句子=A1,句意=A2", lbtest::fixturePath("lingobird-import-sample.ods")});
        QVERIFY2(code == 0, qPrintable(m_err));
        // All 31 sentences go into the one group, although a group filled by number would take 15.
        QCOMPARE(m_out, QStringLiteral(
                            "imported 31 sentences from sheet \"句子\" of lingobird-import-sample.ods into "
                            "unit \"新单元\" (a new unit):\n  新单元第1组: 31\n"));
        Database db(QStringLiteral("check"));
        QVERIFY(db.open(m_userFile, OpenMode::ReadOnly).ok());
        const UserLibrary sentences(db, lb::userSentenceLibrary(), lbtest::sentenceCipher());
        // init() creates no sentence unit, so the new one is alone in the list.
        QCOMPARE(*sentences.units(), QStringList{"新单元"});
        QCOMPARE(sentences.items("新单元第1组")->front().texts, QStringList({"すみません。", "对不起。"}));
    }

    // Every refusal leaves the user file as it was: wrong arguments (exit code 2) and files or sheets that
    // cannot be imported (exit code 1), each with its message.
    void refusals_data() {
        // QTest calls this before init(), so the rows may use file(), which needs only m_dir, but
        // not m_folder or m_userFile.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString xlsx = lbtest::fixturePath("lingobird-import-sample.xlsx");
        // The smallest complete mapping: the required fields only. The rows that use it fail for
        // some other reason.
        const QString map = "汉字=A1,假名=A2,词意=A5";
        QTest::newRow("no map") << QStringList{"--words", "--unit", "U", xlsx} << 2 << "(--map)";
        QTest::newRow("unknown field")
            << QStringList{"--words", "--unit", "U", "--map", "意思=A5", xlsx} << 2 << "no field \"意思\"";
        // Columns are written as A and a number counted from 1. B1 would be a cell in a
        // spreadsheet, but it names no column here.
        QTest::newRow("not a column") << QStringList{"--words", "--unit", "U", "--map", "汉字=B1", xlsx} << 2
                                      << "\"B1\" is not a column";
        // The sample's word sheet has eight columns, so A9 is the first one beyond it. The mapping
        // can only be judged with the sheet at hand, yet it still counts as a wrong argument, code
        // 2.
        QTest::newRow("a column beyond the sheet")
            << QStringList{"--words", "--unit", "U", "--map", "汉字=A1,假名=A2,词意=A9", xlsx} << 2
            << "there is no A9";
        // --per-group belongs to filling a unit by number and --group to a single group, so
        // together they contradict each other, even with an allowed size.
        QTest::newRow("group and per-group")
            << QStringList{"--words",     "--unit", "U",     "--group", "第1组",
                           "--per-group", "15",     "--map", map,       xlsx}
            << 2 << "not both";
        QTest::newRow("fewer than 15 per group")
            << QStringList{"--words", "--unit", "U", "--per-group", "14", "--map", map, xlsx} << 2
            << "at least 15";
        // The arguments are well formed, so the code is 1: the refusal and its text come from the
        // same check as in the dialogs.
        QTest::newRow("meaning not mapped")
            << QStringList{"--words", "--unit", "U", "--map", "汉字=A1,假名=A2", xlsx} << 1
            << "请选择要导入的“词意”字段!";
        QTest::newRow("no such sheet")
            << QStringList{"--words", "--unit", "U", "--sheet", "第二页", "--map", map, xlsx} << 1
            << "工作簿中没有工作表“第二页”。";
        // Unlike the new unit above, U exists, and a missing group in it is not created. The
        // message repeats the name as it was typed.
        QTest::newRow("no such group")
            << QStringList{"--words", "--unit", "U", "--group", "复习", "--map", map, xlsx} << 1
            << "单元“U”中没有分组“复习”";
        QTest::newRow("an empty sheet")
            << QStringList{"--words", "--unit", "U", "--sheet", "空表", "--map", map, xlsx} << 1
            << "没有可用的单词进行导入！";
        // refusals() writes the other broken files before it runs the command; this one is left
        // out on purpose.
        QTest::newRow("missing file")
            << QStringList{"--words", "--unit", "U", "--map", map, file("none.xlsx")} << 1
            << "找不到文件“none.xlsx”。";
        QTest::newRow("0 bytes") << QStringList{"--words", "--unit", "U", "--map", map, file("zero.xlsx")}
                                 << 1 << "文件“zero.xlsx”是空的";
        QTest::newRow("damaged zip") << QStringList{"--words", "--unit", "U", "--map", map, file("cut.xlsx")}
                                     << 1 << "文件“cut.xlsx”已损坏或不完整";
        QTest::newRow("stray quote") << QStringList{"--words", "--unit", "U", "--map", map, file("stray.csv")}
                                     << 1 << "文件“stray.csv”第 2 行的引号不成对";
        // The header is in simplified Chinese, which a Japanese field cannot hold; the unit made for the
        // import does not stay behind.
        QTest::newRow("a row that cannot be stored, into a new unit")
            << QStringList{"--words", "--unit", "新", "--map", map, xlsx} << 1 << "第 1 行“汉字”中的字符“汉”";
    }
    void refusals() {
        QFETCH(QStringList, arguments);
        // The broken files are written for every row, whether it uses them or not, so the rows
        // need no cases of their own.
        lbtest::writeBytes(file("zero.xlsx"), {});
        QFile sample(lbtest::fixturePath("lingobird-import-sample.xlsx"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        // A zip keeps its directory at the end. The first half therefore still begins like a
        // workbook but cannot be listed.
        lbtest::writeBytes(file("cut.xlsx"), sample.read(sample.size() / 2));
        lbtest::writeBytes(file("stray.csv"), "汉字,假名,x,x,词意\n猫\",ねこ,,,猫\n");
        const QString before = userFileDump();
        // Guards the comparison at the end: without it, a file that cannot be opened before and
        // after would pass as unchanged.
        QVERIFY(!before.isEmpty());
        QTEST(run(arguments), "code");
        QFETCH(QString, message);
        QVERIFY2(m_err.contains(message), qPrintable(m_err));
        // A refusal speaks through the error stream only; nothing may look like a report of an
        // import.
        QCOMPARE(m_out, QString());
        QCOMPARE(userFileDump(), before);
    }
};

// The command needs no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(ImportCommandTest)
#include "test_workbook_importcommand.moc"
