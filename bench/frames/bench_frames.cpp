// Figures for the study frames (printed, never pass/fail): how long the user-interface thread is held by
// each learner action that opens a frame, loads a lesson or switches a mode, on the delivered data, and the
// resident memory afterwards. The frames run as in the program, with the real player and the real clock;
// questions are answered "No" by the scripted dialogs so nothing waits for a person.
// Usage: bench_frames <program folder with the delivered data> [runs] [keep]
// ("keep" leaves the copied folder, with the learner's 1,000-word lesson in it, for a look in the program)
#include "audio/Player.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "app/FrameList.h"
#include "shell/FrameRegistry.h"
#include "shell/MainWindow.h"
#include "shell/ModuleWindow.h"
#include "shell/Modules.h"
#include "shell/framekit/LessonLoad.h"
#include "storage/CourseSchema.h"
#include "storage/DatabaseSet.h"
#include "storage/InstallSettings.h"
#include "storage/Schema.h"
#include "storage/SessionLoader.h"
#include "storage/Statement.h"
#include "ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

namespace {

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// The processor time this thread has used, in milliseconds (wall time on a shared machine includes waiting
// for a core; this does not).
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The processor time of the stretch heldBy() last found longest, and the largest processor time of any one
// stretch of that call.
double g_longestCpu = 0;
double g_mostCpu = 0;

// Runs the action, then the event loop for `settleMs` of wall time; the figure is the longest stretch the
// thread was held: the action itself or any one turn of the event loop (a timer's lesson load, a menu build).
double heldBy(const std::function<void()>& action, int settleMs) {
    QElapsedTimer t;
    t.start();
    double cpu = threadCpuMs();
    action();
    double longest = msSince(t);
    g_longestCpu = g_mostCpu = threadCpuMs() - cpu;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < settleMs) {
        QElapsedTimer turn;
        turn.start();
        cpu = threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double turnCpu = threadCpuMs() - cpu;
        g_mostCpu = std::max(g_mostCpu, turnCpu);
        if (msSince(turn) > longest) {
            longest = msSince(turn);
            g_longestCpu = turnCpu;
        }
    }
    return longest;
}

QByteArray residentMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) {
                return line.mid(6).trimmed();
            }
        }
    }
    return "?";
}

bool copyFolder(const QString& fromPath, const QString& to) {
    const QString from = QDir(fromPath).absolutePath();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(source, target)) {
            std::fprintf(stderr, "bench_frames: cannot copy %s\n", qPrintable(source));
            return false;
        }
    }
    return true;
}

const QString BigUnit = QStringLiteral("千词单元");
const QString BigLesson = QStringLiteral("千词课");

// A lesson of 1,000 words in the learner's own library, the largest lesson a learner is likely to make, with
// the clips of the delivered words (as "保存单词到" copies them), taken in turn.
bool addBigUserLesson(const QString& folder) {
    const lb::InstallSettingsResult install = lb::readInstallSettings(folder + "/data/Lingobird.ini");
    if (!install.error.isEmpty()) {
        return false;
    }
    std::vector<std::pair<QByteArray, QByteArray>> clips;
    {
        lb::Database course(QStringLiteral("bench-course"));
        if (!course.open(folder + "/data/dxry.dat", lb::OpenMode::ReadOnly)) {
            return false;
        }
        lb::Statement q = course.prepare(QStringLiteral("SELECT Sound_Lb, Sound_Chi FROM TB_Word"));
        while (q.next()) {
            clips.emplace_back(q.blob("Sound_Lb"), q.blob("Sound_Chi"));
        }
    }
    if (clips.empty()) {
        return false;
    }
    lb::Database user(QStringLiteral("bench-user"));
    if (!user.open(folder + "/data/u_Data.dat", lb::OpenMode::ReadWrite)) {
        return false;
    }
    lb::Transaction tx(user);
    if (!lb::appendUnit(user, lb::Library::Word, lb::schema::UserWordBook, BigUnit) ||
        !lb::appendLesson(user, lb::Library::Word, BigUnit, BigLesson, lb::schema::UserWordBook)) {
        return false;
    }
    const lb::TextCipher cipher = install.values.wordCipher(); // the writer keeps a reference to it
    lb::BookWriter writer(user, cipher);
    for (int i = 0; i < 1000; ++i) {
        lb::WordEntry w;
        w.book = lb::schema::UserWordBook;
        w.unit = BigUnit;
        w.lesson = BigLesson;
        w.hanZhi = QStringLiteral("単語%1").arg(i);
        w.jiaMing = QStringLiteral("たんご%1").arg(i);
        w.roman = QStringLiteral("tango%1").arg(i);
        w.ciXing = QStringLiteral("名");
        w.ciYi = QStringLiteral("单词%1").arg(i);
        w.soundLb = clips[size_t(i) % clips.size()].first;
        w.soundChi = clips[size_t(i) % clips.size()].second;
        if (!writer.addWord(w)) {
            return false;
        }
    }
    return bool(tx.commit());
}

