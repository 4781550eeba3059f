// Figures for the shell (printed, never pass/fail):
//  - process start to main window shown, not counting the start window, as a ratio to a bare Qt window
//  - resident memory after start
//  - a 2,400-item lesson menu: reading the catalogue off the user-interface thread, and how long the
//    user-interface thread is held while the menu is put together
// Usage: bench_shell <program folder with lingobird and its data> [runs]
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "shell/LessonMenus.h"
#include "shell/Shell.h"
#include "storage/CourseSchema.h"
#include "storage/DatabaseSet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Start {
    double ms = 0;
    QByteArray rss;
};

// Runs a program that reports "startup-shown" and returns the time to that line less its start window.
Start timeStart(const QString& program, const QString& folder) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LB_REPORT_STARTUP", "1");
    env.insert("LB_QUIT_AFTER_MS", "1");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(folder);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    QByteArray out;
    double shownAt = -1;
    while (shownAt < 0 && p.waitForReadyRead(20000)) {
        out += p.readAll();
        if (out.contains("startup-shown")) {
            shownAt = double(t.nsecsElapsed()) / 1e6;
        }
    }
    p.waitForFinished(20000);
    out += p.readAll();
    Start s;
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("startup-about-ms=")) {
            s.ms = shownAt - line.mid(17).toDouble();
        } else if (line.startsWith("startup-rss=")) {
            s.rss = line.mid(12);
        }
    }
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void benchMenus() {
    QTemporaryDir dir;
    lb::ProgramFolder::setPath(dir.path());
    QDir().mkpath(dir.filePath("data"));
    lb::IniFile ini(dir.filePath("Config.ini"));
    lb::setSettings(&ini);
    {
        lb::Database menu;
        menu.open(dir.filePath("data/m_Data.dat"), lb::OpenMode::ReadWriteCreate);
        lb::createCourseTables(menu, lb::CourseFile::MenuFile);
        lb::Transaction tx(menu);
        // 10 books x 10 units x 22 lessons = 2,330 items with the books and units: about 2,400.
        for (int b = 0; b < 10; ++b) {
            const QString book = QString("教材%1").arg(b + 1);
            lb::appendBook(menu, lb::Library::Word, book, "book.dat");
            for (int u = 0; u < 10; ++u) {
                const QString unit = QString("%1第%2单元").arg(book).arg(u + 1);
                lb::appendUnit(menu, lb::Library::Word, book, unit);
                for (int l = 0; l < 22; ++l) {
                    lb::appendLesson(menu, lb::Library::Word, unit, QString("%1第%2课").arg(unit).arg(l + 1));
                }
            }
        }
        tx.commit();
    }
    lb::DatabaseSet set;
    lb::Shell shell;
    lb::LessonMenus menus(shell, set, nullptr, nullptr);
    std::vector<double> read, apply, open;
    int items = 0;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer t;
        t.start();
        lb::MenuTree tree = lb::readTree(set, lb::Library::Word);
        read.push_back(double(t.nsecsElapsed()) / 1e6);
        items = tree.itemCount();
        t.restart();
        menus.apply(lb::StudyFrame::Library::Word, std::move(tree));
        apply.push_back(double(t.nsecsElapsed()) / 1e6);
        // Opening the largest book and one of its units builds those levels on the user-interface thread.
        t.restart();
        QMenu* book = menus.menu(lb::StudyFrame::Library::Word)->actions().first()->menu();
        Q_EMIT book->aboutToShow();
        Q_EMIT book->actions().first()->menu()->aboutToShow();
        open.push_back(double(t.nsecsElapsed()) / 1e6);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("lesson menu of %d items: read off the UI thread %.2f ms (median of 15); "
                "UI thread held to put it together %.2f ms; opening a book and a unit %.2f ms\n",
                items, median(read), median(apply), median(open));
    lb::setSettings(nullptr);
    lb::ProgramFolder::reset();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    benchMenus();
    if (argc < 2) {
        std::printf("start-up: give the program folder to measure the start (bench_shell build/bin)\n");
        return 0;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    std::vector<double> bare, full;
    QByteArray rss;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(timeStart(QDir(folder).filePath("bench_bare_window"), folder).ms);
        const Start s = timeStart(QDir(folder).filePath("lingobird"), folder);
        full.push_back(s.ms);
        rss = s.rss;
    }
    const double b = median(bare), f = median(full);
    std::printf("start to main window shown (median of %d): lingobird %.1f ms, bare Qt window %.1f ms, ratio %.2f\n",
                runs, f, b, b > 0 ? f / b : 0.0);
    std::printf("resident memory after start: %s\n", rss.constData());
    return 0;
}
