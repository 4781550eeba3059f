/*
 * Picks the reader for a file from its content, not its extension, and words the messages shown
 * when it cannot be read. openWorkbook() checks that the file can be opened, reads its first 4096
 * bytes and has sniffContent() sort them; OLE files and text then go straight to their readers. A
 * zip archive needs a second look, because only the parts inside tell a workbook from other
 * packages. The chosen reader is given nothing but the path.
 */
#include "workbook/Workbook.h"

#include "workbook/ZipPackage.h"

#include <QFile>
#include <QFileInfo>

namespace lb::workbook {

namespace {

QString nameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

constexpr char kOleSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

bool isOdsMimeType(const QByteArray& type) {
    const QByteArray t = type.trimmed();
    return t == "application/vnd.oasis.opendocument.spreadsheet" ||
           t == "application/vnd.oasis.opendocument.spreadsheet-template";
}

// The refusal for recognized but unsupported content: the message names the formats that can be
// imported, while the detail says what the file turned out to be.
Outcome<std::unique_ptr<Workbook>> unknown(const QString& path, const QString& detail) {
    return Outcome<std::unique_ptr<Workbook>>::failure(messages::unknownFormat(path), detail);
}

// Tells the zip formats apart by their parts, the surest evidence first: the content-types part,
// then the usual workbook part, then the mimetype entry, then the manifest. A package that has a
// content-types part is decided by it alone and never reaches the later tests.
Outcome<std::unique_ptr<Workbook>> openZipWorkbook(const QString& path) {
    Outcome<std::shared_ptr<ZipPackage>> zip = ZipPackage::open(path);
    if (!zip) {
        return zip.problem();
    }
    const ZipPackage& package = **zip;
    if (package.contains(QStringLiteral("[Content_Types].xml"))) {
        Outcome<QByteArray> types = package.read(QStringLiteral("[Content_Types].xml"));
        if (!types) {
            return types.problem();
        }
        // A plain byte search, without parsing the XML. The "main+xml" endings matter: they stand
        // for the workbook part itself, in its plain, template and macro-enabled forms.
        if (types->contains("spreadsheetml.sheet.main+xml") ||
            types->contains("spreadsheetml.template.main+xml") ||
            types->contains("ms-excel.sheet.macroEnabled.main+xml") ||
            types->contains("ms-excel.template.macroEnabled.main+xml")) {
            return openXlsx(path);
        }
        if (types->contains("ms-excel.sheet.binary")) {
            return unknown(path, QStringLiteral("a binary Excel workbook (.xlsb)"));
        }
        return unknown(path, QStringLiteral("an Office Open XML package that is not a workbook"));
    }
    if (package.contains(QStringLiteral("xl/workbook.xml"))) {
        return openXlsx(path);
    }
    if (package.contains(QStringLiteral("mimetype"))) {
        Outcome<QByteArray> type = package.read(QStringLiteral("mimetype"));
        if (!type) {
            return type.problem();
        }
        if (isOdsMimeType(*type)) {
            return openOds(path);
        }
        return unknown(
            path, QStringLiteral("an OpenDocument file of type %1").arg(QString::fromUtf8(type->trimmed())));
    }
    // An OpenDocument package packed without its mimetype entry can still be known by its
    // manifest. A manifest that cannot be read is no error of its own here; the file just ends as
    // unknown.
    if (package.contains(QStringLiteral("content.xml")) &&
        package.contains(QStringLiteral("META-INF/manifest.xml"))) {
        Outcome<QByteArray> manifest = package.read(QStringLiteral("META-INF/manifest.xml"));
        if (manifest && manifest->contains("application/vnd.oasis.opendocument.spreadsheet")) {
            return openOds(path);
        }
    }
    return unknown(path, QStringLiteral("a zip archive that is not a workbook"));
}

} // namespace

namespace messages {
QString notFound(const QString& path) {
    return QStringLiteral("找不到文件“%1”。").arg(nameOf(path));
}
QString unreadable(const QString& path) {
    return QStringLiteral("无法读取文件“%1”，请检查文件是否存在、是否被其他程序占用。").arg(nameOf(path));
}
QString empty(const QString& path) {
    return QStringLiteral("文件“%1”是空的，没有可以导入的数据。").arg(nameOf(path));
}
QString unknownFormat(const QString& path) {
    return QStringLiteral("文件“%1”不是可以导入的电子表格。请选择 Excel 工作簿（.xls、.xlsx）、"
                          "OpenDocument 电子表格（.ods）或 CSV 文本文件（.csv、.tsv）。")
        .arg(nameOf(path));
}
QString damaged(const QString& path) {
    return QStringLiteral("文件“%1”已损坏或不完整，无法读取。").arg(nameOf(path));
}
QString passwordProtected(const QString& path) {
    return QStringLiteral("文件“%1”设有密码保护，请先在电子表格程序中取消密码再导入。").arg(nameOf(path));
}
QString tooLarge(const QString& path) {
    return QStringLiteral("文件“%1”中的工作表太大，无法读取。").arg(nameOf(path));
}
QString strayQuote(const QString& path, int line) {
    return QStringLiteral("文件“%1”第 %2 行的引号不成对，无法读取。请在电子表格程序中检查这一行后重新保存。")
        .arg(nameOf(path))
        .arg(line);
}
} // namespace messages

// For readers to return when an index is out of range. The message leaves the number out; the
// detail gives it together with the sheet count.
Problem Workbook::badSheet(int index) const {
    return {QStringLiteral("工作簿“%1”中没有这个工作表。").arg(nameOf(m_path)),
            QStringLiteral("no sheet %1 (the workbook has %2)").arg(index).arg(m_sheetNames.size())};
}

// The order of the tests counts: the exact signatures come first, then markup, and the byte
// statistics judge only what is left.
Content sniffContent(const QByteArray& head) {
    if (head.isEmpty()) {
        return Content::Empty;
    }
    // The length is passed so that exactly the 8 signature bytes are compared.
    if (head.startsWith(QByteArray(kOleSignature, 8))) {
        return Content::Ole;
    }
    // The second signature is the end record, with which an archive without entries begins.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        return Content::Zip;
    }
    const bool utf16Bom = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    // A UTF-8 byte-order mark and leading blanks are stepped over, so that "<" is found as the
    // first real character. UTF-16 files are kept out of this test and count as text.
    qsizetype start = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < head.size() && QByteArrayView(" \t\r\n").contains(head.at(start))) {
        ++start;
    }
    if (!utf16Bom && start < head.size() && head.at(start) == '<') {
        return Content::Xml;
    }
    // Text: no control characters but tab, line breaks and form feed. UTF-16 text without a byte-order mark
    // shows as a zero byte beside nearly every ASCII character.
    qsizetype zerosEven = 0, zerosOdd = 0, controls = 0;
    // Zero bytes are counted by even and odd offset. "AB" in little-endian UTF-16 is 41 00 42 00:
    // two zeros at odd offsets, none at even ones.
    for (qsizetype i = 0; i < head.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(head.at(i));
        if (c == 0) {
            ++(i % 2 ? zerosOdd : zerosEven);
        } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) {
            ++controls;
        }
    }
    // Without a mark, UTF-16 needs zeros on one side only, and in at least a quarter of the bytes:
    // for the 4 bytes of "AB", 2 >= 1 holds. Zeros on both sides mean binary data. Control
    // characters are not looked at on this path.
    if (utf16Bom || (zerosOdd + zerosEven > 0 && std::max(zerosOdd, zerosEven) >= head.size() / 4 &&
                     std::min(zerosOdd, zerosEven) == 0)) {
        return Content::Text;
    }
    if (zerosOdd + zerosEven > 0 || controls > 0) {
        return Content::Other;
    }
    return Content::Text;
}

