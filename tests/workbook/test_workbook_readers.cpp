// The workbook readers: the samples a spreadsheet program wrote, workbooks made here to show each feature of
// a format, text files in their encodings, and every kind of file that is not a readable workbook.
#include "WorkbookFixture.h"

#include "workbook/CellText.h"
#include "workbook/SheetLoader.h"
#include "workbook/SheetModel.h"
#include "workbook/Workbook.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using lb::workbook::Format;
using lb::workbook::Sheet;
namespace msg = lb::workbook::messages;

// The two enums are columns in the data tables below and travel through QVariant, which needs
// their meta-types.
Q_DECLARE_METATYPE(lb::workbook::Format)
Q_DECLARE_METATYPE(lb::workbook::NumberKind)

namespace {

// Opens a workbook that is expected to be readable. On failure the reason goes to the log and the
// result is null, so a caller must check it with QVERIFY before using it.
std::unique_ptr<lb::workbook::Workbook> openOrFail(const QString& path) {
    lb::Outcome<std::unique_ptr<lb::workbook::Workbook>> opened = lb::workbook::openWorkbook(path);
    if (!opened) {
        qWarning("%s", qPrintable(opened.problem().describe()));
        return nullptr;
    }
    // The workbook is held by a unique_ptr and can only be moved out of the outcome.
    return std::move(opened).value();
}

// An unreadable sheet is logged and becomes an empty one; the check of the row count or the cells
// in the caller then fails.
Sheet sheetOrFail(const lb::workbook::Workbook& workbook, int index) {
    lb::Outcome<Sheet> sheet = workbook.sheet(index);
    if (!sheet) {
        qWarning("%s", qPrintable(sheet.problem().describe()));
        return {};
    }
    return *sheet;
}

} // namespace

// Checks reading from the outside: a file is taken from the fixtures or written into m_dir, opened
// with openWorkbook(), and its sheets are compared cell by cell as text. Later tests take the
// steps underneath one at a time, the text of numbers and days and the meaning of format codes,
// and last the loader and the model that the dialogs use.
class WorkbookReadersTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

