// .xlsx (Office Open XML) workbooks: a zip package of XML parts. The small parts (relationships, workbook,
// styles) are read with QXmlStreamReader, the large ones (shared strings, sheets) with XmlScanner.
#include "workbook/CellText.h"
#include "workbook/Workbook.h"
#include "workbook/XmlScanner.h"
#include "workbook/ZipPackage.h"

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <vector>

namespace lb::workbook {

namespace {

using Opened = Outcome<std::unique_ptr<Workbook>>;

// One link from a part of the package to another; readRelationships() keys these by the Id that
// the source part uses to refer to them.
struct Relationship {
    QString type;   // the last part of the type URI: "worksheet", "sharedStrings", ...
    QString target; // the part name, resolved
};

// "xl/workbook.xml" gives "xl"; a part at the package's root gives an empty string.
QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", the place where a package keeps the links
// of that part.
QString relationshipsPartOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return (slash < 0 ? QString() : part.left(slash + 1)) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

// The reader reads from a device: Qt's XML reader is markedly quicker on a device than on a byte array.
struct XmlReader {
    // The buffer points at the caller's bytes without copying them, so they must outlive the
    // reader. It is declared before xml because members are destroyed in reverse order, and xml
    // reads from it.
    explicit XmlReader(QByteArray& bytes) : buffer(&bytes) {
        buffer.open(QIODevice::ReadOnly);
        xml.setDevice(&buffer);
    }
    QBuffer buffer;
    QXmlStreamReader xml;
};

QString xmlProblem(const QString& part, const QXmlStreamReader& xml) {
    return QStringLiteral("%1 line %2: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString());
}

// "_x000D_" and the like: characters XML cannot carry, as the format escapes them.
QString unescaped(QString text) {
    if (!text.contains(QLatin1String("_x"))) {
        return text;
    }
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    // Copies the stretch before each match, then the character it stands for: "a_x000D_b" becomes
    // "a", a carriage return and "b". What follows the last match is added after the loop.
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        // Four hex digits make one UTF-16 unit, so a character beyond the first 65536 comes from
        // two escapes in a row.
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The text of a string item (<si> or <is>) with its rich-text runs joined; the phonetic runs (<rPh>, the
// furigana a Japanese spreadsheet keeps beside kanji) are not part of the text. The scanner is on the
// item's start; false when the part is not well-formed.
bool readStringItem(XmlScanner& xml, QString& text) {
    // The runs are joined as bytes and decoded once at the end, so a character whose bytes arrive
    // in two pieces is not broken.
    QByteArray utf8;
    int depth = 1;
    int inText = 0; // depth of the <t> being read, 0 outside one
    while (depth > 0) {
        switch (xml.next()) {
        case XmlScanner::StartElement:
            // skipElement() also takes the end tag, so depth must not be raised for a skipped
            // element.
            if (inText == 0 && (xml.name() == "rPh" || xml.name() == "phoneticPr")) {
                if (!xml.skipElement()) {
                    return false;
                }
                break;
            }
            ++depth;
            // In <si><r><t>, <t> is entered at depth 3, so inText is 3 until the end tag met at
            // that depth. Blanks between the other tags are therefore left out.
            if (inText == 0 && xml.name() == "t") {
                inText = depth;
            }
            break;
        case XmlScanner::EndElement:
            if (depth == inText) {
                inText = 0;
            }
            --depth;
            break;
        case XmlScanner::Text:
            if (inText != 0) {
                xml.appendText(utf8);
            }
            break;
        case XmlScanner::EndDocument:
        case XmlScanner::Invalid:
            return false;
        }
    }
    text = unescaped(QString::fromUtf8(utf8));
    return true;
}

// Reads a relationships part into a table by Id. Targets are resolved against sourceFolder, the
// folder of the part the links belong to and not that of the relationships part itself.
Outcome<QHash<QString, Relationship>> readRelationships(const ZipPackage& zip, const QString& relsPart,
                                                        const QString& sourceFolder) {
    Outcome<QByteArray> bytes = zip.read(relsPart);
    if (!bytes) {
        return bytes.problem();
    }
    QHash<QString, Relationship> rels;
    XmlReader reader(*bytes);
    QXmlStreamReader& xml = reader.xml;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
            const QXmlStreamAttributes a = xml.attributes();
            // External targets lie outside the package, so they are no parts to read and get no
            // entry.
            if (a.value(QLatin1StringView("TargetMode")) != u"External") {
                const QString type = a.value(QLatin1StringView("Type")).toString();
                rels.insert(a.value(QLatin1StringView("Id")).toString(),
                            {type.mid(type.lastIndexOf(u'/') + 1),
                             resolvePartName(sourceFolder, a.value(QLatin1StringView("Target")).toString())});
            }
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        return Outcome<QHash<QString, Relationship>>::failure(messages::damaged(zip.path()),
                                                              xmlProblem(relsPart, xml));
    }
    return rels;
}

// Cell reference "AB12" -> (row 11, column 27); false when it is not one.
bool parseReference(QByteArrayView ref, int& row, int& column) {
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        // Letters are digits of base 26 that run from 1 to 26, with case folded by the mask. "AB"
        // gives 1, then 1 * 26 + 2 = 28, which is column 27 counted from 0. The limit is tested at
        // each letter, so a long run of letters cannot overflow.
        col = col * 26 + ((ref[i] & ~0x20) - 'A' + 1);
        if (col > SheetBuilder::kMaxColumns) {
            return false;
        }
        ++i;
    }
    bool ok = false;
    const int r = ref.sliced(i).toInt(&ok);
    // Refuses a reference without letters, without a number or with row 0. The outputs are written
    // only after this, so a failed call leaves them as they were.
    if (i == 0 || !ok || r < 1) {
        return false;
    }
    row = r - 1;
    column = int(col) - 1;
    return true;
}

// load() runs once, before the workbook is handed out, and gathers what the sheets share: names,
// parts, cell formats and strings. sheet() then reads a sheet's own part from the package at each
// call and changes none of these members.
class XlsxWorkbook : public Workbook {
public:
    XlsxWorkbook(const QString& path, std::shared_ptr<ZipPackage> zip)
        : Workbook(Format::Xlsx, path), m_zip(std::move(zip)) {}

    Outcome<> load();
    Outcome<Sheet> sheet(int index) const override;

private:
    Outcome<> readWorkbookPart(const QString& part);
    Outcome<> readStyles(const QString& part);
    Outcome<> readSharedStrings(const QString& part);
    Problem damaged(const QString& detail) const { return {messages::damaged(m_path), detail}; }

    std::shared_ptr<ZipPackage> m_zip;
    // Runs parallel to m_sheetNames: both grow together, so one index serves for the name and the
    // part.
    QStringList m_sheetParts;
    // Whether the workbook counts its dates from 1904; sheet() hands it to serialText() with each
    // number.
    bool m_date1904 = false;
    // Tells a workbook without the part from one whose table is merely empty, for the detail
    // sheet() reports.
    bool m_hasSharedStrings = false;
    std::vector<QString> m_sharedStrings;
    std::vector<NumberKind> m_styleKinds; // by cell format index
};

Outcome<> XlsxWorkbook::load() {
    // The workbook part is named by the package's relationships; packages without them use the usual name.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (m_zip->contains(QStringLiteral("_rels/.rels"))) {
        // The empty folder means that targets are resolved from the package's root.
        Outcome<QHash<QString, Relationship>> root =
            readRelationships(*m_zip, QStringLiteral("_rels/.rels"), {});
        if (!root) {
            return root.problem();
        }
        for (const Relationship& r : *root) {
            if (r.type == u"officeDocument") {
                workbookPart = r.target;
            }
        }
    }
    return readWorkbookPart(workbookPart);
}

// The sheet list gives only names and link ids, so the entries are collected first and matched to
// parts once the relationships are read. Unlike the package's own relationships in load(), this
// part is required.
Outcome<> XlsxWorkbook::readWorkbookPart(const QString& part) {
    Outcome<QByteArray> bytes = m_zip->read(part);
    if (!bytes) {
        return bytes.problem();
    }
    struct SheetEntry {
        QString name;
        QString id;
    };
    std::vector<SheetEntry> entries;
    XmlReader reader(*bytes);
    QXmlStreamReader& xml = reader.xml;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"workbookPr") {
            const QStringView v = a.value(QLatin1StringView("date1904"));
            // A missing attribute gives an empty value and so false.
            m_date1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet") {
            QString id;
            for (const QXmlStreamAttribute& attribute : a) {
                // name() is the attribute's name without its prefix, so the "sheetId" beside it
                // does not match.
                if (attribute.name() == u"id") { // r:id, whatever the relationships namespace's prefix
                    id = attribute.value().toString();
                }
            }
            entries.push_back({a.value(QLatin1StringView("name")).toString(), id});
        }
    }
    if (xml.hasError()) {
        return damaged(xmlProblem(part, xml));
    }
    Outcome<QHash<QString, Relationship>> rels =
        readRelationships(*m_zip, relationshipsPartOf(part), folderOf(part));
    if (!rels) {
        return rels.problem();
    }
    QString stylesPart, sharedStringsPart;
    for (const Relationship& r : *rels) {
        if (r.type == u"styles") {
            stylesPart = r.target;
        } else if (r.type == u"sharedStrings") {
            sharedStringsPart = r.target;
        }
    }
    // Goes through the entries, not the hash, because a hash has no order and the sheets must keep
    // the workbook's.
    for (const SheetEntry& e : entries) {
        const auto rel = rels->constFind(e.id);
        // One sheet without a link fails the whole workbook. That includes a link to an external
        // target, which readRelationships() left out.
        if (rel == rels->constEnd()) {
            return damaged(QStringLiteral("sheet \"%1\" names no part").arg(e.name));
        }
        if (rel->type == u"worksheet") { // chart sheets and dialog sheets hold no cells
            m_sheetNames << e.name;
            m_sheetParts << rel->target;
        }
    }
    // Styles are optional. Without them m_styleKinds stays empty and sheet() treats each numeric
    // cell as a plain number.
    if (!stylesPart.isEmpty()) {
        if (Outcome<> styles = readStyles(stylesPart); !styles) {
            return styles;
        }
    }
    if (!sharedStringsPart.isEmpty()) {
        return readSharedStrings(sharedStringsPart);
    }
    return {};
}

