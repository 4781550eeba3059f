// The child of the kill tests: performs one write of the learner's data in a prepared folder and, at the n-th
// point between the write's steps, ends itself with SIGKILL, exactly as "kill -9" at that moment would.
//
//   killtest_child SCENARIO FOLDER CRASH_AT
//
// The points are those of the program's own writers (lb::crashPoint(): a file created, a block written, a
// file flushed, a rename) and every write, flush, truncation and deletion SQLite makes (a shim over its file
// layer). CRASH_AT 0 never stops; the child then prints "points N", how many points the write passed.
//
// Scenarios (the test prepares FOLDER for each, see test_killtest.cpp):
//   settings  a key of Config.ini changed
//   session   the word review frame's unfinished session saved: UnFinishedWord2 in data/TempDB.dat, then
//             the question queue data/WZStrList.dat
//   backup    data/u_Data.dat copied over an existing backup, Backup/b.dat
//   restore   chosen.dat restored over data/u_Data.dat, the old library kept as Backup/u_Data.dat.bak
//   install   a new set of delivered files put in place (the data build's last step)
//   userword  a word added to a group of the learner's word library (data/u_Data.dat)
//   userunit  a unit of the word library renamed: its unit row, its groups and all their words in one transaction
//   import    a sheet of 60 words imported into a unit in groups of 25 (the import dialog's worker, ImportJob)
#include "base/CrashPoint.h"
#include "base/AtomicFile.h"
#include "base/IniFile.h"
#include "base/StagedInstall.h"
#include "storage/Database.h"
#include "storage/SessionStore.h"
#include "storage/SessionTables.h"
#include "storage/UserDatabase.h"
#include "storage/UserLibrary.h"
#include "workbook/ImportJob.h"
#include "workbook/Sheet.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

long g_crashAt = 0;
long g_points = 0;

void countPoint() {
    ++g_points;
    if (g_points == g_crashAt) {
        ::kill(::getpid(), SIGKILL);
    }
}

// --- A file layer over SQLite's own that passes a crash point after each change it makes to a file. ---

