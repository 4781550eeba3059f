// The XML of an .xlsx's large parts (the sheets and the shared strings), read by XmlScanner: what the reader
// must get right in the cells, every kind of malformed part (a clear failure, never a crash or a wrong
// cell), and the scanner itself on documents in other encodings and with the rarer markup.
#include "WorkbookFixture.h"

#include "workbook/Workbook.h"
#include "workbook/XmlScanner.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using lb::workbook::Sheet;
using lb::workbook::XmlScanner;
namespace msg = lb::workbook::messages;

namespace {

// The tokens of a document in short: <name a=…> for a start (with its attribute "a" when it has one),
// </name>, 'text', and "error line N: …" where it stops.
QString tokens(const QByteArray& document) {
    // The loop below has two ways out, EndDocument and Invalid. Tokens read before a fault stay in
    // the result, so an expected string pins down both what was delivered and where the scanner
    // stopped.
    XmlScanner xml(document);
    QStringList out;
    for (;;) {
        switch (xml.next()) {
        case XmlScanner::StartElement: {
            // A missing attribute and an empty one both come back empty here, so neither shows in
            // the output; a case that must tell them apart cannot use this helper.
            const QByteArray a = xml.attribute("a");
            out << u'<' + QString::fromUtf8(xml.name()) +
                       (a.isEmpty() ? QString() : QStringLiteral(" a=") + QString::fromUtf8(a)) + u'>';
            break;
        }
        // A self-closing element must arrive as a start and an end: <b/> prints as "<b> </b>", the
        // same as an empty pair of tags.
        case XmlScanner::EndElement:
            out << QStringLiteral("</") + QString::fromUtf8(xml.name()) + u'>';
            break;
        case XmlScanner::Text: {
            // appendText adds to the buffer it is given, so each token gets a fresh one; a shared
            // buffer would repeat earlier text inside later quotes.
            QByteArray text;
            xml.appendText(text);
            out << u'\'' + QString::fromUtf8(text) + u'\'';
            break;
        }
        case XmlScanner::EndDocument:
            return out.join(u' ');
        case XmlScanner::Invalid:
            // The scanner's own message begins with "line N: ", which is why nothing but "error "
            // is put before it.
            out << QStringLiteral("error ") + xml.errorString();
            return out.join(u' ');
        }
    }
}

} // namespace

// Qt Test runs each slot once for every row its _data twin adds. The first two pairs write a real
// .xlsx and read it back through openWorkbook; the last hands bytes straight to the scanner.
class XlsxScanTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The rows of one test reuse one file name. That works because the opened workbook is a local
    // of the slot, gone before the next row writes the file again.
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

