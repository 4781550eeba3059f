// OpenDocument spreadsheets: .ods (a zip package, the sheets in content.xml) and .fods (the same XML as one
// file). The whole document is read when the workbook opens; its sheets are kept as text.
#include "workbook/CellText.h"
#include "workbook/Workbook.h"
#include "workbook/ZipPackage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <vector>

namespace lb::workbook {

namespace {

using Opened = Outcome<std::unique_ptr<Workbook>>;

// A repeated cell with content is written out; this many copies of one are more than any sheet holds.
constexpr qint64 kMaxRepeatedCells = 1 << 20;

int repeatCount(const QXmlStreamAttributes& a, QLatin1StringView name) {
    bool ok = false;
    const int n = a.value(name).toInt(&ok);
    return ok && n > 0 ? n : 1;
}

// The text inside a paragraph or a span, with its spaces, tabs and line breaks; ruby text (the reading
// written above a word), notes and annotations are not part of it.
void readInline(QXmlStreamReader& xml, QString& out) {
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            out += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            return;
        } else if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"s") {
                out += QString(repeatCount(xml.attributes(), QLatin1StringView("text:c")), u' ');
                xml.skipCurrentElement();
            } else if (name == u"tab") {
                out += u'\t';
                xml.skipCurrentElement();
            } else if (name == u"line-break") {
                out += u'\n';
                xml.skipCurrentElement();
            } else if (name == u"ruby-text" || name == u"note" || name == u"annotation" || name == u"frame" ||
                       name == u"bookmark" || name == u"bookmark-start" || name == u"bookmark-end" ||
                       name == u"soft-page-break") {
                xml.skipCurrentElement();
            } else {
                readInline(xml, out); // span, a, ruby, ruby-base, ...
            }
        }
    }
}

// The text a cell shows: its paragraphs joined by line breaks.
QString readCellParagraphs(QXmlStreamReader& xml) {
    QString text;
    bool first = true;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"p" || xml.name() == u"h") {
            if (!first) {
                text += u'\n';
            }
            first = false;
            readInline(xml, text);
        } else {
            xml.skipCurrentElement(); // annotations, drawings
        }
    }
    return text;
}

QString cellText(QXmlStreamReader& xml) {
    const QXmlStreamAttributes a = xml.attributes();
    const QString type = a.value(QLatin1StringView("office:value-type")).toString();
    const QString shown = readCellParagraphs(xml);
    if (type == u"float") {
        bool ok = false;
        const double value = a.value(QLatin1StringView("office:value")).toDouble(&ok);
        return ok ? numberText(value) : shown;
    }
    if (type == u"boolean") {
        const QStringView v = a.value(QLatin1StringView("office:boolean-value"));
        return booleanText(v == u"true" || v == u"1");
    }
    if (type == u"date") {
        return isoDateText(a.value(QLatin1StringView("office:date-value")).toString());
    }
    if (type == u"time") {
        return isoTimeText(a.value(QLatin1StringView("office:time-value")).toString());
    }
    if (type == u"string" && a.hasAttribute(QLatin1StringView("office:string-value"))) {
        return a.value(QLatin1StringView("office:string-value")).toString();
    }
    return shown; // strings, and percentages and amounts of money as the sheet shows them
}

class OdsWorkbook : public Workbook {
public:
    OdsWorkbook(Format format, const QString& path) : Workbook(format, path) {}

    Outcome<> parse(QByteArray content, const QString& part);
    Outcome<Sheet> sheet(int index) const override {
        if (index < 0 || size_t(index) >= m_sheets.size()) {
            return badSheet(index);
        }
        return m_sheets[size_t(index)];
    }

private:
    Outcome<> parseTable(QXmlStreamReader& xml, SheetBuilder& builder);
    std::vector<Sheet> m_sheets;
};

Outcome<> OdsWorkbook::parse(QByteArray content, const QString& part) {
    // Qt's XML reader is markedly quicker on a device than on a byte array.
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&buffer);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == u"table" && xml.namespaceUri().endsWith(u":table:1.0")) {
            const QString name = xml.attributes().value(QLatin1StringView("table:name")).toString();
            SheetBuilder builder(name);
            if (Outcome<> read = parseTable(xml, builder); !read) {
                return read;
            }
            m_sheetNames << name;
            m_sheets.push_back(std::move(builder).finish());
        }
    }
    if (xml.hasError()) {
        return Outcome<>::failure(
            messages::damaged(m_path),
            QStringLiteral("%1 line %2: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
    }
    return {};
}

// Reads one <table:table> to its end. Rows may sit in row groups and header rows; repeated rows and cells
// count as many rows and cells, and empty ones are only counted.
Outcome<> OdsWorkbook::parseTable(QXmlStreamReader& xml, SheetBuilder& builder) {
    qint64 row = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringView name = xml.name();
        if (name != u"table-row") {
            if (name == u"table-header-rows" || name == u"table-row-group" || name == u"table-rows") {
                ++depth;
            } else {
                xml.skipCurrentElement(); // columns, named ranges, shapes
            }
            continue;
        }
        const int rows = repeatCount(xml.attributes(), QLatin1StringView("table:number-rows-repeated"));
        qint64 column = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"table-cell" && xml.name() != u"covered-table-cell") {
                xml.skipCurrentElement();
                continue;
            }
            const int columns =
                repeatCount(xml.attributes(), QLatin1StringView("table:number-columns-repeated"));
            const QString text = cellText(xml);
            if (!text.isEmpty()) {
                if (qint64(rows) * columns > kMaxRepeatedCells || row + rows > SheetBuilder::kMaxRows ||
                    column + columns > SheetBuilder::kMaxColumns) {
                    return Outcome<>::failure(
                        messages::tooLarge(m_path),
                        QStringLiteral("sheet \"%1\" is beyond the largest sheet").arg(builder.name()));
                }
                for (int r = 0; r < rows; ++r) {
                    for (int c = 0; c < columns; ++c) {
                        builder.set(int(row + r), int(column + c), text);
                    }
                }
            }
            column += columns;
        }
        row += rows;
    }
    return {};
}

} // namespace

Opened openOds(const QString& path) {
    Outcome<std::shared_ptr<ZipPackage>> zip = ZipPackage::open(path);
    if (!zip) {
        return zip.problem();
    }
    Outcome<QByteArray> content = (*zip)->read(QStringLiteral("content.xml"));
    if (!content) {
        return content.problem();
    }
    auto workbook = std::make_unique<OdsWorkbook>(Format::Ods, path);
    if (Outcome<> parsed = workbook->parse(*content, QStringLiteral("content.xml")); !parsed) {
        return parsed.problem();
    }
    return std::unique_ptr<Workbook>(std::move(workbook));
}

Opened openFlatOds(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Opened::failure(messages::unreadable(path),
                               QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    auto workbook = std::make_unique<OdsWorkbook>(Format::FlatOds, path);
    if (Outcome<> parsed = workbook->parse(file.readAll(), QFileInfo(path).fileName()); !parsed) {
        return parsed.problem();
    }
    return std::unique_ptr<Workbook>(std::move(workbook));
}

} // namespace lb::workbook
