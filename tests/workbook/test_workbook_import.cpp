// The import of a sheet into the learner's libraries: the dialogs' checks in their order, grouping into a
// unit, storing, and the one transaction that a failure or a cancel rolls back.
#include "StorageFixture.h"
#include "WorkbookFixture.h"

#include "storage/UserLibrary.h"
#include "workbook/ImportEngine.h"
#include "workbook/ImportJob.h"
#include "workbook/Workbook.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using lb::Database;
using lb::OpenMode;
using lb::UserLibrary;
using lb::import::ImportCheck;
using lb::import::ImportRequest;
using lb::import::ImportResult;
using lb::import::ImportStatus;
using lb::import::ImportTarget;
using lb::workbook::Sheet;

// QTest keeps the values of a data table as QVariant, so the enums used as columns in
// checksInOrder_data need a meta-type.
Q_DECLARE_METATYPE(lb::import::ImportCheck)
Q_DECLARE_METATYPE(lb::import::ImportTarget)

namespace {

// Reads one sheet of a fixture workbook: index 0 holds the words, 1 the sentences. A file or sheet
// that cannot be read gives an empty Sheet, so the caller's check of the row or word count fails
// in place of a crash here.
Sheet sampleSheet(const QString& file, int index) {
    auto opened = lb::workbook::openWorkbook(lbtest::fixturePath(file));
    if (!opened) {
        qWarning("%s", qPrintable(opened.problem().describe()));
        return {};
    }
    auto sheet = (*opened)->sheet(index);
    return sheet ? *sheet : Sheet();
}

// Turns literal rows into a Sheet. Rows may differ in length: an empty list sets no cell, yet the
// rows after it keep their place, which is how cellsAsTheSheetHasThem gets a blank row in the
// middle.
Sheet sheetOf(const QList<QStringList>& rows) {
    lb::workbook::SheetBuilder builder(QStringLiteral("表"));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            builder.set(r, c, rows[r][c]);
        }
    }
    // finish() is called on an rvalue, so the builder is given up here and must not be used again.
    return std::move(builder).finish();
}

// n numbered words: kanji, kana, romaji, part of speech, meaning.
Sheet numberedWords(int n, bool header) {
    // With the header the sheet has n + 1 rows and word i stands in row i, counted from 0; without
    // it word i stands in row i - 1.
    QList<QStringList> rows;
    if (header) {
        // These headings are in Japanese characters where they fall into Japanese fields, so the
        // row can itself be stored as a word. theHeaderIsAWordWhenNotSkipped depends on that.
        rows << QStringList{"漢字", "仮名", "ローマ字", "品詞", "词意"};
    }
    for (int i = 1; i <= n; ++i) {
        rows << QStringList{QStringLiteral("語%1").arg(i), QStringLiteral("ご%1").arg(i),
                            QStringLiteral("go%1").arg(i), "名", QStringLiteral("词%1").arg(i)};
    }
    return sheetOf(rows);
}

// The usual word request. Without a group the words are spread over the unit's numbered groups;
// with one, given by its full name such as "U复习", they all go there. The group size keeps its
// default, which the tests below count on being 15.
ImportRequest wordsInto(const QString& unit, const QString& group = {}, bool skipFirst = true) {
    ImportRequest r;
    r.library = lb::Library::Word;
    r.unit = unit;
    r.group = group;
    r.skipFirstRow = skipFirst;
    // The position in this list is the field, the value the sheet's column counted from 0; -1
    // leaves a field unmapped.
    r.columns = {0, 1, 2, 3, 4};
    return r;
}

} // namespace

