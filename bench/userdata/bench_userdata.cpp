// Figures for the learner's own libraries (printed, never pass/fail):
//  1. importing a 10,000-row .xlsx into a unit (15 per group), end to end (open the workbook, read the sheet,
//     encipher, write in one transaction), as a ratio to the sqlite3 program's own ".import" of the same rows
//     as CSV into a plain table (budget: within 3 times), in wall time and in processor time; the longest
//     stretch the user-interface thread is held while the sheet is read and the import runs, each on its
//     worker, as the dialogs do it; the peak resident memory;
//  2. a 5,000-word group in the grid model: opening it, paging through it end to end, filtering it as a
//     learner types.
// Usage: bench_userdata [runs]   (needs the sqlite3 program on the PATH for the ratio)
#include "UserDataBench.h"
#include "storage/CourseSchema.h"
#include "storage/Database.h"
#include "storage/UserGroupModel.h"
#include "storage/UserLibrary.h"
#include "workbook/ImportEngine.h"
#include "workbook/ImportJob.h"
#include "workbook/SheetLoader.h"
#include "workbook/Workbook.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <sys/resource.h>

namespace {

using namespace benchdata;

// Processor time of this process's finished child processes.
double childrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

lb::import::ImportRequest request() {
    lb::import::ImportRequest r;
    r.library = lb::Library::Word;
    r.unit = QStringLiteral("导入");
    r.skipFirstRow = true;
    r.columns = {0, 1, 2, 3, 4};
    return r;
}

void benchImport(const QDir& dir, int runs) {
    constexpr int kRows = 10000;
    const QString xlsx = dir.filePath("words.xlsx"), csv = dir.filePath("words.csv"),
                  user = dir.filePath("u.dat");
    if (!writeWorkbooks(xlsx, csv, kRows)) {
        std::printf("cannot write the workbooks\n");
        return;
    }
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    Samples ours, read, openOnly, write, theirs, uiHeld, sheetRead, sheetHeld, oursCpu, theirsCpu, readCpu;
    for (int run = 0; run < runs; ++run) {
        // Ours, end to end.
        if (!makeUserFile(user, request().unit)) {
            std::printf("cannot make the user file\n");
            return;
        }
        const double cpu0 = processCpuMs();
        QElapsedTimer t;
        t.start();
        auto opened = lb::workbook::openWorkbook(xlsx);
        openOnly.add(msSince(t));
        lb::Outcome<lb::workbook::Sheet> sheet = (*opened)->sheet(0);
        const double readMs = msSince(t);
        readCpu.add(processCpuMs() - cpu0);
        lb::Database db(QStringLiteral("User_Data"));
        db.open(user, lb::OpenMode::ReadWrite);
        const lb::import::ImportResult result = lb::import::importSheet(db, wordKey(), *sheet, request());
        db.close();
        ours.add(msSince(t));
        oursCpu.add(processCpuMs() - cpu0);
        read.add(readMs);
        write.add(msSince(t) - readMs);
        if (result.status != lb::import::ImportStatus::Done || result.report.added != kRows) {
            std::printf("the import failed: %s\n", qPrintable(result.problem.describe()));
            return;
        }

        // sqlite3's own import of the same rows, into a plain table of a new file.
        if (!sqlite3.isEmpty()) {
            const QString plain = dir.filePath("plain.db");
            QFile::remove(plain);
            const double child0 = childrenCpuMs();
            QElapsedTimer s;
            s.start();
            QProcess::execute(sqlite3, {plain, QStringLiteral(".import --csv %1 plain").arg(csv)});
            theirs.add(msSince(s));
            theirsCpu.add(childrenCpuMs() - child0);
        }

        // The dialog's way: the sheet is read on a worker when the file is chosen, and the import runs on a
        // worker, while the user-interface thread turns its event loop (a timer every millisecond stands for
        // the window; the longest gap between two of its turns is how long the thread was held).
        makeUserFile(user, request().unit);
        double longest = 0;
        QElapsedTimer turn;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, msSince(turn));
            turn.restart();
        });
        QEventLoop loop;
        lb::workbook::SheetLoader loader;
        QObject::connect(&loader, &lb::workbook::SheetLoader::loaded, &loop, &QEventLoop::quit);
        QElapsedTimer chosen;
        chosen.start();
        loader.load(xlsx, 0);
        longest = msSince(chosen);
        turn.start();
        tick.start();
        loop.exec();
        sheetRead.add(msSince(chosen));
        sheetHeld.add(longest);

        lb::import::ImportJob job(user, wordKey(), loader.result().sheet, request());
        QObject::connect(&job, &lb::import::ImportJob::progress, [](int, int) {});
        QObject::connect(&job, &lb::import::ImportJob::finished, &loop, &QEventLoop::quit);
        QElapsedTimer held;
        held.start();
        job.start();
        longest = msSince(held);
        turn.restart();
        loop.exec();
        tick.stop();
        uiHeld.add(longest);
    }
    std::printf("import of a 10,000-row .xlsx into a unit (15 per group), median of %d:\n", runs);
    std::printf("  %-58s %8.1f ms\n", "ours, end to end", ours.median());
    std::printf("  %-58s %8.1f ms\n", "  of which opening the workbook and reading the sheet", read.median());
    std::printf("  %-58s %8.1f ms\n", "    of these opening it (its shared strings)", openOnly.median());
    std::printf("  %-58s %8.1f ms\n", "  of which enciphering and writing (one transaction)", write.median());
    std::printf("  %-58s %8.1f ms / %.1f ms\n", "  processor time of reading / of the rest", readCpu.median(),
                oursCpu.median() - readCpu.median());
    if (!theirs.values.empty()) {
        std::printf("  %-58s %8.1f ms\n", "sqlite3 .import --csv of the same rows (process included)",
                    theirs.median());
        std::printf("  %-58s %8.2f x  (budget: within 3 x)\n", "ratio", ours.median() / theirs.median());
        std::printf("  %-58s %8.1f ms vs %.1f ms: %.2f x\n", "processor time, ours vs sqlite3's",
                    oursCpu.median(), theirsCpu.median(), oursCpu.median() / theirsCpu.median());
    } else {
        std::printf("  sqlite3 is not on the PATH: no ratio\n");
    }
    std::printf("  %-58s %8.1f ms  (worst %.1f)\n", "UI thread held while the import runs on its worker",
                uiHeld.median(), uiHeld.max());
    std::printf("  %-58s %8.1f ms  (UI thread held %.1f ms)\n",
                "reading the sheet on a worker when the file is chosen", sheetRead.median(),
                sheetHeld.median());
    std::printf("  %-58s %s\n", "peak resident memory", qPrintable(statusLine("VmHWM:")));
}