sqlite3_vfs* g_real = nullptr;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real; // follows this struct in the same allocation
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int shimClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int shimRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), b, n, o); }
int shimWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    const int rc = realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
    countPoint();
    return rc;
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    const int rc = realOf(f)->pMethods->xTruncate(realOf(f), size);
    countPoint();
    return rc;
}
int shimSync(sqlite3_file* f, int flags) {
    const int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
    countPoint();
    return rc;
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int shimLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int shimUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int shimReserved(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int shimControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int shimSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int shimDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Version 1: no shared memory and no memory mapping, so every change goes through xWrite.
const sqlite3_io_methods kShimMethods = {1,          shimClose, shimRead,     shimWrite,    shimTruncate,
                                         shimSync,   shimFileSize, shimLock,  shimUnlock,   shimReserved,
                                         shimControl, shimSector, shimDevice, nullptr,      nullptr,
                                         nullptr,    nullptr,   nullptr,      nullptr};

int shimOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    f->pMethods = rc == SQLITE_OK ? &kShimMethods : nullptr;
    (void)vfs;
    return rc;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    const int rc = g_real->xDelete(g_real, name, syncDir);
    countPoint(); // deleting the journal is SQLite's commit
    return rc;
}

sqlite3_vfs g_shim;

void installShim() {
    g_real = sqlite3_vfs_find(nullptr);
    g_shim = *g_real;
    g_shim.iVersion = 1;
    g_shim.szOsFile = int(sizeof(ShimFile)) + g_real->szOsFile;
    g_shim.zName = "killtest";
    g_shim.xOpen = shimOpen;
    g_shim.xDelete = shimDelete;
    sqlite3_vfs_register(&g_shim, 1);
}

// --- The scenarios. ---

bool settings(const QString& folder) {
    lb::IniFile config(QDir(folder).filePath(QStringLiteral("Config.ini")));
    return config.writeString(QStringLiteral("Sentence"), QStringLiteral("LessonName"), QStringLiteral("问候"));
}

bool session(const QString& folder) {
    lb::Database memory(QStringLiteral("MEMORY"));
    if (!memory.openMemory() || !lb::createSessionTable(memory, lb::SessionTable::WordTempReview)) {
        return false;
    }
    lb::Statement insert = memory.prepare(QStringLiteral(
        "INSERT INTO WordTemp(HanZhi, JiaMing, CiYi, Sound_Lb, GD_Flag) VALUES(:h, :j, :c, zeroblob(3000), '0')"));
    for (int i = 0; i < 40; ++i) {
        insert.bind(":h", QStringLiteral("新%1").arg(i)).bind(":j", QStringLiteral("あたらしい%1").arg(i)).bind(":c", QStringLiteral("新的"));
        if (!insert.exec()) {
            return false;
        }
    }
    lb::Database unfinished(QStringLiteral("UnFinishedDB"));
    if (!unfinished.open(QDir(folder).filePath(QStringLiteral("data/TempDB.dat")), lb::OpenMode::ReadWriteCreate)) {
        return false;
    }
    return lb::saveWordSession(memory, unfinished, QStringLiteral("UnFinishedWord2")).ok() &&
           lb::writeRowList(QDir(folder).filePath(QStringLiteral("data/WZStrList.dat")), {40, 7, 3, 12}).ok();
}

bool backup(const QString& folder) {
    return lb::copyFileAtomically(QDir(folder).filePath(QStringLiteral("data/u_Data.dat")),
                                  QDir(folder).filePath(QStringLiteral("Backup/b.dat")));
}

bool restore(const QString& folder) {
    return lb::restoreUserDatabase(QDir(folder).filePath(QStringLiteral("chosen.dat")),
                                   QDir(folder).filePath(QStringLiteral("data/u_Data.dat")),
                                   QDir(folder).filePath(QStringLiteral("Backup/u_Data.dat.bak")))
        .ok();
}

bool install(const QString& folder) {
    QString error;
    std::optional<lb::StagingFolder> staging = lb::StagingFolder::create(folder, &error);
    if (!staging) {
        return false;
    }
    const auto stage = [&](const QString& name, const QByteArray& bytes) {
        const QString path = QDir(staging->path()).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QStringList items{"data\\m_Data.dat", "data\\csck.dat", "Help", "MuteData", "ok.wav"};
    return stage("data/m_Data.dat", "new catalogue") && stage("data/csck.dat", "new book") &&
           stage("Help/index.html", "new help") && stage("Help/words.html", "new page") &&
           stage("MuteData/1.MP3", "new silence") && stage("ok.wav", "new sound") &&
           lb::installStagedSet(*staging, items, &error);
}

// The key the test's user files are enciphered with (a test key; the delivered one is in the settings).
const lb::TextCipher& wordCipher() {
    static const lb::TextCipher cipher(QByteArrayView("killtest-word-key"));
    return cipher;
}

QString userFile(const QString& folder) { return QDir(folder).filePath(QStringLiteral("data/u_Data.dat")); }

bool userWord(const QString& folder) {
    lb::Database user(QStringLiteral("User_Data"));
    if (!user.open(userFile(folder), lb::OpenMode::ReadWrite)) {
        return false;
    }
    const lb::UserLibrary words(user, lb::userWordLibrary(), wordCipher());
    return words.addItem(QStringLiteral("动物"), QStringLiteral("动物第1组"),
                         {QStringLiteral("猫"), QStringLiteral("ねこ"), QStringLiteral("neko"), QStringLiteral("名"),
                          QStringLiteral("猫")})
        .ok();
}

bool userUnit(const QString& folder) {
    lb::Database user(QStringLiteral("User_Data"));
    if (!user.open(userFile(folder), lb::OpenMode::ReadWrite)) {
        return false;
    }
    const lb::UserLibrary words(user, lb::userWordLibrary(), wordCipher());
    const lb::Outcome<lb::NameChange> renamed = words.renameUnit(QStringLiteral("动物"), QStringLiteral("动物们"));
    return renamed && renamed->done();
}

bool import(const QString& folder) {
    lb::workbook::SheetBuilder builder(QStringLiteral("单词"));
    for (int r = 0; r < 60; ++r) {
        const QStringList cells{QStringLiteral("語%1").arg(r), QStringLiteral("ご%1").arg(r), QStringLiteral("go%1").arg(r),
                                QStringLiteral("名"), QStringLiteral("词%1").arg(r)};
        for (int c = 0; c < cells.size(); ++c) {
            builder.set(r, c, cells[c]);
        }
    }
    lb::import::ImportRequest request;
    request.library = lb::Library::Word;
    request.unit = QStringLiteral("动物");
    request.perGroup = 25;
    request.columns = {0, 1, 2, 3, 4};
    lb::import::ImportJob job(userFile(folder), wordCipher(), std::move(builder).finish(), request);
    QObject::connect(&job, &lb::import::ImportJob::finished, qApp, &QCoreApplication::quit);
    job.start();
    QCoreApplication::exec();
    return job.result().status == lb::import::ImportStatus::Done;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: killtest_child SCENARIO FOLDER CRASH_AT\n");
        return 2;
    }
    const QString scenario = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    g_crashAt = std::strtol(argv[3], nullptr, 10);
    installShim();
    lb::setCrashPointHook(countPoint);
    QCoreApplication app(argc, argv); // the import's worker reports through the event loop

    bool done = false;
    if (scenario == QLatin1String("settings")) {
        done = settings(folder);
    } else if (scenario == QLatin1String("session")) {
        done = session(folder);
    } else if (scenario == QLatin1String("backup")) {
        done = backup(folder);
    } else if (scenario == QLatin1String("restore")) {
        done = restore(folder);
    } else if (scenario == QLatin1String("install")) {
        done = install(folder);
    } else if (scenario == QLatin1String("userword")) {
        done = userWord(folder);
    } else if (scenario == QLatin1String("userunit")) {
        done = userUnit(folder);
    } else if (scenario == QLatin1String("import")) {
        done = import(folder);
    } else {
        std::fprintf(stderr, "unknown scenario %s\n", argv[1]);
        return 2;
    }
    if (!done) {
        std::fprintf(stderr, "the write failed\n");
        return 1;
    }
    std::printf("points %ld\n", g_points);
    return 0;
}
