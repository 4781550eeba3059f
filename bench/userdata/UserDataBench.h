#pragma once

// What the two benchmarks of the learner's libraries share (bench_userdata below the screen, bench_userlib on
// it): the test key, timing and sampling, the process's memory, a word of realistic length, and the workbooks
// and user file they import into.

#include "storage/CourseSchema.h"
#include "storage/Database.h"
#include "storage/UserLibrary.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <vector>

namespace benchdata {

inline const lb::TextCipher& wordKey() {
    static const lb::TextCipher cipher(QByteArrayView("bench-word-key"));
    return cipher;
}

inline double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

struct Samples {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const {
        std::vector<double> s = values;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[s.size() / 2];
    }
    double max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

// Processor time, which a machine busy with other work disturbs less than the wall clock: this process's,
// and the calling thread's (a turn of the event loop that waited for a processor is long by the wall clock
// only).
inline double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline QString statusLine(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return QString::fromLatin1(line.mid(qstrlen(key))).simplified();
        }
    }
    return {};
}

// A word of realistic length for row i.
inline QStringList wordRow(int i) {
    static const QStringList kanji = {"学生", "先生", "図書館", "勉強", "日本語", "大学", "病院", "新聞"};
    static const QStringList kana = {"がくせい", "せんせい", "としょかん", "べんきょう",
                                     "にほんご", "だいがく", "びょういん", "しんぶん"};
    static const QStringList roman = {"gakusei", "sensei",  "toshokan", "benkyou",
                                      "nihongo", "daigaku", "byouin",   "shinbun"};
    static const QStringList meaning = {"学生", "老师", "图书馆", "学习", "日语", "大学", "医院", "报纸"};
    const int k = i % int(kanji.size());
    return {kanji[k] + QString::number(i), kana[k], roman[k] + QString::number(i), QStringLiteral("名"),
            meaning[k] + QStringLiteral("；") + meaning[(k + 3) % meaning.size()] + QString::number(i)};
}

inline bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate)) {
        return false;
    }
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size()) {
            return false;
        }
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

// The rows as a spreadsheet program writes them: a header, then every text in the shared-strings part.
inline bool writeWorkbooks(const QString& xlsx, const QString& csv, int rows) {
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + main + "\">";
    QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + main + "\"><sheetData>";
    QByteArray text = "HanZhi,JiaMing,Roman,CiXing,CiYi\n";
    int shared = 0;
    for (int r = 0; r <= rows; ++r) {
        const QStringList cells =
            r == 0 ? QStringList{"漢字", "仮名", "ローマ字", "品詞", "意味"} : wordRow(r);
        sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < cells.size(); ++c) {
            sst += "<si><t>" + cells[c].toUtf8() + "</t></si>";
            sheet += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(r + 1) + "\" t=\"s\"><v>" +
                     QByteArray::number(shared++) + "</v></c>";
        }
        sheet += "</row>";
        if (r > 0) {
            text += cells.join(u',').toUtf8() + '\n';
        }
    }
    sst += "</sst>";
    sheet += "</sheetData></worksheet>";
    const bool zipped = writeZip(
        xlsx,
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
          "content-types\"><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
         {"_rels/.rels",
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
          "relationships\"><Relationship Id=\"rId1\" Type=\"" +
              rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml",
          "<?xml version=\"1.0\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
              "\"><sheets><sheet name=\"单词\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<?xml version=\"1.0\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" +
              rel +
              "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"" +
              rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", sheet},
         {"xl/sharedStrings.xml", sst}});
    QFile out(csv);
    return zipped && out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

inline bool makeUserFile(const QString& path, const QString& unit) {
    QFile::remove(path);
    lb::Database db(QStringLiteral("User_Data"));
    return db.open(path, lb::OpenMode::ReadWriteCreate).ok() &&
           lb::createCourseTables(db, lb::CourseFile::UserFile).ok() &&
           lb::UserLibrary(db, lb::userWordLibrary(), wordKey()).addUnit(unit).ok();
}

} // namespace benchdata