// Runs the import engine against a real user file. init() builds the same small library before
// each test or data row, run() imports into it over m_db, and the tests then read the library
// back. Where nothing may be kept, they compare a dump of the whole file taken before and after,
// so a leftover in another table shows as well.
class WorkbookImportTest : public lbtest::UserFileTest {
    Q_OBJECT
    ImportResult run(const Sheet& sheet, const ImportRequest& request,
                     const lb::import::ImportProgress& progress = {},
                     const std::atomic_bool* cancel = nullptr) {
        // The cipher follows from the library named in the request, so a test cannot write words
        // with the sentence cipher by mistake.
        const lb::TextCipher& cipher =
            request.library == lb::Library::Word ? lbtest::wordCipher() : lbtest::sentenceCipher();
        // The import runs on the calling thread and has ended when this returns. By default nobody
        // listens to the progress and nothing can cancel it.
        return lb::import::importSheet(m_db, cipher, sheet, request, progress, cancel);
    }
    // Counts what the unit's groups hold, in the order the library lists them. This includes words
    // that were there before the import, unlike the counts in the report.
    QList<int> groupSizes(const UserLibrary& lib, const QString& unit) const {
        QList<int> sizes;
        for (const QString& g : *lib.groups(unit)) {
            sizes << int(lib.items(g)->size());
        }
        return sizes;
    }

private Q_SLOTS:
    // QTest calls this before each data row too, so no row sees what another one stored.
    void init() {
        createUserFile();
        // Unit U with the group every unit has, already holding two words; a sentence unit S.
        QVERIFY(words().addUnit("U")->done());
        // These two words take the IDs 1 and 2. Later queries use "ID > 2" to see imported words
        // only, and the expected sizes of U第1组 include them: 2 + 15 = 17.
        QVERIFY(words().addItem("U", "U第1组", {"前", "まえ", "mae", "名", "前面"}).ok());
        QVERIFY(words().addItem("U", "U第1组", {"後", "うしろ", "ushiro", "名", "后面"}).ok());
        QVERIFY(sentences().addUnit("S")->done());
    }
    void cleanup() { m_db.close(); }

    // Several rows break more than one rule at once; the expected result then shows which check
    // comes first: the file, then the rows, then the fields in their order.
    void checksInOrder_data() {
        QTest::addColumn<bool>("sentence");
        QTest::addColumn<ImportTarget>("target");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<ImportCheck>("check");
        // The index of the field that is not mapped, or -1 when the result is not about a field.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");
        const QList<int> all{0, 1, 2, 3, 4};
        const auto U = ImportTarget::Unit, G = ImportTarget::Group;
        // A blank counts as no file. There are also no rows and no columns here, yet the file is
        // what gets reported.
        QTest::newRow("no file, unit dialog") << false << U << " " << 0 << QList<int>{} << ImportCheck::NoFile
                                              << -1 << "请点击这里，选择Execl词库文件!";
        // Only the file is missing in this row. The group dialog has a text of its own for it.
        QTest::newRow("no file, group dialog")
            << false << G << "" << 40 << all << ImportCheck::NoFile << -1 << "请选择Execl词库文件!";
        // The columns are missing as well, but a sheet without rows is reported before the mapping
        // is looked at.
        QTest::newRow("no rows") << false << U << "a.xlsx" << 0 << QList<int>{} << ImportCheck::NoRows << -1
                                 << "没有可用的单词进行导入！";
        QTest::newRow("no kanji column") << false << U << "a.xlsx" << 3 << QList<int>{-1, 1, 2, 3, 4}
                                         << ImportCheck::FieldNotMapped << 0 << "请选择要导入的“汉字”字段!";
        // Fields 1 and 4 are both unmapped; the lower one is named, so the learner is led through
        // the fields from first to last.
        QTest::newRow("no kana column before no meaning column")
            << false << U << "a.xlsx" << 3 << QList<int>{0, -1, 2, 3, -1} << ImportCheck::FieldNotMapped << 1
            << "请选择要导入的“假名”字段!";
        QTest::newRow("no meaning column") << false << U << "a.xlsx" << 3 << QList<int>{0, 1, 2, 3, -1}
                                           << ImportCheck::FieldNotMapped << 4 << "请选择要导入的“词意”字段!";
        // Fields 2 and 3 are -1 and the check still passes: only kanji, kana and meaning are
        // required.
        QTest::newRow("romaji and part of speech may stay empty")
            << false << G << "a.xlsx" << 3 << QList<int>{0, 1, -1, -1, 4} << ImportCheck::Passed << -1 << "";
        QTest::newRow("sentences, no file") << true << U << "" << 3 << QList<int>{0, 1} << ImportCheck::NoFile
                                            << -1 << "请选择Execl句子文件!";
        QTest::newRow("sentences, no rows") << true << G << "a.csv" << 0 << QList<int>{0, 1}
                                            << ImportCheck::NoRows << -1 << "没有可用的句子进行导入！";
        QTest::newRow("sentences, no sentence column")
            << true << G << "a.csv" << 3 << QList<int>{-1, -1} << ImportCheck::FieldNotMapped << 0
            << "请选择要导入句子的字段!";
        QTest::newRow("sentences, no meaning column")
            << true << G << "a.csv" << 3 << QList<int>{1, -1} << ImportCheck::FieldNotMapped << 1
            << "请选择要导入句意的字段!";
        // The sentence comes from the second column and its meaning from the first. The mapping
        // need not follow the order of the sheet.
        QTest::newRow("sentences, ready")
            << true << U << "a.csv" << 3 << QList<int>{1, 0} << ImportCheck::Passed << -1 << "";
    }
    void checksInOrder() {
        QFETCH(bool, sentence);
        QFETCH(ImportTarget, target);
        QFETCH(QString, file);
        QFETCH(int, rows);
        QFETCH(QList<int>, columns);
        // The layout brings the fields, which of them are required, and the message texts; the
        // check itself is the same function for words and sentences.
        const lb::import::ImportLayout& layout =
            sentence ? lb::import::sentenceImport() : lb::import::wordImport();
        const lb::import::ImportCheckResult r = lb::import::checkImport(
            layout, target, file, rows, std::vector<int>(columns.begin(), columns.end()));
        QTEST(r.check, "check");
        QTEST(r.field, "field");
        QTEST(r.message, "message");
        // The flag goes with the kind of result alone: set for a missing file or an unmapped
        // field, unset for a sheet without rows and for a pass.
        QCOMPARE(r.balloon, r.check == ImportCheck::NoFile || r.check == ImportCheck::FieldNotMapped);
    }

