// The workbook readers of the import (a file the learner picks: .xls, .xlsx, .ods, .fods, .csv/.tsv/.txt, or
// anything named so). Input: the file's bytes, written to one file and opened as the import opens it, with
// openWorkbook(), which sniffs the content and hands it to FreeXL, the zip readers or the text reader; then
// every sheet is read. Checks that a failure carries a message for the learner and that a sheet read is
// consistent (every row within the sheet's width).
#include "workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString& workFile() {
    static QTemporaryDir dir; // removed when the fuzzer ends normally
    static const QString path = dir.filePath(QStringLiteral("input.xls"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString& path = workFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::abort();
        }
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    auto opened = lb::workbook::openWorkbook(path);
    if (!opened) {
        if (opened.problem().message.isEmpty()) {
            std::abort(); // the learner is told why
        }
        return 0;
    }
    const lb::workbook::Workbook& book = **opened;
    for (int i = 0; i < book.sheetCount(); ++i) {
        lb::Outcome<lb::workbook::Sheet> sheet = book.sheet(i);
        if (!sheet) {
            if (sheet.problem().message.isEmpty()) {
                std::abort();
            }
            continue;
        }
        for (int row = 0; row < sheet->rowCount(); ++row) {
            if (sheet->row(row).size() != sheet->columnCount()) {
                std::abort();
            }
        }
    }
    return 0;
}
