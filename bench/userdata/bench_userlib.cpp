// Figures for the learner's libraries on screen (printed, never pass/fail), with the real clock and real
// widgets (offscreen unless a display is given):
//  1. the word library frame on a group of 5,000 words: opening it (the longest stretch the user-interface
//     thread is held, and the whole of it), scrolling the grid end to end page by page with every page
//     painted, typing a search into the search box with the grid painted after every keystroke;
//  2. the word import dialog on a 10,000-row .xlsx into a unit (15 per group): the longest stretch the
//     user-interface thread is held while the sheet is read into the grid and while the import runs, and
//     the resident memory.
// Usage: bench_userlib [runs]
#include "UserDataBench.h"

#include "base/Clock.h"
#include "storage/UserGroupModel.h"
#include "ui/ScriptedDialogs.h"
#include "userlib/ImportDialog.h"
#include "userlib/UserLibraryView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

using namespace benchdata;

// How long the user-interface thread was held at most: in wall time, and in its own processor time.
struct Held {
    double wall = 0;
    double cpu = 0;
    void add(double wallMs, double cpuMs) {
        wall = std::max(wall, wallMs);
        cpu = std::max(cpu, cpuMs);
    }
};

// Runs the event loop until `done` says so; the longest single turn of it (a timer's step, a repaint, a
// queued signal) is how long the user-interface thread was held.
Held longestTurnUntil(const std::function<bool()>& done) {
    Held held;
    while (!done()) {
        QElapsedTimer turn;
        turn.start();
        const double cpu0 = threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        held.add(msSince(turn), threadCpuMs() - cpu0);
    }
    return held;
}

void benchFrame(const QDir& dir, int runs) {
    constexpr int kWords = 5000;
    const QString path = dir.filePath("frame.dat");
    const QString unit = QStringLiteral("大组");
    const QString group = QStringLiteral("大组第1组");
    if (!makeUserFile(path, unit)) {
        std::printf("cannot make the user file\n");
        return;
    }
    lb::Database db(QStringLiteral("User_Data"));
    db.open(path, lb::OpenMode::ReadWrite);
    {
        const lb::UserLibrary lib(db, lb::userWordLibrary(), wordKey());
        lb::Transaction tx(db);
        for (int i = 0; i < kWords; ++i) {
            lib.addItem(unit, group, wordRow(i));
        }
        tx.commit();
    }
    const QString typed = QStringLiteral("べんきょ");
    Samples openHeld, openHeldCpu, openAll, scrollAll, scrollCpu, scrollWorst, firstKey, firstKeyCpu,
        laterKeys, clearKey;
    // Opens the frame as the program does and runs its load chain until the group shows.
    const auto open = [&]() {
        QElapsedTimer all;
        all.start();
        const double cpu0 = threadCpuMs();
        auto frame = std::make_unique<lb::UserLibraryView>(lb::userWordLibrary(), db, wordKey());
        frame->resize(1010, 640);
        frame->show();
        frame->Start();
        Held held;
        held.add(msSince(all), threadCpuMs() - cpu0);
        const Held loading = longestTurnUntil([&] { return frame->groupModel().rowCount() == kWords; });
        held.add(loading.wall, loading.cpu);
        QCoreApplication::processEvents(); // the first paint of the group
        openAll.add(msSince(all));
        openHeld.add(held.wall);
        openHeldCpu.add(held.cpu);
        return frame;
    };
    for (int run = 0; run < runs; ++run) {
        // Page by page to the end, each page painted before the next.
        auto frame = open();
        auto* grid = frame->findChild<QTableView*>(QStringLiteral("DBGridEh1"));
        QScrollBar* bar = grid->verticalScrollBar();
        double worst = 0;
        const double cpu0 = threadCpuMs();
        QElapsedTimer scrolling;
        scrolling.start();
        for (int v = 0; v <= bar->maximum(); v += std::max(1, bar->pageStep())) {
            QElapsedTimer page;
            page.start();
            bar->setValue(v);
            grid->viewport()->repaint();
            worst = std::max(worst, msSince(page));
        }
        scrollAll.add(msSince(scrolling));
        scrollCpu.add(threadCpuMs() - cpu0);
        scrollWorst.add(worst);
        frame.reset();
        QCoreApplication::processEvents();

        // A search typed key by key into a frame just opened, the grid painted after each.
        frame = open();
        grid = frame->findChild<QTableView*>(QStringLiteral("DBGridEh1"));
        auto* search = frame->findChild<QLineEdit*>(QStringLiteral("SearchEdit"));
        search->setFocus();
        for (int k = 0; k < typed.size(); ++k) {
            QElapsedTimer key;
            key.start();
            const double keyCpu0 = threadCpuMs();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed.mid(k, 1));
            QCoreApplication::sendEvent(search, &press);
            grid->viewport()->repaint();
            (k == 0 ? firstKey : laterKeys).add(msSince(key));
            if (k == 0) {
                firstKeyCpu.add(threadCpuMs() - keyCpu0);
            }
        }
        QElapsedTimer cleared;
        cleared.start();
        search->clear();
        grid->viewport()->repaint();
        clearKey.add(msSince(cleared));
        frame.reset();
        QCoreApplication::processEvents();
    }
    std::printf("the word library frame on a group of 5,000 words, median of %d:\n", runs);
    std::printf("  %-62s %8.1f ms  (processor %.1f ms; worst %.1f: the first opening loads the fonts)\n",
                "open: the longest stretch the UI thread is held", openHeld.median(), openHeldCpu.median(),
                openHeld.max());
    std::printf("  %-62s %8.1f ms\n", "open: from creating the frame to the group painted", openAll.median());
    std::printf("  %-62s %8.1f ms  (processor %.1f ms; worst page %.1f ms)\n",
                "scroll end to end, every page painted", scrollAll.median(), scrollCpu.median(),
                scrollWorst.median());
    std::printf("  %-62s %8.1f ms  (processor %.1f ms)\n", "search: first keystroke (deciphers the group)",
                firstKey.median(), firstKeyCpu.median());
    std::printf("  %-62s %8.1f ms  (worst %.1f)\n", "search: each later keystroke", laterKeys.median(),
                laterKeys.max());
    std::printf("  %-62s %8.1f ms\n", "search cleared", clearKey.median());
}

