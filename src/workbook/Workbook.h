#pragma once

#include "storage/Outcome.h"
#include "workbook/Sheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace lb::workbook {

// The workbook formats the program reads. FlatOds is an OpenDocument spreadsheet in one XML file (.fods).
enum class Format { Xls, Xlsx, Ods, FlatOds, Csv };

// An open workbook: its sheet names, and each sheet's cells as text.
//
//     auto opened = openWorkbook(path);
//     if (!opened) { show(opened.problem().message); return; }
//     Outcome<Sheet> sheet = (*opened)->sheet(0);
//
// Every failure (a missing, empty, damaged or unknown file, a sheet that cannot be read) is a Problem with a
// message for the learner; nothing throws and nothing is half-read: a sheet is read whole or not at all.
// A workbook may be read from any one thread at a time.
class Workbook {
public:
    virtual ~Workbook() = default;

    Format format() const { return m_format; }
    const QString& path() const { return m_path; }
    const QStringList& sheetNames() const { return m_sheetNames; }
    int sheetCount() const { return int(m_sheetNames.size()); }
    // The sheet at a 0-based index.
    virtual Outcome<Sheet> sheet(int index) const = 0;

protected:
    Workbook(Format format, QString path) : m_format(format), m_path(std::move(path)) {}
    Problem badSheet(int index) const;
    Format m_format;
    QString m_path;
    QStringList m_sheetNames;
};

// Opens a workbook, choosing the reader by the file's content (an .xlsx named .xls, or a CSV file named .xls
// as many web sites deliver it, is read for what it is). Anything else is refused with a clear message.
Outcome<std::unique_ptr<Workbook>> openWorkbook(const QString& path);

// What a file holds, judged from its first bytes: nothing, an OLE compound file (.xls), a zip archive (.xlsx,
// .ods: their parts decide), XML (.fods, or an HTML page), text (.csv), or something else.
enum class Content { Empty, Ole, Zip, Xml, Text, Other };
Content sniffContent(const QByteArray& head);

// The filter of the open-file dialog.
QString fileDialogFilter();

// The learner's messages for a file, shared by the readers.
namespace messages {
QString notFound(const QString& path);
QString unreadable(const QString& path);
QString empty(const QString& path);
QString unknownFormat(const QString& path);
QString damaged(const QString& path);
QString passwordProtected(const QString& path);
QString tooLarge(const QString& path);
QString strayQuote(const QString& path, int line);
} // namespace messages

// The readers behind openWorkbook(); each checks the file as far as it can when it opens it.
Outcome<std::unique_ptr<Workbook>> openXls(const QString& path);
Outcome<std::unique_ptr<Workbook>> openXlsx(const QString& path);
Outcome<std::unique_ptr<Workbook>> openOds(const QString& path);
Outcome<std::unique_ptr<Workbook>> openFlatOds(const QString& path);
Outcome<std::unique_ptr<Workbook>> openCsv(const QString& path);

} // namespace lb::workbook