    // 40 words after a header, "去掉首行" ticked, 15 per group: U第1组 gets 15 in addition to its own,
    // U第2组 and U第3组 are created with 15 and 10.
    void sampleIntoAUnit() {
        const Sheet sheet = sampleSheet("lingobird-import-sample.xlsx", 0);
        // One header and 40 words. The numbers below rest on this, so a changed sample is noticed
        // here first.
        QCOMPARE(sheet.rowCount(), 41);
        const ImportResult r = run(sheet, wordsInto("U"));
        QCOMPARE(r.status, ImportStatus::Done);
        QCOMPARE(r.report.added, 40);
        QCOMPARE(r.report.groups.size(), size_t(3));
        // U第1组 comes with the unit, so only the later two groups are new. The added counts leave
        // out the words a group had before: 15 + 15 + 10 = 40.
        const bool created[] = {false, true, true};
        const int added[] = {15, 15, 10};
        for (int g = 0; g < 3; ++g) {
            QCOMPARE(r.report.groups[size_t(g)].group, QStringLiteral("U第%1组").arg(g + 1));
            QCOMPARE(r.report.groups[size_t(g)].added, added[g]);
            QCOMPARE(r.report.groups[size_t(g)].created, created[g]);
        }
        const UserLibrary lib = words();
        QCOMPARE(*lib.groups("U"), QStringList({"U第1组", "U第2组", "U第3组"}));
        QCOMPARE(groupSizes(lib, "U"), QList<int>({17, 15, 10}));

        const std::vector<lb::UserItem> first = *lib.items("U第1组");
        QCOMPARE(first[0].texts[0], QStringLiteral("前")); // the group's own words stay first
        // Two words were there already and the header is skipped, so sheet row r is found at index
        // r + 1: row 1 here, and row 4, する, at index 5.
        QCOMPARE(first[2].texts, QStringList({"行く", "いく", "iku", "动1", "去"}));
        QCOMPARE(first[5].texts, QStringList({"", "する", "suru", "动3", "做"}));
        // A word without kanji has no kanji value at all; a word without a meaning has an empty one.
        QCOMPARE(column("SELECT count(*) FROM TB_Word WHERE HanZhi IS NULL"), QStringList{"4"});
        QCOMPARE(column("SELECT count(*) FROM TB_Word WHERE CiYi IS NULL OR JiaMing IS NULL"),
                 QStringList{"0"});
        // The word is looked up by its kanji, wherever it ended up. The flag makes sure it was
        // found; without it the loop could end without having compared anything.
        bool man = false;
        for (const QString& g : *lib.groups("U")) {
            for (const lb::UserItem& item : *lib.items(g)) {
                if (item.texts[0] == QStringLiteral("男")) {
                    man = true;
                    QCOMPARE(item.texts[4], QString());
                }
            }
        }
        QVERIFY(man);
        // DISTINCT folds equal rows, so a single result proves that old and new words name the
        // same book and unit. The next query proves the same for the groups, including the two
        // just created.
        QCOMPARE(column("SELECT DISTINCT Book || '/' || Unit FROM TB_Word"), QStringList{"用户词库/U"});
        QCOMPARE(column("SELECT DISTINCT Book || '/' || Unit FROM TB_cLesson"), QStringList{"用户词库/U"});
    }

