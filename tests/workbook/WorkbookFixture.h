#pragma once

// Workbooks written by the tests themselves: .xlsx and .ods packages put together with QuaZip from the XML a
// spreadsheet program writes, so each test shows exactly the feature it reads. The samples made by a real
// spreadsheet program are in fixtures/ (see its README).

#include <quazip.h>
#include <quazipfile.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QtTest>

namespace lbtest {

inline QString fixturePath(const QString& name) {
    return QStringLiteral(LB_WORKBOOK_FIXTURES "/") + name;
}

using Parts = QList<QPair<QString, QByteArray>>;

inline void writeZip(const QString& path, const Parts& parts) {
    QFile::remove(path);
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QCOMPARE(file.getZipError(), 0);
    }
    zip.close();
    QCOMPARE(zip.getZipError(), 0);
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// An .xlsx: its sheets (name and the inside of <sheetData>), shared-string items (the <si> elements; none:
// no shared-strings part), the inside of <styleSheet> (empty: no styles part).
struct Xlsx {
    QList<QPair<QString, QByteArray>> sheets;
    QList<QByteArray> sharedItems;
    bool sharedStringsPart = true; // false: the relationship names a part the package lacks
    QByteArray styles;
    bool date1904 = false;
    bool chartSheet = false; // a chart sheet after the worksheets
};

inline void writeXlsx(const QString& path, const Xlsx& x) {
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" "
                       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/xl/workbook.xml\" "
                       "ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>";
    QByteArray rootRels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships\"><Relationship Id=\"rId1\" Type=\"" +
        rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    QByteArray workbook = "<?xml version=\"1.0\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\">" +
                          (x.date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>") + "<sheets>";
    QByteArray wbRels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships\">";
    Parts parts;
    int n = 0;
    for (const auto& [name, data] : x.sheets) {
        ++n;
        workbook += "<sheet name=\"" + name.toUtf8() + "\" sheetId=\"" + QByteArray::number(n) +
                    "\" r:id=\"rIdS" + QByteArray::number(n) + "\"/>";
        // Relative and absolute targets both occur.
        wbRels += "<Relationship Id=\"rIdS" + QByteArray::number(n) + "\" Type=\"" + rel +
                  "/worksheet\" Target=\"" + (n % 2 ? "worksheets/sheet" : "/xl/worksheets/sheet") +
                  QByteArray::number(n) + ".xml\"/>";
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(n),
                      "<?xml version=\"1.0\"?><worksheet xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                          "\"><sheetData>" + data + "</sheetData></worksheet>"});
    }
    if (x.chartSheet) {
        workbook += "<sheet name=\"图表\" sheetId=\"99\" r:id=\"rIdC\"/>";
        wbRels +=
            "<Relationship Id=\"rIdC\" Type=\"" + rel + "/chartsheet\" Target=\"chartsheets/sheet1.xml\"/>";
        parts.append({QStringLiteral("xl/chartsheets/sheet1.xml"), "<chartsheet xmlns=\"" + main + "\"/>"});
    }
    workbook += "</sheets></workbook>";
    if (!x.sharedItems.isEmpty() || !x.sharedStringsPart) {
        wbRels +=
            "<Relationship Id=\"rIdSS\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        if (x.sharedStringsPart) {
            QByteArray sst = "<?xml version=\"1.0\"?><sst xmlns=\"" + main + "\" count=\"" +
                             QByteArray::number(x.sharedItems.size()) + "\">";
            for (const QByteArray& item : x.sharedItems) {
                sst += item;
            }
            parts.append({QStringLiteral("xl/sharedStrings.xml"), sst + "</sst>"});
        }
    }
    if (!x.styles.isEmpty()) {
        wbRels += "<Relationship Id=\"rIdST\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>";
        parts.append({QStringLiteral("xl/styles.xml"), "<?xml version=\"1.0\"?><styleSheet xmlns=\"" + main +
                                                           "\">" + x.styles + "</styleSheet>"});
    }
    wbRels += "</Relationships>";
    parts.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"), wbRels});
    parts.prepend({QStringLiteral("xl/workbook.xml"), workbook});
    parts.prepend({QStringLiteral("_rels/.rels"), rootRels});
    parts.prepend({QStringLiteral("[Content_Types].xml"), types});
    writeZip(path, parts);
}

// An .ods with the given <table:table> elements.
inline QByteArray odsContent(const QByteArray& tables) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "office:version=\"1.3\"><office:body><office:spreadsheet>" +
           tables + "</office:spreadsheet></office:body></office:document-content>";
}

inline void writeOds(const QString& path, const QByteArray& tables) {
    writeZip(
        path,
        {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
         {QStringLiteral("content.xml"), odsContent(tables)},
         {QStringLiteral("META-INF/manifest.xml"),
          "<?xml version=\"1.0\"?><manifest:manifest "
          "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"><manifest:file-entry "
          "manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
          "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
          "</manifest:manifest>"}});
}

// A one-sheet .xlsx of plain text cells, every cell an inline string (rows of columns).
inline void writeTextXlsx(const QString& path, const QString& sheetName, const QList<QStringList>& rows) {
    QByteArray data;
    for (int r = 0; r < rows.size(); ++r) {
        data += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty()) {
                continue;
            }
            QByteArray text = rows[r][c].toUtf8();
            text.replace("&", "&amp;").replace("<", "&lt;");
            data += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(r + 1) +
                    "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
        }
        data += "</row>";
    }
    Xlsx x;
    x.sheets = {{sheetName, data}};
    writeXlsx(path, x);
}

} // namespace lbtest