void press(lb::MainWindow& window, const QString& name) {
    if (auto* b = window.findChild<QAbstractButton*>(name); b != nullptr && b->isEnabled()) {
        b->click();
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_frames <program folder> [runs] [keep]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // A copy of the delivered data, so the learner's files and settings of the real folder stay as they are.
    QTemporaryDir folder;
    if (argc > 3 && qstrcmp(argv[3], "keep") == 0) {
        folder.setAutoRemove(false);
        std::printf("the copied folder stays: %s\n", qPrintable(folder.path()));
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    if (!copyFolder(source + "/data", folder.filePath("data")) ||
        !copyFolder(source + "/MuteData", folder.filePath("MuteData"))) {
        std::fprintf(stderr, "bench_frames: cannot copy the delivered data from %s\n", argv[1]);
        return 1;
    }
    for (const QString& effect : QDir(source).entryList({"*.wav"}, QDir::Files)) {
        QFile::copy(source + '/' + effect, folder.filePath(effect));
    }
    QDir(folder.path()).mkpath("Temp");
    lb::ProgramFolder::setPath(folder.path());
    lb::IniFile config(folder.filePath("Config.ini"));
    config.writeBool("SystemSet", "FirstRun", false);
    lb::setSettings(&config);
    lb::ScriptedDialogs dialogs; // every question answered "No": a fresh start each time
    lb::player();
    lb::registerAllFrames(lb::FrameRegistry::instance());

    lb::MainWindow window;
    window.resize(1010, 700);
    window.show();
    heldBy([] {}, 300);
    std::printf("resident memory with the main window shown: %s\n", residentMemory().constData());

    struct Step {
        const char* what;
        std::function<void()> action;
    };
    const std::vector<Step> steps{
        {"open 单词初记 (and load its lesson)",
         [&] { window.openStudyModule("WordFrame01", lb::module::WordFrame01); }},
        {"单词初记: 跟读记忆", [&] { press(window, "sSpeedButton2"); }},
        {"单词初记: 逐词记忆", [&] { press(window, "sSpeedButton3"); }},
        {"单词初记: 拼写记忆", [&] { press(window, "sSpeedButton4"); }},
        {"open 单词复习 (and load its lesson)",
         [&] { window.openStudyModule("WordFrame02", lb::module::WordFrame02); }},
        {"单词复习: 听选记忆", [&] { press(window, "sSpeedButton2"); }},
        {"单词复习: 听写记忆", [&] { press(window, "sSpeedButton3"); }},
        {"open 朗读句子", [&] { window.openStudyModule("TextFrame01", lb::module::TextFrame01); }},
        {"朗读句子: 浏览句子 (load)", [&] { press(window, "sSpeedButton1"); }},
        {"朗读句子: 输入练习 (load)", [&] { press(window, "sSpeedButton2"); }},
        {"open 迷你单词 (and play)",
         [&] {
             if (lb::ModuleWindow* mini = window.moduleWindow(QStringLiteral("迷你单词"))) {
                 mini->openFromSidebar();
             }
         }},
        {"close 迷你单词",
         [&] {
             if (lb::ModuleWindow* mini = window.moduleWindow(QStringLiteral("迷你单词"))) {
                 mini->close();
             }
         }},
        {"back to the first page (F12)", [&] { window.returnToFirstPage(); }},
    };
    std::map<int, std::vector<double>> figures;
    for (int run = 0; run < runs; ++run) {
        for (size_t i = 0; i < steps.size(); ++i) {
            figures[int(i)].push_back(heldBy(steps[i].action, 600));
        }
    }
    std::printf("UI thread held (longest single stretch), median and worst of %d runs:\n", runs);
    for (size_t i = 0; i < steps.size(); ++i) {
        std::vector<double>& v = figures[int(i)];
        std::sort(v.begin(), v.end());
        std::printf("  %-40s %7.1f ms  %7.1f ms\n", steps[i].what, v[v.size() / 2], v.back());
    }
    std::printf("resident memory after the runs: %s\n", residentMemory().constData());

    // The learner's own 1,000-word lesson in the first-memorisation frame.
    if (!addBigUserLesson(folder.path())) {
        std::fprintf(stderr, "bench_frames: cannot add the 1,000-word lesson to the user file\n");
        return 1;
    }
    config.writeString("WordSteno", "BookName", lb::schema::UserWordBook);
    config.writeString("WordSteno", "UnitName", BigUnit);
    config.writeString("WordSteno", "LessonName", BigLesson);
    for (int run = 0; run < runs; ++run) {
        const double held =
            heldBy([&] { window.openStudyModule("WordFrame01", lb::module::WordFrame01); }, 2500);
        std::printf("open 单词初记 with a 1,000-word lesson of the learner's: UI thread held %.1f ms (%.1f ms of "
                    "its processor time; the most processor time of any one stretch %.1f ms), resident memory "
                    "then %s\n",
                    held, g_longestCpu, g_mostCpu, residentMemory().constData());
        window.returnToFirstPage();
        heldBy([] {}, 300);
    }

    // The same lesson written into a session table of its own on this thread: in one transaction, as a load
    // all on the calling thread does, and in the loader's steps with the rename at the end.
    const lb::InstallSettingsResult install = lb::readInstallSettings(folder.filePath("data/Lingobird.ini"));
    lb::Database user(QStringLiteral("bench-user-read"));
    if (!user.open(folder.filePath("data/u_Data.dat"), lb::OpenMode::ReadOnly)) {
        return 1;
    }
    const lb::Result<lb::LessonRows> rows = lb::readLessonRows(lb::Library::Word, user, BigLesson,
                                                               install.values.wordCipher(), {});
    if (!rows) {
        std::fprintf(stderr, "bench_frames: %s\n", qPrintable(rows.error()));
        return 1;
    }
    lb::Database& memory = lb::databases().memory();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        double cpu = threadCpuMs();
        (void)lb::writeSessionTables(*rows, memory, {lb::SessionTable::WordMiniTemp});
        std::printf("the 1,000 words in one transaction: %.1f ms (%.1f ms processor time)\n", msSince(t),
                    threadCpuMs() - cpu);
        lb::SessionTableWriter writer(*rows, memory, lb::SessionTable::WordMiniTemp);
        double longest = 0;
        double longestCpu = 0;
        int steps = 0;
        const auto step = [&](const std::function<bool()>& what) {
            QElapsedTimer s;
            s.start();
            const double c = threadCpuMs();
            const bool ok = what();
            longest = std::max(longest, msSince(s));
            longestCpu = std::max(longestCpu, threadCpuMs() - c);
            ++steps;
            return ok;
        };
        step([&] { return bool(writer.start()); });
        bool whole = false;
        while (!whole && step([&] {
            const lb::Result<bool> w = writer.write(lb::lessonload::Loader::RowsPerStep);
            whole = w && *w;
            return bool(w);
        })) {
        }
        QElapsedTimer s;
        s.start();
        cpu = threadCpuMs();
        const bool swapped = bool(writer.swapIn());
        std::printf("the 1,000 words in %d steps of %d rows: longest step %.1f ms (most processor time %.1f ms), "
                    "the swap %.1f ms (%.1f ms)%s\n",
                    steps, lb::lessonload::Loader::RowsPerStep, longest, longestCpu, msSince(s), threadCpuMs() - cpu,
                    swapped ? "" : " FAILED");
    }
    lb::setSettings(nullptr);
    return 0;
}