    // Unticked, the header row is imported as a word.
    void theHeaderIsAWordWhenNotSkipped() {
        const ImportResult r = run(numberedWords(40, true), wordsInto("U", {}, false));
        QCOMPARE(r.report.added, 41);
        // 41 words make 15 + 15 + 11, and U第1组 had two before.
        QCOMPARE(groupSizes(words(), "U"), QList<int>({17, 15, 11}));
        // Index 2 is the first place after the two words from init().
        QCOMPARE(words().items("U第1组")->at(2).texts,
                 QStringList({"漢字", "仮名", "ローマ字", "品詞", "词意"}));

        // The sample's header is in simplified Chinese, which the Japanese fields' code page lacks: the
        // import says so for row 1 and keeps nothing, instead of storing a garbled word.
        const QString before = lbtest::dumpUserFile(m_db);
        // U now also holds the 41 words of the first import. The dump was taken after that, so the
        // comparison below shows that this failure takes back its own work only.
        const ImportResult sample =
            run(sampleSheet("lingobird-import-sample.xlsx", 0), wordsInto("U", {}, false));
        QCOMPARE(sample.status, ImportStatus::Failed);
        // The message counts sheet rows from 1, so the header, row 0 of the Sheet, is row 1 for
        // the learner.
        QVERIFY2(
            sample.problem.message.startsWith(QStringLiteral("第 1 行“汉字”中的字符“汉”不能保存到用户库")),
            qPrintable(sample.problem.message));
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
    }

    // 31 sentences, 15 per group: 15, 15, 1; an empty meaning imports as an empty meaning.
    void sentencesIntoAUnit() {
        // Built by hand because wordsInto() maps five fields and a sentence has two, the sentence
        // and its meaning.
        ImportRequest request;
        request.library = lb::Library::Sentence;
        request.unit = "S";
        request.skipFirstRow = true;
        request.columns = {0, 1};
        const ImportResult r = run(sampleSheet("lingobird-import-sample.ods", 1), request);
        QCOMPARE(r.status, ImportStatus::Done);
        QCOMPARE(r.report.added, 31);
        QCOMPARE(groupSizes(sentences(), "S"), QList<int>({15, 15, 1}));
        // S第1组 was empty and the header is skipped, so index 5 is row 6 of the sheet, the sentence
        // without a meaning.
        const lb::UserItem sixth = sentences().items("S第1组")->at(5);
        QCOMPARE(sixth.texts, QStringList({"毎朝七時に起きます。", ""}));
        // The empty meaning must be stored as an empty value, not as NULL; in the same pass the
        // query finds any sentence filed under another book.
        QCOMPARE(column("SELECT count(*) FROM TB_Sentence WHERE JuYi IS NULL OR Book <> '用户句子'"),
                 QStringList{"0"});
        QVERIFY(words().items("U第2组")->empty()); // the word library is not touched
    }

    void intoOneGroup() {
        // addGroup() takes the short name and puts the unit's name before it. The import asks for
        // the full name, "U复习".
        QVERIFY(words().addGroup("U", "复习")->done());
        const ImportResult r = run(numberedWords(40, true), wordsInto("U", "U复习"));
        QCOMPARE(r.status, ImportStatus::Done);
        QCOMPARE(r.report.groups.size(), size_t(1));
        // The 40 words stay together: the group size of 15 applies only when the words are spread
        // over a unit.
        QCOMPARE(r.report.groups[0].added, 40);
        QCOMPARE(*words().groups("U"), QStringList({"U第1组", "U复习"}));
        QCOMPARE(groupSizes(words(), "U"), QList<int>({2, 40}));
    }

    // Groups that exist receive the words in addition; numbering always starts at 1.
    void existingLaterGroupsAreFilledToo() {
        // Creates U第2组 empty, so the import meets a second numbered group it did not make.
        QVERIFY(words().addGroup("U", "第2组")->done());
        const ImportResult r = run(numberedWords(20, false), [] {
            ImportRequest q = wordsInto("U", {}, false);
            // 20 words at 16 per group make 16 + 4. With the two words from init() that gives 18
            // and 4.
            q.perGroup = 16;
            return q;
        }());
        QCOMPARE(r.report.groups.size(), size_t(2));
        QVERIFY(!r.report.groups[1].created);
        QCOMPARE(groupSizes(words(), "U"), QList<int>({18, 4}));
    }