void benchGroupModel(const QDir& dir, int runs) {
    constexpr int kWords = 5000;
    constexpr int kPage = 30; // rows a grid shows at a time
    const QString user = dir.filePath("group.dat");
    if (!makeUserFile(user, QStringLiteral("大组"))) {
        return;
    }
    lb::Database db(QStringLiteral("User_Data"));
    db.open(user, lb::OpenMode::ReadWrite);
    {
        const lb::UserLibrary lib(db, lb::userWordLibrary(), wordKey());
        lb::Transaction tx(db);
        for (int i = 0; i < kWords; ++i) {
            lib.addItem(QStringLiteral("大组"), QStringLiteral("大组第1组"), wordRow(i));
        }
        tx.commit();
    }
    const QStringList typed = {"べ", "べん", "べんき", "べんきょ"};
    Samples open, firstPage, scroll, worstPage, secondScroll;
    std::vector<Samples> keystrokes(typed.size());
    Samples clearFilter, scrollCpu, firstKeyCpu;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        lb::UserGroupModel model(db, lb::userWordLibrary(), wordKey());
        model.setGroup(QStringLiteral("大组第1组"));
        open.add(msSince(t));
        double worst = 0;
        const double cpu0 = processCpuMs();
        QElapsedTimer all;
        all.start();
        for (int first = 0; first < model.rowCount(); first += kPage) {
            QElapsedTimer page;
            page.start();
            for (int r = first; r < std::min(first + kPage, model.rowCount()); ++r) {
                for (int c = 0; c < model.columnCount(); ++c) {
                    model.data(model.index(r, c));
                }
            }
            worst = std::max(worst, msSince(page));
            if (first == 0) {
                firstPage.add(msSince(page));
            }
        }
        scroll.add(msSince(all));
        scrollCpu.add(processCpuMs() - cpu0);
        worstPage.add(worst);
        QElapsedTimer again;
        again.start();
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c) {
                model.data(model.index(r, c));
            }
        }
        secondScroll.add(msSince(again));

        lb::UserGroupModel fresh(db, lb::userWordLibrary(), wordKey()); // filtering a group not scrolled yet
        fresh.setGroup(QStringLiteral("大组第1组"));
        for (int k = 0; k < typed.size(); ++k) {
            const double keyCpu0 = processCpuMs();
            QElapsedTimer key;
            key.start();
            fresh.setFilter(typed[k]);
            keystrokes[size_t(k)].add(msSince(key));
            if (k == 0) {
                firstKeyCpu.add(processCpuMs() - keyCpu0);
            }
        }
        QElapsedTimer clear;
        clear.start();
        fresh.setFilter(QString());
        clearFilter.add(msSince(clear));
    }
    std::printf("a 5,000-word group in the grid model, median of %d:\n", runs);
    std::printf("  %-58s %8.2f ms\n", "open (read the group's row IDs)", open.median());
    std::printf("  %-58s %8.2f ms\n", "first page of 30 rows (read and decipher 64)", firstPage.median());
    std::printf("  %-58s %8.2f ms  (worst page %.2f ms)\n", "page through it end to end", scroll.median(),
                worstPage.median());
    std::printf("  %-58s %8.2f ms\n", "  processor time of it", scrollCpu.median());
    std::printf("  %-58s %8.2f ms\n", "page through it again (rows kept)", secondScroll.median());
    for (int k = 0; k < typed.size(); ++k) {
        std::printf("  filter, typing \"%s\"%*s %8.2f ms\n", qPrintable(typed[k]),
                    int(40 - typed[k].size() * 2), "", keystrokes[size_t(k)].median());
    }
    std::printf("  %-58s %8.2f ms\n", "  processor time of the first keystroke", firstKeyCpu.median());
    std::printf("  %-58s %8.2f ms\n", "filter cleared", clearFilter.median());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    benchGroupModel(QDir(dir.path()), runs);
    benchImport(QDir(dir.path()), runs);
    return 0;
}