Outcome<std::unique_ptr<Workbook>> openWorkbook(const QString& path) {
    using Opened = Outcome<std::unique_ptr<Workbook>>;
    const QFileInfo info(path);
    if (!info.exists()) {
        return Opened::failure(messages::notFound(path), QStringLiteral("%1 does not exist").arg(path));
    }
    QFile file(path);
    // exists() is also true for a folder, so isFile() is needed to refuse one.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        return Opened::failure(messages::unreadable(path),
                               QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    const QByteArray head = file.read(4096);
    file.close();
    switch (sniffContent(head)) {
    case Content::Empty:
        return Opened::failure(messages::empty(path), QStringLiteral("%1 has 0 bytes").arg(path));
    case Content::Ole:
        return openXls(path);
    case Content::Zip:
        return openZipWorkbook(path);
    case Content::Xml:
        // Both markers must lie within the 4096 bytes read above; the rest of the file is not
        // searched.
        if (head.contains("urn:oasis:names:tc:opendocument:xmlns:office") &&
            head.contains("application/vnd.oasis.opendocument.spreadsheet")) {
            return openFlatOds(path);
        }
        return unknown(path, QStringLiteral("an XML or HTML file that is not a spreadsheet"));
    case Content::Text:
        return openCsv(path);
    case Content::Other:
        break;
    }
    // Reached only for content that sniffed as Other. A CSV file whose first cell starts with "PK"
    // has already gone to openCsv() as text.
    if (head.startsWith("PK")) {
        return Opened::failure(messages::damaged(path),
                               QStringLiteral("a zip archive without a valid first entry"));
    }
    return unknown(path, QStringLiteral("binary content of no known kind"));
}

// This only narrows what the dialog lists. A file picked under another filter is still judged by
// its content.
QString fileDialogFilter() {
    return QStringLiteral("电子表格 (*.xls *.xlsx *.ods *.fods *.csv *.tsv *.txt);;"
                          "Excel 工作簿 (*.xls *.xlsx);;CSV 文本 (*.csv *.tsv *.txt);;所有文件 (*)");
}

} // namespace lb::workbook