// Works in one pass, which relies on the custom formats standing before the cell formats, as the
// file format orders them.
Outcome<> XlsxWorkbook::readStyles(const QString& part) {
    Outcome<QByteArray> bytes = m_zip->read(part);
    if (!bytes) {
        return bytes.problem();
    }
    QHash<int, NumberKind> custom;
    XmlReader reader(*bytes);
    QXmlStreamReader& xml = reader.xml;
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellFormats = false;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"numFmt") {
            custom.insert(a.value(QLatin1StringView("numFmtId")).toInt(),
                          kindOfFormatCode(a.value(QLatin1StringView("formatCode"))));
        } else if (xml.name() == u"cellXfs") {
            inCellFormats = true;
        } else if (inCellFormats && xml.name() == u"xf") {
            const int id = a.value(QLatin1StringView("numFmtId")).toInt();
            // A format the file defines goes before the built-in one of the same id.
            m_styleKinds.push_back(custom.contains(id) ? custom.value(id) : kindOfBuiltInFormat(id));
        }
    }
    if (xml.hasError()) {
        return damaged(xmlProblem(part, xml));
    }
    return {};
}

// Cells refer to strings by position, so each <si> adds one entry, even when its text is empty.
Outcome<> XlsxWorkbook::readSharedStrings(const QString& part) {
    Outcome<QByteArray> bytes = m_zip->read(part);
    if (!bytes) {
        return bytes.problem();
    }
    m_hasSharedStrings = true;
    XmlScanner xml(*bytes);
    for (XmlScanner::Token token = xml.next(); token != XmlScanner::EndDocument; token = xml.next()) {
        if (token == XmlScanner::Invalid) {
            break;
        }
        if (token != XmlScanner::StartElement) {
            continue;
        }
        if (xml.name() == "sst") {
            // The stated count is only a hint for reserving memory. It is held between 0 and
            // 1048576, so a wrong or huge number cannot ask for more; a longer table still grows
            // as it is read.
            m_sharedStrings.reserve(size_t(std::clamp(xml.attribute("uniqueCount").toInt(), 0, 1 << 20)));
        } else if (xml.name() == "si") {
            QString text;
            if (!readStringItem(xml, text)) {
                break;
            }
            m_sharedStrings.push_back(std::move(text));
        }
    }
    if (xml.hasError()) {
        return damaged(QStringLiteral("%1 %2").arg(part, xml.errorString()));
    }
    return {};
}