private Q_SLOTS:
    // Each case: the shared-string items, the inside of <sheetData>, the sheet's first row as it reads.
    void cells_data() {
        // The column names and types here must match the QFETCH lines in cells(), which look them
        // up by name while the test runs.
        QTest::addColumn<QList<QByteArray>>("shared");
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QStringList>("row");
        // The return type is spelled out so that the caller gets a finished QByteArray, even in a
        // build where + on byte arrays yields an expression still pointing at temporaries.
        const auto inlineCell = [](const QByteArray& ref, const QByteArray& inside) -> QByteArray {
            return "<c r=\"" + ref + "\" t=\"inlineStr\"><is>" + inside + "</is></c>";
        };
        // With t="s" the <v> holds an index into the shared strings, so 0 picks the single item
        // given here.
        QTest::newRow("entities") << QList<QByteArray>{"<si><t>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;</t></si>"}
                                  << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")
                                  << QStringList{"a & b <c> \"d\" 'e'"};
        // Hexadecimal and decimal forms are mixed: 29356 is 0x72AC, 犬. U+1F431 does not fit in 16
        // bits, so it must become a surrogate pair in the QString.
        QTest::newRow("numeric references")
            << QList<QByteArray>{"<si><t>&#x732B;&#29356;&#x1F431;&#65;</t></si>"}
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>") << QStringList{"猫犬🐱A"};
        // The runs join with their spaces kept: "日本" and " 語 " give "日本 語 ". The reading also sits
        // in a <t>, but under <rPh>, so collecting every <t> would wrongly add にほん.
        QTest::newRow("rich-text runs, furigana left out")
            << QList<QByteArray>{"<si><r><rPr><b/></rPr><t>日本</t></r><r><t xml:space=\"preserve\"> 語 </t></r>"
                                 "<rPh sb=\"0\" eb=\"2\"><t>にほん</t></rPh><phoneticPr fontId=\"1\"/></si>"}
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>") << QStringList{"日本 語 "};
        // C1 has an empty <t/> and must still take its column, or "d" would move from the fourth
        // place to the third.
        QTest::newRow("inline strings")
            << QList<QByteArray>{}
            << QByteArray("<row r=\"1\">" + inlineCell("A1", "<t>x &amp; y</t>") +
                          inlineCell("B1", "<r><t>a</t></r><r><rPr><i/></rPr><t>b</t></r><rPh><t>ふ</t></rPh>") +
                          inlineCell("C1", "<t/>") + inlineCell("D1", "<t>d</t>") + "</row>")
            << QStringList{"x & y", "ab", "", "d"};
        // The type decides the reading: "1" with t="b" gives True, while TRUE with t="str" stays
        // as written. The formula in G1 must not leak into its value, and H1, untyped but no
        // number, keeps its text.
        QTest::newRow("booleans, numbers, errors")
            << QList<QByteArray>{}
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v> 0 </v></c>"
                          "<c r=\"C1\"><v>1.0</v></c><c r=\"D1\" t=\"n\"><v>-3E-2</v></c><c r=\"E1\"><v>2.50</v></c>"
                          "<c r=\"F1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"G1\" t=\"str\"><f>1&lt;2</f><v>TRUE</v></c>"
                          "<c r=\"H1\"><v>abc</v></c></row>")
            << QStringList{"True", "False", "1", "-0.03", "2.5", "#DIV/0!", "TRUE", "abc"};
        // s="1" picks the second format in cells(), number format 14, a date, so day 46358 reads
        // as 2026-12-02. The same number under s="0" stays a number, and t="d" carries its date as
        // text without any style.
        QTest::newRow("dates") << QList<QByteArray>{}
                               << QByteArray("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>46358</v></c>"
                                             "<c r=\"B1\" t=\"d\"><v>2026-12-02T10:30:00</v></c>"
                                             "<c r=\"C1\" s=\"0\"><v>46358</v></c></row>")
                               << QStringList{"2026-12-02", "2026-12-02 10:30", "46358"};
        // B1 and C1 are shared-string cells with no index. Taking the missing index as 0 would
        // show "s" in them, the item that F1 rightly gets.
        QTest::newRow("empty and self-closing cells")
            << QList<QByteArray>{"<si><t>s</t></si>"}
            << QByteArray("<row r=\"1\"><c r=\"A1\"/><c r=\"B1\" t=\"s\"/><c r=\"C1\" t=\"s\"><v/></c>"
                          "<c r=\"D1\" t=\"b\"></c><c r=\"E1\"><v></v></c><c r=\"F1\" t=\"s\"><v>0</v></c></row>"
                          "<row r=\"2\"/>")
            << QStringList{"", "", "", "", "", "s"};
        // B1 leaves column A empty and E1 leaves C and D empty. The cell without a reference
        // follows E and lands in F; the lower-case h1 counts as H, leaving G empty.
        QTest::newRow("references skip columns, cells without one follow")
            << QList<QByteArray>{}
            << QByteArray("<row r=\"1\"><c r=\"B1\"><v>2</v></c><c r=\"E1\"><v>5</v></c><c><v>6</v></c>"
                          "<c r=\"h1\"><v>8</v></c></row>")
            << QStringList{"", "2", "", "", "5", "6", "", "8"};
        // Inside CDATA "&amp;" is five plain characters, not a reference. The comment and the
        // instruction add nothing, and the text on both sides of them still forms one string.
        QTest::newRow("CDATA, comments, instructions")
            << QList<QByteArray>{"<si><t>a<![CDATA[<b>&amp;</b>]]><!-- not text -->c<?pi x?></t></si>"}
            << QByteArray("<!-- row 1 --><row r=\"1\"><c r=\"A1\" t=\"s\"><v><![CDATA[0]]></v></c></row>")
            << QStringList{"a<b>&amp;</b>c"};
        // A raw \r\n or lone \r becomes \n, but &#13; is a reference and stays \r. _x0009_ is the
        // spreadsheet format's own escape, here a tab, undone after the XML is read.
        QTest::newRow("line ends and escaped characters")
            << QList<QByteArray>{"<si><t>a\r\nb\rc&#13;d_x0009_e</t></si>"}
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>") << QStringList{"a\nb\nc\rd\te"};
        // The type of B1 is written as &#115;, the letter s. Unless references in attributes are
        // resolved before the type is compared, the cell would not be looked up as a shared string
        // and "q" would be lost.
        QTest::newRow("prefixes, quotes and spaces in tags")
            << QList<QByteArray>{"<si><t>q</t></si>"}
            << QByteArray("<x:row xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" r = '1' >"
                          "<x:c r='A1' t = \"inlineStr\" ><x:is><x:t>p</x:t></x:is></x:c >"
                          "<x:c r=\"B1\" t=\"&#115;\"><x:v>0</x:v></x:c></x:row>")
            << QStringList{"p", "q"};
    }
    void cells() {
        QFETCH(QList<QByteArray>, shared);
        QFETCH(QByteArray, sheetData);
        QFETCH(QStringList, row);
        lbtest::Xlsx x;
        x.sharedItems = shared;
        // Cells refer to these two formats by position: s="0" is the general one, s="1" the date.
        x.styles = "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
        x.sheets = {{"s", sheetData}};
        const QString file = path("cells.xlsx");
        lbtest::writeXlsx(file, x);
        lb::Outcome<std::unique_ptr<lb::workbook::Workbook>> opened = lb::workbook::openWorkbook(file);
        QVERIFY2(opened.ok(), qPrintable(opened.problem().describe()));
        lb::Outcome<Sheet> sheet = (*opened)->sheet(0);
        QVERIFY2(sheet.ok(), qPrintable(sheet.problem().describe()));
        // mid() cuts the row to the expected length, so surplus cells would pass unseen here; the
        // column count on the next line catches them.
        QCOMPARE(sheet->row(0).mid(0, row.size()), row);
        QCOMPARE(sheet->columnCount(), int(row.size()));
    }

    // A malformed sheet or shared-strings part: the workbook is damaged, and the detail names the part, the
    // line and what is wrong.
    void malformedParts_data() {
        QTest::addColumn<QByteArray>("sharedItem");
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QString>("detail");
        // A sound item and a sound cell: each case breaks one of the two parts and takes the other
        // from here, so the detail can come from one place alone.
        const QByteArray item = "<si><t>ok</t></si>";
        const QByteArray cell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
        // The fault shows when the sheet's closing </sheetData> arrives, and the message names the
        // innermost open element, <v>, not <c> or <row>.
        QTest::newRow("cell not closed") << item << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1")
                                         << "sheet1.xml line 1: </sheetData> where <v> is to be closed";
        QTest::newRow("end tag of another element")
            << item << QByteArray("<row r=\"1\">\n<c r=\"A1\"><v>1</v></row>")
            << "sheet1.xml line 2: </row> where <c> is to be closed";
        QTest::newRow("unknown entity") << item << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&nbsp;</v></c></row>")
                                        << "\"&nbsp;\" stands for nothing XML knows";
        QTest::newRow("reference to character 0") << item << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&#0;</v></c></row>")
                                                  << "\"&#0;\" stands for nothing";
        // U+D800 to U+DFFF are halves of UTF-16 pairs and not characters by themselves; the next
        // case goes one past the last code point, U+10FFFF.
        QTest::newRow("reference to a surrogate") << item << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&#xD800;</v></c></row>")
                                                  << "\"&#xD800;\" stands for nothing";
        QTest::newRow("reference beyond Unicode") << item << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&#x110000;</v></c></row>")
                                                  << "stands for nothing";
        QTest::newRow("bare ampersand") << item << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a & b</v></c></row>")
                                        << "'&' that starts no reference";
        QTest::newRow("attribute without quotes") << item << QByteArray("<row r=1></row>") << "without quotes";
        QTest::newRow("attribute twice") << item << QByteArray("<row r=\"1\" r=\"2\"></row>")
                                         << "the attribute r twice";
        QTest::newRow("tag not closed") << item << QByteArray("<row r=\"1\"") << "not closed";
        QTest::newRow("not UTF-8") << item << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>\xFF</v></c></row>")
                                   << "not UTF-8";
        QTest::newRow("control character") << item << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>\x01</v></c></row>")
                                           << "control character (1)";
        QTest::newRow("shared item cut off") << QByteArray("<si><t>a</si>") << cell
                                             << "sharedStrings.xml line 1: </si> where <t> is to be closed";
        // The item closes <sst> early and opens another after the x, so the stray text lies
        // outside the document's element.
        QTest::newRow("text after the shared strings")
            << QByteArray("<si><t>a</t></si></sst>x<sst>") << cell << "sharedStrings.xml line 1: text outside the document's element";
    }
    void malformedParts() {
        QFETCH(QByteArray, sharedItem);
        QFETCH(QByteArray, sheetData);
        QFETCH(QString, detail);
        lbtest::Xlsx x;
        x.sharedItems = {sharedItem};
        x.sheets = {{"s", sheetData}};
        const QString file = path("bad.xlsx");
        lbtest::writeXlsx(file, x);
        lb::Outcome<std::unique_ptr<lb::workbook::Workbook>> opened = lb::workbook::openWorkbook(file);
        lb::Problem problem;
        // A damaged part may be noticed on opening or only when the sheet is read. Either is
        // accepted, as long as one of them fails.
        if (!opened) {
            problem = opened.problem();
        } else {
            lb::Outcome<Sheet> sheet = (*opened)->sheet(0);
            QVERIFY(!sheet.ok());
            problem = sheet.problem();
        }
        // The message must match exactly, file path included, while the detail need only contain
        // the given words, so a row can leave out the part name or line.
        QCOMPARE(problem.message, msg::damaged(file));
        QVERIFY2(problem.detail.contains(detail), qPrintable(problem.detail));
    }

    // The scanner on its own: encodings, markup the parts seldom hold, and the faults it stops at.
    void scanner_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expected");
        QTest::newRow("elements, text, self-closing")
            << QByteArray("<?xml version=\"1.0\"?>\n<a>x<b/>y</a>\n") << "<a> 'x' <b> </b> 'y' </a>";
        QTest::newRow("prefixes dropped from names")
            << QByteArray("<x:a xmlns:x='u'><x:b a='1'/></x:a>") << "<a> <b a=1> </b> </a>";
        // White space written as a reference survives, so &#x9; stays a tab and &#10; a line feed.
        // Typed directly, a tab becomes a space, and \r\n becomes one space, not two.
        QTest::newRow("attribute value: references, white space")
            << QByteArray("<a a=\"&lt;1&#x9;2&#10;3\t4\r\n5\"/>") << "<a a=<1\t2\n3 4 5> </a>";
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><a>猫</a>") << "<a> '猫' </a>";
        // The encoder writes the byte-order mark with its first output and keeps state, so a
        // further UTF-16 case needs an encoder of its own.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16 with a byte-order mark")
            << QByteArray(utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>猫</a>")))
            << "<a> '猫' </a>";
        // The byte E9 is é in ISO-8859-1 but broken UTF-8 in this place, so the case passes only
        // if the declaration is obeyed.
        QTest::newRow("declared ISO-8859-1")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>") << "<a> 'café' </a>";
        QTest::newRow("encoding not known")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?><a/>")
            << "error line 1: the document's encoding is not known";
        // The scanner stops at the declaration itself: no <a> comes out, and &e; is never looked
        // up.
        QTest::newRow("document type declaration")
            << QByteArray("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>")
            << "error line 1: a document type declaration, which a workbook does not have";
        QTest::newRow("empty document") << QByteArray("") << "error line 1: the document has no element";
        QTest::newRow("two document elements") << QByteArray("<a/><b/>") << "<a> </a> error line 1: a second document element";
        QTest::newRow("text outside") << QByteArray("<a/>\nx") << "<a> </a> error line 2: text outside the document's element";
        QTest::newRow("comment not closed") << QByteArray("<a><!-- x</a>") << "<a> error line 1: a comment that is not closed";
        QTest::newRow("CDATA not closed") << QByteArray("<a><![CDATA[x</a>")
                                          << "<a> error line 1: a CDATA section that is not closed";
        // No <a> precedes the error, because a start tag is reported once its attributes have been
        // read; in the two cases above, the fault comes after a complete tag.
        QTest::newRow("'<' in an attribute") << QByteArray("<a a=\"<\"/>") << "error line 1: '<' in an attribute value";
        QTest::newRow("'<' alone") << QByteArray("<a>< b</a>") << "<a> error line 1: '<' that starts no element";
        QTest::newRow("end tag of nothing") << QByteArray("\n\n</a>") << "error line 3: </a> closes nothing";
        // The text before the cut is still delivered, then the error names the innermost open
        // element and the line where the document ends.
        QTest::newRow("document cut off") << QByteArray("<a>\n<b>x")
                                          << "<a> '\n' <b> 'x' error line 2: the document ends inside <b>";
        // C0 AF is a two-byte spelling of "/", which UTF-8 forbids. The error stands alone,
        // without <a>, so bad bytes are found before the first token is given out.
        QTest::newRow("overlong UTF-8") << QByteArray("<a>\xC0\xAF</a>")
                                        << "error line 1: bytes that are not UTF-8 or not a character XML allows";
        // E7 8C are the first two of the three bytes of 猫, so the check must not read past the end
        // of the document.
        QTest::newRow("UTF-8 cut short") << QByteArray("<a>\xE7\x8C")
                                         << "error line 1: bytes that are not UTF-8 or not a character XML allows";
    }
    void scanner() {
        QFETCH(QByteArray, document);
        QTEST(tokens(document), "expected");
    }
};

// The test needs no window system, so it runs with a plain core application. The .moc include
// below must stay, since the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(XlsxScanTest)
#include "test_workbook_xlsxscan.moc"