void benchImportDialog(const QDir& dir, int runs) {
    constexpr int kRows = 10000;
    const QString xlsx = dir.filePath("dialog.xlsx"), csv = dir.filePath("dialog.csv"),
                  path = dir.filePath("dialog.dat");
    const QString unit = QStringLiteral("导入");
    if (!writeWorkbooks(xlsx, csv, kRows)) {
        std::printf("cannot write the workbook\n");
        return;
    }
    lb::ScriptedDialogs answers; // the file picker, and the finish message
    Samples loadAll, loadHeld, loadHeldCpu, importAll, importHeld, importHeldCpu;
    for (int run = 0; run < runs; ++run) {
        if (!makeUserFile(path, unit)) {
            std::printf("cannot make the user file\n");
            return;
        }
        auto* dialog = new lb::TWordImportForm1(path, wordKey(), unit, nullptr);
        dialog->openCentredOn(nullptr);
        QCoreApplication::processEvents();
        bool shown = false, ended = false;
        QObject::connect(dialog, &lb::ImportDialog::sheetShown, [&] { shown = true; });
        QObject::connect(dialog, &lb::ImportDialog::importEnded, [&] { ended = true; });

        answers.queueText(xlsx);
        QElapsedTimer load;
        load.start();
        dialog->findChild<QAbstractButton*>(QStringLiteral("sBitBtn1"))->click();
        Held held;
        held.add(msSince(load), 0);
        const Held reading = longestTurnUntil([&] { return shown; });
        held.add(reading.wall, reading.cpu);
        loadHeld.add(held.wall);
        loadHeldCpu.add(held.cpu);
        loadAll.add(msSince(load));

        dialog->findChild<QCheckBox*>(QStringLiteral("sCheckBox1"))->setChecked(true);
        for (int f = 0; f < 5; ++f) {
            dialog->findChild<QComboBox*>(QStringLiteral("sComboBox%1").arg(f + 2))->setCurrentIndex(f + 1);
        }
        QPointer<lb::ImportDialog> alive = dialog;
        QElapsedTimer import;
        import.start();
        dialog->findChild<QAbstractButton*>(QStringLiteral("sBitBtn2"))->click();
        Held importing;
        importing.add(msSince(import), 0);
        const Held running = longestTurnUntil([&] { return ended; });
        importing.add(running.wall, running.cpu);
        importHeld.add(importing.wall);
        importHeldCpu.add(importing.cpu);
        importAll.add(msSince(import));
        if (alive) {
            alive->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("the word import dialog, a 10,000-row .xlsx into a unit (15 per group), median of %d:\n",
                runs);
    std::printf("  %-62s %8.1f ms  (UI thread held %.1f ms, processor %.1f ms)\n",
                "choosing the file: the sheet read and shown in the grid", loadAll.median(),
                loadHeld.median(), loadHeldCpu.median());
    std::printf("  %-62s %8.1f ms  (UI thread held %.1f ms, processor %.1f ms)\n",
                "\"导 入\" to the finish message", importAll.median(), importHeld.median(),
                importHeldCpu.median());
    std::printf("  %-62s %s (now %s)\n", "peak resident memory", qPrintable(statusLine("VmHWM:")),
                qPrintable(statusLine("VmRSS:")));
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    benchFrame(QDir(dir.path()), runs);
    benchImportDialog(QDir(dir.path()), runs);
    return 0;
}