private Q_SLOTS:
    // The sample workbook as LibreOffice Calc wrote it in four formats. The .fods has typed cells; in the
    // formats converted from it the booleans and dates arrived as plain numbers (0/1 and day numbers with
    // the "General" format), and a reader must show what the file holds.
    void samples_data() {
        // The formats differ only in how a boolean and a date appear; everything else in samples()
        // is expected to be the same for the four files.
        QTest::addColumn<QString>("file");
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("trueCell");
        QTest::addColumn<QString>("dateCell");
        // 46358 is the day number of 2026-12-02, the date the .fods shows; serialDays checks the
        // same pair.
        QTest::newRow("xls") << "lingobird-import-sample.xls" << Format::Xls << "1"
                             << "46358";
        QTest::newRow("xlsx") << "lingobird-import-sample.xlsx" << Format::Xlsx << "1"
                              << "46358";
        QTest::newRow("ods") << "lingobird-import-sample.ods" << Format::Ods << "1"
                             << "46358";
        QTest::newRow("fods") << "lingobird-import-sample.fods" << Format::FlatOds << "True"
                              << "2026-12-02";
    }
    void samples() {
        QFETCH(QString, file);
        QFETCH(QString, trueCell);
        QFETCH(QString, dateCell);
        std::unique_ptr<lb::workbook::Workbook> workbook = openOrFail(lbtest::fixturePath(file));
        QVERIFY(workbook);
        QTEST(workbook->format(), "format");
        QCOMPARE(workbook->sheetNames(), QStringList({"单词", "句子", "空表"}));

        const Sheet words = sheetOrFail(*workbook, 0);
        QCOMPARE(words.name(), QStringLiteral("单词"));
        QCOMPARE(words.rowCount(), 41);
        QCOMPARE(words.columnCount(), 8);
        QCOMPARE(words.row(0),
                 QStringList({"汉字", "假名", "罗马音", "词性", "词意", "已掌握", "课次", "加入日期"}));
        QCOMPARE(words.row(1).mid(0, 5), QStringList({"行く", "いく", "iku", "动1", "去"}));
        // The expected text is derived from the true cell: a file that writes "True" must write
        // "False" here, the others "0".
        QCOMPARE(words.cell(1, 5),
                 trueCell == QStringLiteral("True") ? QStringLiteral("False") : QStringLiteral("0"));
        QCOMPARE(words.cell(3, 5), trueCell); // 帰る is marked as learnt
        QCOMPARE(words.cell(1, 7), dateCell);
        QCOMPARE(words.cell(4, 0), QString()); // する has no kanji
        QCOMPARE(words.cell(4, 1), QStringLiteral("する"));
        int man = -1;
        // One pass does two things: it finds the row of 男, and it checks column 6 for a decimal
        // point. Row 0 is left out of the second check because it is the heading.
        for (int r = 0; r < words.rowCount(); ++r) {
            man = words.cell(r, 0) == QStringLiteral("男") ? r : man;
            // Whole numbers read as typed, also those the file keeps as floating point (1.0).
            QVERIFY2(r == 0 || !words.cell(r, 6).contains(u'.'), qPrintable(words.cell(r, 6)));
        }
        // Row 0 is the header and -1 means not found, so both are ruled out before the row is
        // used.
        QVERIFY(man > 0);
        QCOMPARE(words.cell(man, 4), QString()); // 男 has no meaning

        const Sheet sentences = sheetOrFail(*workbook, 1);
        // One header and 31 sentences.
        QCOMPARE(sentences.rowCount(), 32);
        QCOMPARE(sentences.columnCount(), 2);
        QCOMPARE(sentences.cell(6, 0), QStringLiteral("毎朝七時に起きます。"));
        QCOMPARE(sentences.cell(6, 1), QString());

        // A sheet without cells is still listed and can be read. It has no rows and no columns,
        // and that is not an error.
        const Sheet empty = sheetOrFail(*workbook, 2);
        QCOMPARE(empty.name(), QStringLiteral("空表"));
        QCOMPARE(empty.rowCount(), 0);
        QCOMPARE(empty.columnCount(), 0);
        // The sheets are 0 to 2, so 3 is the first index beyond them; it gives a failed outcome.
        QVERIFY(!workbook->sheet(3).ok());
    }

    void xlsxCells() {
        lbtest::Xlsx x;
        // The first string has a reading aid (rPh) that must not get into the text. The second is
        // split into formatted runs that have to be joined, with the blank at its end kept. The
        // third writes a carriage return as _x000D_.
        x.sharedItems = {
            "<si><t>漢字</t><rPh sb=\"0\" eb=\"2\"><t>カンジ</t></rPh><phoneticPr fontId=\"1\"/></si>",
            "<si><r><t>赤</t></r><r><rPr><b/><sz val=\"11\"/></rPr><t xml:space=\"preserve\">い "
            "</t></r></si>",
            "<si><t>行1_x000D_行2</t></si>",
        };
        // A cell's s counts the entries of cellXfs: 1 is format 14, a built-in date, 2 a date with
        // time, 3 the built-in time 20, 4 "0.00" and 5 a Chinese date. The entry in cellStyleXfs
        // is there to mislead: a reader counting it too would be off by one and take s=1 for
        // General.
        x.styles = "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/mm/dd\\ hh:mm\"/>"
                   "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/>"
                   "<numFmt numFmtId=\"166\" "
                   "formatCode=\"[$-804]yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/></numFmts>"
                   "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
                   "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                   "<xf numFmtId=\"20\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>";
        // Row 1 of the first sheet holds the kinds of strings, row 2 booleans, numbers, a formula
        // and an error, row 3 the styled numbers. The rows after that leave out references, which
        // the reader has to work out from the position.
        x.sheets = {
            {"甲",
             "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
             "<c r=\"C1\" t=\"inlineStr\"><is><t>インライン</t></is></c>"
             "<c r=\"D1\" t=\"inlineStr\"><is><r><t>ab</t></r><r><rPr><b/></rPr><t>cd</t></r></is></c>"
             "<c r=\"E1\" t=\"s\"><v>2</v></c></row>"
             "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"b\"><v>0</v></c><c "
             "r=\"C2\"><v>3</v></c>"
             "<c r=\"D2\" t=\"n\"><v>2.5</v></c><c r=\"E2\"><v>-0.125</v></c><c r=\"F2\"><v>1E+20</v></c>"
             "<c r=\"G2\" t=\"str\"><f>A1&amp;B1</f><v>漢字赤い</v></c><c r=\"H2\" "
             "t=\"e\"><v>#N/A</v></c></row>"
             "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>46358</v></c><c r=\"B3\" s=\"2\"><v>46358.5</v></c>"
             "<c r=\"C3\" s=\"3\"><v>0.75</v></c><c r=\"D3\" s=\"4\"><v>1</v></c>"
             "<c r=\"E3\" t=\"d\"><v>2026-12-02T00:00:00</v></c><c r=\"F3\" s=\"5\"><v>46358</v></c>"
             "<c r=\"G3\" s=\"1\"/></row>"
             // Row 4 is missing; in row 5 B5 is missing and the cell after C5 has no reference.
             "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>a5</t></is></c><c r=\"C5\" "
             "t=\"inlineStr\"><is><t>c5</t>"
             "</is></c><c t=\"inlineStr\"><is><t>d5</t></is></c></row>"
             // A row without a number follows row 5.
             "<row><c t=\"inlineStr\"><is><t>a6</t></is></c><c><v>7</v></c></row>"},
            {"乙", "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>second</t></is></c></row>"},
        };
        // Adds a sheet without cells to the workbook, so the names in the file and the sheets that
        // can be read are not the same list.
        x.chartSheet = true;
        const QString file = path("cells.xlsx");
        lbtest::writeXlsx(file, x);
        std::unique_ptr<lb::workbook::Workbook> workbook = openOrFail(file);
        QVERIFY(workbook);
        QCOMPARE(workbook->format(), Format::Xlsx);
        QCOMPARE(workbook->sheetNames(), QStringList({"甲", "乙"})); // the chart sheet has no cells

        const Sheet s = sheetOrFail(*workbook, 0);
        // The missing row 4 still counts, and the row without a number becomes row 6.
        QCOMPARE(s.rowCount(), 6);
        // H2 reaches furthest to the right, so the sheet is eight columns wide.
        QCOMPARE(s.columnCount(), 8);
        QCOMPARE(s.row(0).mid(0, 5), QStringList({"漢字", "赤い ", "インライン", "abcd", "行1\r行2"}));
        // A formula gives its stored result and an error its text. 1E+20 comes out as "1e+20", so
        // the number was read and written again, not copied.
        QCOMPARE(s.row(1), QStringList({"True", "False", "3", "2.5", "-0.125", "1e+20", "漢字赤い", "#N/A"}));
        // Half a day is 12:00 and 0.75 of a day is 18:00. D3 has the format "0.00" and still reads
        // "1", since a number format does not shape the text. G3 has a date style but no value and
        // stays empty.
        QCOMPARE(s.row(2).mid(0, 7), QStringList({"2026-12-02", "2026-12-02 12:00", "18:00", "1",
                                                  "2026-12-02", "2026-12-02", ""}));
        // The missing row reads as empty cells over the full width of the sheet.
        QCOMPARE(s.row(3), QStringList(8, QString()));
        // B5 is skipped because C5 has a reference; the cell after it has none and takes the next
        // column, D.
        QCOMPARE(s.row(4).mid(0, 4), QStringList({"a5", "", "c5", "d5"}));
        QCOMPARE(s.row(5).mid(0, 2), QStringList({"a6", "7"}));

        const Sheet second = sheetOrFail(*workbook, 1);
        // Only B2 is filled. The empty row above it and the empty column to its left are kept, so
        // a cell's position stays that of the file.
        QCOMPARE(second.rowCount(), 2);
        QCOMPARE(second.cell(1, 1), QStringLiteral("second"));
    }

    void xlsxDate1904() {
        lbtest::Xlsx x;
        x.date1904 = true;
        x.styles = "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
        // With this epoch day 0 is 1904-01-01. The two epochs lie 1462 days apart, so 46358 - 1462
        // = 44896 is 2026-12-02 again.
        x.sheets = {
            {"s", "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>44896</v></c></row>"}};
        const QString file = path("1904.xlsx");
        lbtest::writeXlsx(file, x);
        std::unique_ptr<lb::workbook::Workbook> workbook = openOrFail(file);
        QVERIFY(workbook);
        QCOMPARE(sheetOrFail(*workbook, 0).row(0), QStringList({"1904-01-01", "2026-12-02"}));
    }

    void odsCells() {
        // The first row is about text: counted blanks, a tab, line breaks, reading aids and a
        // comment. The second has one cell of each value type, with a displayed text that often
        // differs from the value. After that come repeated rows inside a group, and then the huge
        // empty remainder of the sheet.
        const QByteArray tables =
            "<table:table table:name=\"一\"><table:table-column table:number-columns-repeated=\"1024\"/>"
            "<table:table-row>"
            "<table:table-cell office:value-type=\"string\"><text:p>a<text:s "
            "text:c=\"3\"/>b<text:tab/>c</text:p></table:table-cell>"
            "<table:table-cell "
            "office:value-type=\"string\"><text:p>上</text:p><text:p>下<text:line-break/>底</text:p></"
            "table:table-cell>"
            "<table:table-cell "
            "office:value-type=\"string\"><text:p><text:span>漢</text:span><text:ruby><text:ruby-base>字</"
            "text:ruby-base>"
            "<text:ruby-text>じ</text:ruby-text></text:ruby></text:p></table:table-cell>"
            "<table:table-cell "
            "office:value-type=\"string\"><office:annotation><text:p>批注</text:p></office:annotation>"
            "<text:p>有批注</text:p></table:table-cell>"
            "</table:table-row>"
            "<table:table-row>"
            "<table:table-cell table:number-columns-repeated=\"3\" "
            "office:value-type=\"string\"><text:p>x</text:p></table:table-cell>"
            "<table:covered-table-cell/>"
            "<table:table-cell office:value-type=\"boolean\" "
            "office:boolean-value=\"true\"><text:p>TRUE</text:p></table:table-cell>"
            "<table:table-cell office:value-type=\"float\" "
            "office:value=\"3\"><text:p>3.00</text:p></table:table-cell>"
            "<table:table-cell office:value-type=\"date\" "
            "office:date-value=\"2026-12-02\"><text:p>02/12/26</text:p></table:table-cell>"
            "<table:table-cell office:value-type=\"time\" office:time-value=\"PT09H30M00S\"><text:p>09:30 "
            "AM</text:p></table:table-cell>"
            "<table:table-cell office:value-type=\"percentage\" "
            "office:value=\"0.5\"><text:p>50%</text:p></table:table-cell>"
            "<table:table-cell office:value-type=\"date\" "
            "office:date-value=\"2026-12-02T08:05:09\"><text:p>x</text:p></table:table-cell>"
            "</table:table-row>"
            "<table:table-row-group><table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
            "office:value-type=\"float\" "
            "office:value=\"0.1\"><text:p>0.1</text:p></table:table-cell></table:table-row>"
            "</table:table-row-group>"
            // The formatting of a sheet reaches to its last row: empty rows and cells, only counted.
            "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
            "table:number-columns-repeated=\"16384\"/></table:table-row>"
            "</table:table>"
            "<table:table table:name=\"二\"><table:table-row><table:table-cell "
            "table:number-columns-repeated=\"2\"/>"
            "<table:table-cell office:value-type=\"float\" "
            "office:value=\"-1.5\"><text:p>-1.5</text:p></table:table-cell>"
            "</table:table-row></table:table>";
        const QString file = path("cells.ods");
        lbtest::writeOds(file, tables);
        std::unique_ptr<lb::workbook::Workbook> workbook = openOrFail(file);
        QVERIFY(workbook);
        QCOMPARE(workbook->format(), Format::Ods);
        QCOMPARE(workbook->sheetNames(), QStringList({"一", "二"}));
        const Sheet s = sheetOrFail(*workbook, 0);
        // Two rows and one that is repeated twice make four. The 1048570 empty rows at the end add
        // nothing; only their number is in the file.
        QCOMPARE(s.rowCount(), 4);
        // Three repeated cells, the covered one and six typed ones make ten. The 16384 empty cells
        // below do not widen the sheet.
        QCOMPARE(s.columnCount(), 10);
        // Two paragraphs and a line break inside one both become "\n". The reading じ and the
        // comment 批注 belong to the cell but not to its text.
        QCOMPARE(s.row(0).mid(0, 4), QStringList({"a   b\tc", "上\n下\n底", "漢字", "有批注"}));
        // The typed value is read, not the displayed text: "3.00" gives 3 and "02/12/26" gives
        // 2026-12-02. The covered cell stays as an empty one, so those after it keep their
        // columns.
        QCOMPARE(s.row(1), QStringList({"x", "x", "x", "", "True", "3", "2026-12-02", "9:30", "50%",
                                        "2026-12-02 8:05:09"}));
        // The repeated row has to appear twice, although it stands in the file once and inside a
        // row group.
        QCOMPARE(s.cell(2, 0), QStringLiteral("0.1"));
        QCOMPARE(s.cell(3, 0), QStringLiteral("0.1"));
        // Here the repeated empty cells come before a filled one, so they do count and push it to
        // the third column.
        QCOMPARE(sheetOrFail(*workbook, 1).row(0), QStringList({"", "", "-1.5"}));
    }

    void csvEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The same two rows in every encoding, so csvEncodings() needs only one expected result.
        const QString text = QStringLiteral("汉字,假名\r\n猫,ねこ\r\n");
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        // These encoders write no byte-order mark by default; where a row needs one, it is put in
        // front by hand.
        QStringEncoder le(QStringEncoder::Utf16LE), be(QStringEncoder::Utf16BE);
        QTest::newRow("UTF-16LE with a mark") << QByteArray("\xFF\xFE") + QByteArray(le.encode(text));
        QTest::newRow("UTF-16BE with a mark") << QByteArray("\xFE\xFF") + QByteArray(be.encode(text));
        QStringEncoder le2(QStringEncoder::Utf16LE);
        // Nothing announces the encoding, so the reader has to recognise UTF-16 from the bytes.
        QTest::newRow("UTF-16LE without a mark") << QByteArray(le2.encode(text));
        // GB18030 (what a Chinese spreadsheet program saves): 汉字,假名 / 猫,ねこ
        QTest::newRow("GB18030") << QByteArray(
            "\xBA\xBA\xD7\xD6,\xBC\xD9\xC3\xFB\r\n\xC3\xA8,\xA4\xCD\xA4\xB3\r\n");
    }
    void csvEncodings() {
        QFETCH(QByteArray, bytes);
        const QString file = path("encoding.csv");
        lbtest::writeBytes(file, bytes);
        std::unique_ptr<lb::workbook::Workbook> workbook = openOrFail(file);
        QVERIFY(workbook);
        QCOMPARE(workbook->format(), Format::Csv);
        // A text file has no sheet names; its single sheet is named after the file, without the
        // extension.
        QCOMPARE(workbook->sheetNames(), QStringList{"encoding"});
        const Sheet s = sheetOrFail(*workbook, 0);
        // The line break at the end closes the second row and does not open a third.
        QCOMPARE(s.rowCount(), 2);
        QCOMPARE(s.row(0), QStringList({"汉字", "假名"}));
        QCOMPARE(s.row(1), QStringList({"猫", "ねこ"}));
    }

    void csvFields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows");
        // Inside quotes a comma is text, a doubled quote is one quote, and "\r\n" becomes "\n".
        // The second line has three fields and is filled up to the width of the first.
        QTest::newRow("quoted commas, line breaks and quotes")
            << "q.csv" << QByteArray("\"a,b\",\"line1\r\nline2\",\"say \"\"hi\"\"\",plain\n,\"\",end\n")
            << QList<QStringList>{{"a,b", "line1\nline2", "say \"hi\"", "plain"}, {"", "", "end", ""}};
        // The empty line is a row with one empty cell. The last line counts although no line break
        // follows it.
        QTest::newRow("a blank line stays a row")
            << "b.csv" << QByteArray("a\n\nb") << QList<QStringList>{{"a"}, {""}, {"b"}};
        // One comma and one tab could each be the separator; the extension .tsv decides for the
        // tab.
        QTest::newRow("tab-separated by name")
            << "t.tsv" << QByteArray("a,b\tc\n") << QList<QStringList>{{"a,b", "c"}};
        // The name says CSV, but the lines have tabs and no commas, so the content decides.
        QTest::newRow("tab-separated by content") << "t.csv" << QByteArray("a\tb\tc\n1\t2\t3")
                                                  << QList<QStringList>{{"a", "b", "c"}, {"1", "2", "3"}};
        // The semicolon inside the quotes belongs to the text and does not separate.
        QTest::newRow("semicolons") << "s.csv" << QByteArray("a;b;\"c;d\"\n")
                                    << QList<QStringList>{{"a", "b", "c;d"}};
        QTest::newRow("blanks are kept")
            << "k.csv" << QByteArray(" a , b \n") << QList<QStringList>{{" a ", " b "}};
        // Plain text under the name of a binary format is still read as text.
        QTest::newRow("a CSV named .xls") << "web-export.xls" << QByteArray("汉字,假名\n猫,ねこ\n")
                                          << QList<QStringList>{{"汉字", "假名"}, {"猫", "ねこ"}};
    }
    void csvFields() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        const QString file = path(name);
        lbtest::writeBytes(file, bytes);
        std::unique_ptr<lb::workbook::Workbook> workbook = openOrFail(file);
        QVERIFY(workbook);
        QCOMPARE(workbook->format(), Format::Csv);
        const Sheet s = sheetOrFail(*workbook, 0);
        QCOMPARE(s.rowCount(), rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            // The whole row is compared, so a missing or an extra cell at its end is noticed too.
            QCOMPARE(s.row(r), rows[r]);
        }
    }

    // Everything that is not a readable workbook ends in the learner's message, never in a crash.
    void unreadableFiles_data() {
        // The name is also the key by which unreadableFiles() knows what to write.
        QTest::addColumn<QString>("name");
        // With kind 1 the workbook itself opens and the fault shows only when the sheet is read.
        QTest::addColumn<int>("kind"); // 0 file, 1 sheet 0
        QTest::addColumn<QString>("expected");
        // This file is not written at all; unreadableFiles() has no branch for it.
        QTest::newRow("missing") << "missing.xlsx" << 0 << msg::notFound(path("missing.xlsx"));
        QTest::newRow("0 bytes") << "empty.xlsx" << 0 << msg::empty(path("empty.xlsx"));
        QTest::newRow("0 bytes, csv") << "empty.csv" << 0 << msg::empty(path("empty.csv"));
        QTest::newRow("binary") << "binary.xls" << 0 << msg::unknownFormat(path("binary.xls"));
        QTest::newRow("html named .xls") << "page.xls" << 0 << msg::unknownFormat(path("page.xls"));
        // A .docx is a sound zip, so the answer is an unknown format and not a damaged file.
        QTest::newRow("a document") << "letter.docx" << 0 << msg::unknownFormat(path("letter.docx"));
        QTest::newRow("a zip of something else")
            << "photos.zip" << 0 << msg::unknownFormat(path("photos.zip"));
        QTest::newRow("damaged zip") << "cut.xlsx" << 0 << msg::damaged(path("cut.xlsx"));
        QTest::newRow("zip header then garbage") << "garbage.xlsx" << 0 << msg::damaged(path("garbage.xlsx"));
        // Without its shared-strings part the workbook is already refused on opening. The next two
        // rows open, and fail when a cell asks for a string that is not there.
        QTest::newRow("shared-strings part missing") << "nosst.xlsx" << 0 << msg::damaged(path("nosst.xlsx"));
        QTest::newRow("shared strings without a part")
            << "norel.xlsx" << 1 << msg::damaged(path("norel.xlsx"));
        QTest::newRow("shared string out of range") << "range.xlsx" << 1 << msg::damaged(path("range.xlsx"));
        QTest::newRow("broken sheet XML") << "xml.xlsx" << 1 << msg::damaged(path("xml.xlsx"));
        QTest::newRow("broken ods content") << "broken.ods" << 0 << msg::damaged(path("broken.ods"));
        QTest::newRow("damaged xls") << "damaged.xls" << 0 << msg::damaged(path("damaged.xls"));
        // The compound file's root entry naming more than the 64 bytes a name may have (FreeXL would read
        // past its buffer for it).
        QTest::newRow("xls directory name of 66 bytes") << "name66.xls" << 0 << msg::damaged(path("name66.xls"));
        QTest::newRow("xls directory name of 65535 bytes")
            << "name65535.xls" << 0 << msg::damaged(path("name65535.xls"));
        QTest::newRow("stray quote") << "stray.csv" << 0 << msg::strayQuote(path("stray.csv"), 2);
        QTest::newRow("text after a closing quote")
            << "after.csv" << 0 << msg::strayQuote(path("after.csv"), 1);
        QTest::newRow("quote never closed") << "open.csv" << 0 << msg::strayQuote(path("open.csv"), 2);
    }
    void unreadableFiles() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        const QString file = path(name);
        QFile xlsx(lbtest::fixturePath("lingobird-import-sample.xlsx"));
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        const QByteArray sample = xlsx.readAll();
        // The cell asks for shared string 5. None of the workbooks made below has that many, so
        // the request always goes wrong.
        const QByteArray sheetRow = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>";
        lbtest::Xlsx x;
        x.sheets = {{"s", sheetRow}};
        if (name == "empty.xlsx" || name == "empty.csv") {
            lbtest::writeBytes(file, {});
        } else if (name == "binary.xls") {
            // 512 bytes in a fixed pattern, with zero bytes among them: neither a known file
            // header nor text.
            QByteArray bytes;
            for (int i = 0; i < 512; ++i) {
                bytes += char(i * 7 % 256);
            }
            lbtest::writeBytes(file, bytes);
        } else if (name == "page.xls") {
            lbtest::writeBytes(file, "<html><body><table><tr><td>猫</td></tr></table></body></html>");
        } else if (name == "letter.docx") {
            lbtest::writeZip(file,
                             {{"[Content_Types].xml", "<Types><Override ContentType=\"application/"
                                                      "vnd.openxmlformats-officedocument.wordprocessingml."
                                                      "document.main+xml\"/></Types>"},
                              {"word/document.xml", "<w:document/>"}});
        } else if (name == "photos.zip") {
            lbtest::writeZip(file, {{"a.jpg", "\xFF\xD8\xFF"}});
        } else if (name == "cut.xlsx") {
            // The beginning of a real workbook. The directory of a zip is at its end and is cut
            // off.
            lbtest::writeBytes(file, sample.left(sample.size() / 2));
        } else if (name == "garbage.xlsx") {
            // The signature of a zip entry and nothing usable after it: enough to be taken for a
            // zip, so the file counts as damaged, not as unknown.
            lbtest::writeBytes(file, "PK\x03\x04" + QByteArray(300, '\x01'));
        } else if (name == "nosst.xlsx") {
            x.sharedStringsPart = false;
            lbtest::writeXlsx(file, x);
        } else if (name == "norel.xlsx") {
            // x has no shared items here, but its cell still refers to one.
            lbtest::writeXlsx(file, x);
        } else if (name == "range.xlsx") {
            // There is one string, index 0, so index 5 lies beyond the list.
            x.sharedItems = {"<si><t>only</t></si>"};
            lbtest::writeXlsx(file, x);
        } else if (name == "xml.xlsx") {
            // The row is closed while its cell is still open, so the XML is not well formed.
            x.sheets = {{"s", "<row r=\"1\"><c r=\"A1\"><v>1</v></row>"}};
            lbtest::writeXlsx(file, x);
        } else if (name == "broken.ods") {
            // The table and the row are opened and not closed before the rest of the document
            // follows.
            lbtest::writeZip(file, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                    {"content.xml",
                                     lbtest::odsContent("<table:table table:name=\"a\"><table:table-row>")}});
        } else if (name == "damaged.xls") {
            QFile xls(lbtest::fixturePath("lingobird-import-sample.xls"));
            QVERIFY(xls.open(QIODevice::ReadOnly));
            lbtest::writeBytes(file, xls.read(1024)); // the compound-file header, then nothing
        } else if (name == "name66.xls" || name == "name65535.xls") {
            QFile xls(lbtest::fixturePath("lingobird-import-sample.xls"));
            QVERIFY(xls.open(QIODevice::ReadOnly));
            QByteArray bytes = xls.readAll();
            // The directory's first sector (header field at 0x30, 512-byte sectors after the 512-byte header);
            // its first entry is the root, its name's length at 64.
            const quint32 directory = qFromLittleEndian<quint32>(bytes.constData() + 0x30);
            // Sector numbers start after the header. For sector 1 this gives 512 + 512 + 64 =
            // 1088.
            const qsizetype nameLength = 512 + qsizetype(directory) * 512 + 64;
            // The length is a 16-bit number, lowest byte first. 66 is the next even length above
            // the limit, 65535 the largest that fits into the field.
            qToLittleEndian<quint16>(name == "name66.xls" ? 66 : 65535, bytes.data() + nameLength);
            lbtest::writeBytes(file, bytes);
        } else if (name == "stray.csv") {
            lbtest::writeBytes(file, "a,b\nc\"d,e\n");
        } else if (name == "after.csv") {
            lbtest::writeBytes(file, "\"ab\"c,d\n");
        } else if (name == "open.csv") {
            lbtest::writeBytes(file, "a,b\n\"c,d\ne,f\n");
        }
        lb::Outcome<std::unique_ptr<lb::workbook::Workbook>> opened = lb::workbook::openWorkbook(file);
        // Where opening has to fail, there is no workbook to ask for a sheet, so the test ends
        // here.
        if (kind == 0) {
            QVERIFY(!opened.ok());
            QCOMPARE(opened.problem().message, expected);
            // Besides the learner's message a problem carries a technical detail, which must not
            // be empty.
            QVERIFY(!opened.problem().detail.isEmpty());
            return;
        }
        // The workbook has to open in these cases; a failure already here would mean that the
        // fault was found at another step than the row describes.
        QVERIFY2(opened.ok(), qPrintable(opened.problem().describe()));
        lb::Outcome<Sheet> sheet = (*opened)->sheet(0);
        QVERIFY(!sheet.ok());
        QCOMPARE(sheet.problem().message, expected);
    }

    // The reader follows the content, not the name.
    void contentDecides() {
        // Both are zip files under a wrong extension. The first looks like the old binary format,
        // the second like the other zip format, so neither the name nor the zip header alone can
        // tell them apart.
        const QString renamed = path("really-xlsx.xls");
        QVERIFY(QFile::copy(lbtest::fixturePath("lingobird-import-sample.xlsx"), renamed));
        std::unique_ptr<lb::workbook::Workbook> workbook = openOrFail(renamed);
        QVERIFY(workbook);
        QCOMPARE(workbook->format(), Format::Xlsx);
        QCOMPARE(sheetOrFail(*workbook, 0).cell(1, 0), QStringLiteral("行く"));
        const QString odsNamedXlsx = path("really-ods.xlsx");
        QVERIFY(QFile::copy(lbtest::fixturePath("lingobird-import-sample.ods"), odsNamedXlsx));
        // The first workbook is released by this assignment.
        workbook = openOrFail(odsNamedXlsx);
        QVERIFY(workbook);
        QCOMPARE(workbook->format(), Format::Ods);
    }

    void numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        // The sign of a negative zero is dropped.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("half") << 2.5 << "2.5";
        QTest::newRow("small") << -0.125 << "-0.125";
        // The sum is stored as 0.30000000000000004. The text has fewer digits than the double
        // holds, so the rounding error disappears.
        QTest::newRow("sum with rounding error") << 0.1 + 0.2 << "0.3";
        // A whole number of this length is written out in full; 1e20 below gets an exponent.
        QTest::newRow("twelve digits") << 123456789012.0 << "123456789012";
        QTest::newRow("large") << 1e20 << "1e+20";
        QTest::newRow("tiny") << 1.5e-7 << "1.5e-07";
    }
    void numbers() {
        QFETCH(double, value);
        QTEST(lb::workbook::numberText(value), "text");
    }

    // A serial is a count of days, with the time of day as its fraction. The kind says which part
    // is to be shown, and the epoch where the count begins.
    void serialDays_data() {
        using K = lb::workbook::NumberKind;
        QTest::addColumn<double>("serial");
        QTest::addColumn<K>("kind");
        QTest::addColumn<bool>("epoch1904");
        QTest::addColumn<QString>("text");
        QTest::newRow("a date") << 46358.0 << K::Date << false << "2026-12-02";
        QTest::newRow("day 1") << 1.0 << K::Date << false << "1900-01-01";
        QTest::newRow("before the day that never was") << 59.0 << K::Date << false << "1900-02-28";
        // Spreadsheets count a 29 February 1900, although 1900 was not a leap year. Day 60 is
        // shown as that date, and from day 61 on the numbers agree with the calendar again.
        QTest::newRow("the day that never was") << 60.0 << K::Date << false << "1900-02-29";
        QTest::newRow("after it") << 61.0 << K::Date << false << "1900-03-01";
        QTest::newRow("date and time") << 46358.5 << K::DateTime << false << "2026-12-02 12:00";
        // At midnight the time is left out, so a cell with a date-and-time format can still show a
        // plain date.
        QTest::newRow("date and time at midnight") << 46358.0 << K::DateTime << false << "2026-12-02";
        // The fraction is about 9 microseconds short of a full day. Rounding has to carry into the
        // date; otherwise the result would be a time of 24:00 or the wrong day.
        QTest::newRow("rounds up to midnight") << 46358.9999999999 << K::DateTime << false << "2026-12-03";
        // Five seconds are 5 / 86400 of a day. Seconds appear only when there are some; 0.75 below
        // gives "18:00".
        QTest::newRow("seconds") << 0.5 + 5.0 / 86400 << K::Time << false << "12:00:05";
        QTest::newRow("a time") << 0.75 << K::Time << false << "18:00";
        QTest::newRow("1904") << 0.0 << K::Date << true << "1904-01-01";
        // As a plain number the same value is not turned into a date.
        QTest::newRow("a number") << 46358.5 << K::Number << false << "46358.5";
        // There is no date before the start of the count, so the number is shown, even with a date
        // format.
        QTest::newRow("negative is a number") << -1.0 << K::Date << false << "-1";
    }
    void serialDays() {
        QFETCH(double, serial);
        QFETCH(lb::workbook::NumberKind, kind);
        QFETCH(bool, epoch1904);
        QTEST(lb::workbook::serialText(serial, kind, epoch1904), "text");
    }

    // The letters y, m, d, h and s decide the kind, but only where they are format codes. Several
    // rows hide such letters in text that has to be passed over.
    void formatCodes_data() {
        using K = lb::workbook::NumberKind;
        QTest::addColumn<QString>("code");
        QTest::addColumn<K>("kind");
        QTest::newRow("General") << "General" << K::Number;
        QTest::newRow("decimals") << "0.00" << K::Number;
        QTest::newRow("scientific") << "0.00E+00" << K::Number;
        // The d and y stand inside quotes and are text; in the next row a backslash does the same
        // for a single letter.
        QTest::newRow("quoted day") << "\"day \"0" << K::Number;
        QTest::newRow("escaped d") << "\\d0" << K::Number;
        // The name of the colour contains a d, but it stands in brackets.
        QTest::newRow("colour") << "[Red]0.00" << K::Number;
        QTest::newRow("date") << "yyyy-mm-dd" << K::Date;
        QTest::newRow("Chinese date") << "[$-804]yyyy\"年\"m\"月\"d\"日\"" << K::Date;
        // m is the month beside the day and the minutes beside the hour, so one code holds both.
        QTest::newRow("date and time") << "m/d/yy h:mm" << K::DateTime;
        QTest::newRow("time") << "h:mm:ss AM/PM" << K::Time;
        // There is no hour here. Next to the seconds, mm still means minutes and not a month, so
        // this is a time.
        QTest::newRow("minutes and seconds") << "mm:ss" << K::Time;
        // Brackets around an hour mean elapsed time. They must not be skipped like those around a
        // colour or a locale.
        QTest::newRow("elapsed hours") << "[h]:mm" << K::Time;
        // A code may have sections divided by semicolons. The year stands in the second and does
        // not count.
        QTest::newRow("only the first section counts") << "0;yyyy" << K::Number;
    }
    void formatCodes() {
        QFETCH(QString, code);
        QTEST(lb::workbook::kindOfFormatCode(code), "kind");
    }

    // The dialogs read a sheet on a worker; only the last load asked for is reported.
    void loadingOnAWorker() {
        // One loader serves the whole test, so each load also has to replace what the one before
        // it left behind.
        lb::workbook::SheetLoader loader;
        QSignalSpy loaded(&loader, &lb::workbook::SheetLoader::loaded);
        loader.load(lbtest::fixturePath("lingobird-import-sample.xlsx"), 1);
        // The event loop has not run since load(), so the result cannot have been delivered yet.
        QVERIFY(loader.isLoading());
        QVERIFY(loaded.wait(60000));
        QVERIFY(loader.result().ok);
        QCOMPARE(loader.result().sheetNames, QStringList({"单词", "句子", "空表"}));
        QCOMPARE(loader.result().sheetIndex, 1);
        QCOMPARE(loader.result().sheet.rowCount(), 32);

        const QString cut = path("loader-cut.xlsx");
        lbtest::writeBytes(cut, "PK\x03\x04" + QByteArray(100, '\x02'));
        // The count must start at zero for the check below that three requests bring one signal.
        loaded.clear();
        // The three requests follow each other without the event loop running. The first two are
        // overtaken, and their results must not be reported even if the worker has finished them.
        loader.load(lbtest::fixturePath("lingobird-import-sample.xlsx"), 0);
        loader.load(lbtest::fixturePath("lingobird-import-sample.ods"), 2);
        loader.load(cut, 0);
        QVERIFY(loaded.wait(60000));
        QVERIFY(!loader.isLoading());
        QCOMPARE(loaded.count(), 1);
        QVERIFY(!loader.result().ok);
        QCOMPARE(loader.result().problem.message, msg::damaged(cut));
        // The names from the successful load above must be gone; a failed load leaves nothing of
        // the earlier workbook.
        QVERIFY(loader.result().sheetNames.isEmpty());

        // The open workbook is read again when its file changed.
        const QString csv = path("loader.csv");
        lbtest::writeBytes(csv, "a,b\n");
        loader.load(csv, 0);
        QVERIFY(loaded.wait(60000));
        QCOMPARE(loader.result().sheet.row(0), QStringList({"a", "b"}));
        // The same path is loaded with another content. A workbook kept open from the load before
        // would still give a and b.
        lbtest::writeBytes(csv, "c,d,e\n");
        loader.load(csv, 0);
        QVERIFY(loaded.wait(60000));
        QCOMPARE(loader.result().sheet.row(0), QStringList({"c", "d", "e"}));
    }

    void stagingNames() {
        // The columns are named A1, A2, A3: a fixed letter and a number counted from 1, not the
        // letters of a spreadsheet.
        QCOMPARE(lb::workbook::stagingColumnNames(3), QStringList({"A1", "A2", "A3"}));
        // The way back gives an index counted from 0 and accepts a small letter: a12 is column 11.
        QCOMPARE(lb::workbook::stagingColumnIndex(u"a12"), 11);
        // The numbers begin at 1, so A0 names nothing; -1 stands for no column.
        QCOMPARE(lb::workbook::stagingColumnIndex(u"A0"), -1);
        QCOMPARE(lb::workbook::stagingColumnIndex(u"B1"), -1);
        // Many number parsers accept a sign, so "+1" has to be refused expressly.
        QCOMPARE(lb::workbook::stagingColumnIndex(u"A+1"), -1);
        // The first row is taken for the header and not counted: 41 rows are 40 records. An empty
        // sheet gives 0 and not -1.
        QCOMPARE(lb::workbook::recordCountFooter(41), QStringLiteral("记录数:40"));
        QCOMPARE(lb::workbook::recordCountFooter(0), QStringLiteral("记录数:0"));

        std::unique_ptr<lb::workbook::Workbook> workbook =
            openOrFail(lbtest::fixturePath("lingobird-import-sample.xlsx"));
        QVERIFY(workbook);
        lb::workbook::SheetModel model;
        model.setSheet(sheetOrFail(*workbook, 1));
        // The model shows the header as an ordinary row: 32 rows for 31 sentences.
        QCOMPARE(model.rowCount(), 32);
        QCOMPARE(model.columnCount(), 2);
        // The headings of the columns are the same names that stagingColumnNames() gives, so the
        // table and a mapping speak of the same columns.
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("A2"));
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("对不起。"));
        model.clear();
        // Without a sheet the model has no columns either, so nothing of the old table stays
        // visible.
        QCOMPARE(model.columnCount(), 0);
    }
};

// The model is read without a view, so a core application is enough here too.
QTEST_GUILESS_MAIN(WorkbookReadersTest)
#include "test_workbook_readers.moc"