    // Cells are stored as the sheet has them: a boolean cell as "True"/"False", blanks kept; an unmapped
    // optional field stays NULL; rows with every mapped cell empty are left out.
    void cellsAsTheSheetHasThem() {
        // The flat file is used because its booleans are typed; in the sample's other formats the
        // same column holds 0 and 1.
        const Sheet fods = sampleSheet("lingobird-import-sample.fods", 0);
        ImportRequest request = wordsInto("U");
        request.columns = {0, 1, 5, -1, 4}; // 罗马音 <- 已掌握 (booleans)
        QCOMPARE(run(fods, request).status, ImportStatus::Done);
        // Sorting by ID gives the words in the order they were stored. The third of them is marked
        // as learnt, hence the single "True".
        QCOMPARE(column("SELECT Roman FROM TB_Word WHERE ID > 2 ORDER BY ID LIMIT 3"),
                 QStringList({"False", "False", "True"}));
        QCOMPARE(column("SELECT count(*) FROM TB_Word WHERE ID > 2 AND CiXing IS NULL"), QStringList{"40"});

        // The second row is blank. The third has only romaji and part of speech, neither of them
        // required, yet it counts as a word because a mapped cell is filled: 3 added, 1 skipped.
        const Sheet gaps = sheetOf(
            {{"  猫 ", "ねこ", "", "", " 猫 "}, {}, {"", "", "x", "y", ""}, {"犬", "いぬ", "", "", "狗"}});
        const ImportResult r = run(gaps, wordsInto("U", "U第1组", false));
        QCOMPARE(r.report.added, 3);
        QCOMPARE(r.report.blankRowsSkipped, 1);
        const std::vector<lb::UserItem> items = *words().items("U第1组");
        // New words go to the end of the group, so the first of the three added is third from
        // last. The blanks around its kanji and meaning are kept.
        QCOMPARE(items.at(items.size() - 3).texts, QStringList({"  猫 ", "ねこ", "", "", " 猫 "}));
    }