// Walks the part once, tracking the current row and column because both "r" attributes are
// optional. Each cell is collected whole, turned into text by its type and only then given to the
// builder; an error on the way drops the sheet.
Outcome<Sheet> XlsxWorkbook::sheet(int index) const {
    if (index < 0 || index >= m_sheetParts.size()) {
        return badSheet(index);
    }
    const QString& part = m_sheetParts[index];
    Outcome<QByteArray> bytes = m_zip->read(part);
    if (!bytes) {
        return bytes.problem();
    }
    SheetBuilder builder(m_sheetNames[index]);
    XmlScanner xml(*bytes);
    int row = -1;
    int column = -1;
    QByteArray value; // the cell's <v>, as UTF-8
    for (XmlScanner::Token token = xml.next(); token != XmlScanner::EndDocument; token = xml.next()) {
        if (token == XmlScanner::Invalid) {
            break;
        }
        if (token != XmlScanner::StartElement) {
            continue;
        }
        if (xml.name() == "row") {
            bool ok = false;
            const int number = xml.attribute("r").toInt(&ok);
            // A row without a usable number follows the one before it: after r="5" (index 4) comes
            // index 5. The starting value of -1 makes an unnumbered first row 0.
            row = ok && number >= 1 ? number - 1 : row + 1;
            // Set back so that a first cell without a reference lands in column 0.
            column = -1;
            continue;
        }
        if (xml.name() != "c") {
            continue;
        }
        const QByteArray ref = xml.attribute("r");
        if (ref.isEmpty()) {
            // Takes the place right of the previous cell: after "C3" (column 2) it is column 3.
            ++column;
        } else if (int r = 0, c = 0; parseReference(ref, r, c)) {
            // The cell's own reference overrides the row element's number, and cells without a
            // reference that follow continue from it.
            row = r;
            column = c;
        } else {
            return damaged(QStringLiteral("%1: bad cell reference \"%2\"").arg(part, QString::fromUtf8(ref)));
        }
        // Copied: the views point at the tag, which the next token replaces.
        const QByteArray type = xml.attribute("t");
        const QByteArrayView typeView = type;
        const int style = xml.attribute("s").toInt();
        // Without this, a cell that has no <v> would show the value of the cell before it.
        value.clear();
        QString inline_;
        bool hasInline = false;
        // The cell's children: <v> value, <is> inline string, <f> formula (its cached value is in <v>).
        bool wellFormed = true;
        // Each child is consumed here together with its end tag, by the loop for <v>,
        // readStringItem() or skipElement(). The next end tag seen at this level is therefore the
        // cell's own, which brings depth to 0.
        for (int depth = 1; wellFormed && depth > 0;) {
            switch (xml.next()) {
            case XmlScanner::StartElement:
                if (depth == 1 && xml.name() == "v") {
                    value.clear();
                    for (int inside = 1; wellFormed && inside > 0;) { // the text of <v>, whatever it holds
                        const XmlScanner::Token t = xml.next();
                        inside += t == XmlScanner::StartElement ? 1 : t == XmlScanner::EndElement ? -1 : 0;
                        if (t == XmlScanner::Text) {
                            xml.appendText(value);
                        }
                        wellFormed = t != XmlScanner::Invalid && t != XmlScanner::EndDocument;
                    }
                } else if (depth == 1 && xml.name() == "is") {
                    wellFormed = readStringItem(xml, inline_);
                    hasInline = true;
                } else {
                    wellFormed = xml.skipElement();
                }
                break;
            case XmlScanner::EndElement:
                --depth;
                break;
            case XmlScanner::Text:
                break;
            case XmlScanner::EndDocument:
            case XmlScanner::Invalid:
                wellFormed = false;
                break;
            }
        }
        // Leaves the loop over the whole part, not just this cell; hasError() below is asked for
        // the cause.
        if (!wellFormed) {
            break;
        }
        QString text;
        if (typeView == "s") {
            // A string cell without an index is passed over and never reaches the builder.
            if (value.isEmpty()) {
                continue;
            }
            if (!m_hasSharedStrings) {
                return damaged(
                    QStringLiteral("%1 uses shared strings, but the workbook has no shared-strings part")
                        .arg(part));
            }
            bool ok = false;
            const int i = value.toInt(&ok);
            // With 3 shared strings the valid indexes are 0 to 2; anything else, or text that is
            // no integer, is reported as damage instead of read out of bounds.
            if (!ok || i < 0 || size_t(i) >= m_sharedStrings.size()) {
                return damaged(QStringLiteral("%1: shared string %2 does not exist")
                                   .arg(part, QString::fromUtf8(value)));
            }
            text = m_sharedStrings[size_t(i)];
        } else if (typeView == "inlineStr" || hasInline) {
            text = inline_;
        } else if (typeView == "b") {
            if (value.isEmpty()) {
                continue;
            }
            const QByteArray v = value.trimmed();
            // A value other than "1" or "true", in either case, reads as false.
            text = booleanText(v == "1" || v.compare("true", Qt::CaseInsensitive) == 0);
        } else if (typeView == "str" || typeView == "e") {
            text = unescaped(QString::fromUtf8(value));
        } else if (typeView == "d") {
            text = isoDateText(QString::fromUtf8(value));
        } else if (!value.isEmpty()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            // A cell without an "s" attribute has style 0, the first cell format. An index outside
            // the table falls back to a plain number.
            const NumberKind kind = style >= 0 && size_t(style) < m_styleKinds.size()
                                        ? m_styleKinds[size_t(style)]
                                        : NumberKind::Number;
            // A value that does not parse as a number is shown as it stands, so nothing is lost.
            text = ok ? serialText(number, kind, m_date1904) : QString::fromUtf8(value);
        }
        if (!builder.set(row, column, text)) {
            return Problem{messages::tooLarge(m_path),
                           QStringLiteral("%1: cell beyond the largest sheet").arg(part)};
        }
    }
    if (xml.hasError()) {
        return damaged(QStringLiteral("%1 %2").arg(part, xml.errorString()));
    }
    return std::move(builder).finish();
}

} // namespace

// The package is shared with the workbook, which goes on reading sheets from it after this
// returns. A workbook whose load() fails is destroyed here, and the caller gets only the problem.
Opened openXlsx(const QString& path) {
    Outcome<std::shared_ptr<ZipPackage>> zip = ZipPackage::open(path);
    if (!zip) {
        return zip.problem();
    }
    auto workbook = std::make_unique<XlsxWorkbook>(path, *zip);
    if (Outcome<> loaded = workbook->load(); !loaded) {
        return loaded.problem();
    }
    return std::unique_ptr<Workbook>(std::move(workbook));
}

} // namespace lb::workbook