    // A row that cannot be stored stops the import before anything is kept, and says which row.
    void aFailureImportsNothing_data() {
        // Selects what aFailureImportsNothing() spoils in a request that would otherwise succeed.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("a character code page 932 lacks") << 0 << "第 7 行“假名”中的字符“😀”不能保存到用户库";
        QTest::newRow("a write fails after some rows") << 1 << "写入用户库时出错，没有导入任何数据";
        QTest::newRow("fewer than 15 per group") << 2 << "每组词数不能少于 15。";
        QTest::newRow("no such unit") << 3 << "用户库中没有单元“V”";
        QTest::newRow("no such group") << 4 << "单元“U”中没有分组“U复习”";
        QTest::newRow("the meaning not mapped") << 5 << "请选择要导入的“词意”字段!";
    }
    void aFailureImportsNothing() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        Sheet sheet = numberedWords(40, true);
        ImportRequest request = wordsInto("U");
        switch (kind) {
        case 0: {
            QList<QStringList> rows;
            for (int r = 0; r < sheet.rowCount(); ++r) {
                rows << sheet.row(r);
            }
            // Row 6 counted from 0, which the message calls row 7 because it counts the header
            // too. The rows before it can be stored, so this also shows that none of them is kept.
            rows[6][1] = QStringLiteral("ご😀");
            sheet = sheetOf(rows);
            break;
        }
        case 1:
            // Two words exist, so the count reaches 20 after 18 inserts and the 19th is aborted.
            // The failure thus comes from the database itself, with rows already written in the
            // open transaction.
            QVERIFY(m_db.exec("CREATE TRIGGER full BEFORE INSERT ON TB_Word WHEN (SELECT count(*) FROM "
                              "TB_Word) >= 20 "
                              "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;")
                        .ok());
            break;
        case 2:
            // One below the smallest group size allowed.
            request.perGroup = 14;
            break;
        case 3:
            request.unit = "V";
            break;
        case 4:
            // The name is well formed, but only intoOneGroup() creates this group; here it does
            // not exist.
            request.group = "U复习";
            break;
        case 5:
            request.columns = {0, 1, 2, 3, -1};
            break;
        }
        // Taken after the switch, so that the trigger of kind 1 is not mistaken for a change made
        // by the import.
        const QString before = lbtest::dumpUserFile(m_db);
        const ImportResult r = run(sheet, request);
        QCOMPARE(r.status, ImportStatus::Failed);
        QVERIFY2(r.problem.message.contains(message), qPrintable(r.problem.message));
        QVERIFY(!r.problem.detail.isEmpty());
        // The dump reads over the same connection and would show rows that are written but not
        // committed. Being equal therefore means they were rolled back, and the next check that no
        // transaction was left open.
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
        QVERIFY(!m_db.inTransaction());
    }

    // A cancel in the middle leaves the library as it was.
    void aCancelInTheMiddleRollsBack() {
        const QString before = lbtest::dumpUserFile(m_db);
        std::atomic_bool cancel{false};
        QList<int> seen;
        // The callback runs inside the import, between two rows, which makes the moment of the
        // cancel exact. The total is 40 because the skipped header is not counted.
        const ImportResult r = run(
            numberedWords(40, true), wordsInto("U"),
            [&](int done, int total) {
                seen << done;
                QCOMPARE(total, 40);
                if (done == 20) {
                    cancel = true;
                }
            },
            &cancel);
        QCOMPARE(r.status, ImportStatus::Cancelled);
        QCOMPARE(r.problem.message, lb::import::cancelledMessage());
        // Progress came once per row, for 1 to 20, and not again: the flag is looked at before row
        // 21 is reported.
        QCOMPARE(seen.size(), 20);
        QCOMPARE(seen.last(), 20);
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
    }

    // The dialogs' way: the import runs on a worker with its own connection and reports progress.
    void aJobOnAWorker() {
        // The job gets the path of the file, not m_db, since a database connection must stay on
        // the thread that uses it. The sheet and the request are handed over as well.
        lb::import::ImportJob job(m_path, lbtest::wordCipher(), numberedWords(300, true), wordsInto("U"));
        // The spies are connected before start(), so no signal can be missed.
        QSignalSpy progress(&job, &lb::import::ImportJob::progress);
        QSignalSpy finished(&job, &lb::import::ImportJob::finished);
        job.start();
        QVERIFY(job.isRunning());
        // wait() runs the event loop, through which the worker's signals reach this thread; it
        // gives up after a minute.
        QVERIFY(finished.wait(60000));
        QVERIFY(!job.isRunning());
        QCOMPARE(job.result().status, ImportStatus::Done);
        QCOMPARE(job.result().report.added, 300);
        QVERIFY(progress.count() >= 2);
        // 300 rows give at most the percentages 0 to 100, which are 101 values.
        QVERIFY(progress.count() <= 101); // only when the percentage changes
        QCOMPARE(progress.last().at(0).toInt(), 300);
        QCOMPARE(progress.last().at(1).toInt(), 300);
        // 300 / 15 = 20 groups, the first of which was there before.
        QCOMPARE(groupSizes(words(), "U").size(), 20);
    }

    void aJobCancelledOrFailing() {
        const QString before = lbtest::dumpUserFile(m_db);
        {
            lb::import::ImportJob job(m_path, lbtest::wordCipher(), numberedWords(100, true), wordsInto("U"));
            QSignalSpy finished(&job, &lb::import::ImportJob::finished);
            // The cancel comes before start(), so start() must leave the flag as it finds it.
            job.cancel(); // "取 消" before the worker reached the first row
            job.start();
            QVERIFY(finished.wait(60000));
            QCOMPARE(job.result().status, ImportStatus::Cancelled);
        }
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
        // The user file does not exist. The job starts all the same, and the failure arrives like
        // any other result, with finished() and a status.
        lb::import::ImportJob missing(QDir(m_dir.path()).filePath("nowhere.dat"), lbtest::wordCipher(),
                                      numberedWords(3, false), wordsInto("U"));
        QSignalSpy finished(&missing, &lb::import::ImportJob::finished);
        missing.start();
        QVERIFY(finished.wait(60000));
        QCOMPARE(missing.result().status, ImportStatus::Failed);
        QVERIFY(missing.result().problem.message.contains(QStringLiteral("没有导入任何数据")));
    }

private:
    // The first column of the result as text, one entry per row. The tests use it where the
    // library's own reading would hide the difference between NULL and an empty value.
    QStringList column(const QString& sql) const {
        lb::Statement q = m_db.prepare(sql);
        QStringList values;
        while (q.next()) {
            values << q.text(0);
        }
        return values;
    }
};

// An event loop without a GUI is enough for the worker's signals. The moc output is included below
// because the test class is declared in this .cpp.
QTEST_GUILESS_MAIN(WorkbookImportTest)
#include "test_workbook_import.moc"
