// Kill -9 at every step of the writes of the learner's data: a child process (killtest_child) performs one
// write and ends itself with SIGKILL at a chosen point between its steps. Afterwards the next start's
// clean-up runs, and every file must open, pass SQLite's integrity check and hold either its old content or
// its new one; nothing half-written, nothing lost, nothing left behind.
//
// Points are chosen from a seeded random generator (LB_KILL_SEED, printed; a write with few points has each
// of them tried) and the number of trials is bounded (LB_KILL_TRIALS, default 30 per write), so the test
// is the same on every run and quick enough for CI.
#include "base/Leftovers.h"

#include "../base/FileFixture.h"
#include "storage/CourseSchema.h"
#include "storage/Database.h"
#include "storage/SessionTables.h"
#include "storage/TextCipher.h"
#include "storage/UserLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>
#include <optional>
#include <set>

using lb::Database;
using lb::OpenMode;

namespace {

using State = std::map<QString, QByteArray>;

using lbtest::writeBytes;

bool isDatabase(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16).startsWith("SQLite format 3");
}

// A database as its content: it must open (a journal a kill left is rolled back, as the program's next
// open does) and pass the integrity check; then every table with every row.
QByteArray databaseContent(const QString& path) {
    Database db(QStringLiteral("check"));
    if (const lb::Status opened = db.open(path, OpenMode::ReadWrite); !opened) {
        return "DOES NOT OPEN: " + opened.error().toUtf8();
    }
    lb::Statement check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    if (!check.next() || check.text(0) != QLatin1String("ok")) {
        return "DAMAGED: " + check.text(0).toUtf8();
    }
    check = lb::Statement();
    QByteArray out;
    lb::Statement tables = db.prepare(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' ORDER BY name"));
    QStringList names;
    while (tables.next()) {
        out += tables.text(0).toUtf8() + ": " + tables.text(1).toUtf8() + '\n';
        if (tables.text(0) != QLatin1String("sqlite_sequence")) {
            names << tables.text(0);
        }
    }
    tables = lb::Statement();
    for (const QString& name : names) {
        lb::Statement rows = db.prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
        while (rows.next()) {
            for (int c = 0; c < rows.columnCount(); ++c) {
                out += rows.isNull(c) ? QByteArray("<null>") : rows.blob(c).toHex();
                out += '|';
            }
            out += '\n';
        }
    }
    return out;
}

// Every entry below the folder: files by content (databases by their tables), links and folders by kind.
// The databases are opened first, as the program's next start would: that rolls back what a kill left in a
// journal. A journal SQLite keeps after that holds nothing to roll back and is its business, not content.
State stateOf(const QString& folder) {
    State state;
    const auto walk = [&](const std::function<void(const QString& name, const QFileInfo& info)>& visit) {
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            visit(QDir(folder).relativeFilePath(it.filePath()), it.fileInfo());
        }
    };
    walk([&](const QString& name, const QFileInfo& info) {
        if (!info.isSymLink() && info.isFile() && isDatabase(info.filePath())) {
            state[name] = databaseContent(info.filePath());
        }
    });
    walk([&](const QString& name, const QFileInfo& info) {
        if (state.count(name) > 0 || name.endsWith(QLatin1String("-journal"))) {
            return;
        }
        if (info.isSymLink()) {
            state[name] = "link to " + info.symLinkTarget().toUtf8();
        } else if (info.isDir()) {
            state[name] = "folder";
        } else {
            QFile f(info.filePath());
            state[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("UNREADABLE");
        }
    });
    return state;
}

// Each entry holds its old content or its new one (missing counts as a content).
bool eachOldOrNew(const State& after, const State& oldState, const State& newState, QString* why) {
    std::set<QString> names;
    for (const State* state : {&after, &oldState, &newState}) {
        for (const auto& entry : *state) {
            names.insert(entry.first);
        }
    }
    const auto valueIn = [](const State& state, const QString& name) {
        const auto it = state.find(name);
        return it == state.end() ? std::optional<QByteArray>() : std::optional<QByteArray>(it->second);
    };
    for (const QString& name : names) {
        const auto now = valueIn(after, name);
        if (now != valueIn(oldState, name) && now != valueIn(newState, name)) {
            *why = QStringLiteral("%1 is neither old nor new: %2")
                       .arg(name, now ? QString::fromUtf8(now->left(100)) : QStringLiteral("(missing)"));
            return false;
        }
    }
    return true;
}

QString describe(const State& a, const State& b) {
    QStringList lines;
    for (const auto& [name, content] : a) {
        const auto other = b.find(name);
        if (other == b.end()) {
            lines << QStringLiteral("only in the first: %1").arg(name);
        } else if (other->second != content) {
            lines << QStringLiteral("differs: %1 (%2)").arg(name, QString::fromUtf8(content.left(80)));
        }
    }
    for (const auto& [name, content] : b) {
        if (a.find(name) == a.end()) {
            lines << QStringLiteral("only in the second: %1").arg(name);
        }
    }
    return lines.join(u'\n');
}

void makeUserFile(const QString& path, const QString& lesson, int words) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    Database db(QStringLiteral("User_Data"));
    QVERIFY(db.open(path, OpenMode::ReadWriteCreate).ok());
    QVERIFY(lb::createCourseTables(db, lb::CourseFile::UserFile).ok());
    lb::Statement insert = db.prepare(
        QStringLiteral("INSERT INTO TB_Word(Lesson, JiaMing, Sound_Lb) VALUES(:lesson, :word, zeroblob(5000))"));
    for (int i = 0; i < words; ++i) {
        insert.bind(":lesson", lesson).bind(":word", QStringLiteral("ことば%1").arg(i));
        QVERIFY(insert.exec());
    }
}

// The learner's word library: unit 动物 with three groups of 15 words, and a second unit; the key is the
// child's (killtest_child.cpp).
void makeWordLibrary(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    Database db(QStringLiteral("User_Data"));
    QVERIFY(db.open(path, OpenMode::ReadWriteCreate).ok());
    QVERIFY(lb::createCourseTables(db, lb::CourseFile::UserFile).ok());
    const lb::TextCipher cipher(QByteArrayView("killtest-word-key"));
    const lb::UserLibrary words(db, lb::userWordLibrary(), cipher);
    QVERIFY(words.addUnit(QStringLiteral("动物"))->done());
    QVERIFY(words.addUnit(QStringLiteral("植物"))->done());
    QVERIFY(words.addGroup(QStringLiteral("动物"), QStringLiteral("第2组"))->done());
    QVERIFY(words.addGroup(QStringLiteral("动物"), QStringLiteral("第3组"))->done());
    for (int g = 1; g <= 3; ++g) {
        for (int i = 0; i < 15; ++i) {
            QVERIFY(words.addItem(QStringLiteral("动物"), QStringLiteral("动物第%1组").arg(g),
                                  {QStringLiteral("犬%1").arg(i), QStringLiteral("いぬ%1").arg(i), QStringLiteral("inu"),
                                   QStringLiteral("名"), QStringLiteral("狗%1").arg(i)})
                        .ok());
        }
    }
    QVERIFY(words.addItem(QStringLiteral("植物"), QStringLiteral("植物第1组"),
                          {QStringLiteral("木"), QStringLiteral("き"), QStringLiteral("ki"), QStringLiteral("名"),
                           QStringLiteral("树")})
                .ok());
}

// The folder each write starts from: the learner's files as they were before it.
void prepare(const QString& scenario, const QString& folder) {
    if (scenario == "settings") {
        // A file another program wrote, with a line in the Chinese Windows code page.
        writeBytes(folder + "/Config.ini", "[SystemSet]\r\nSkinColor=2\r\nBackupPath=D:\\\xC1\xE9\xC4\xF1\r\n\r\n"
                                           "[Sentence]\r\nLessonName=\xE9\x81\x93\xE6\xAD\x89\r\n");
    } else if (scenario == "session") {
        Database memory(QStringLiteral("MEMORY"));
        QVERIFY(memory.openMemory().ok());
        QVERIFY(lb::createSessionTable(memory, lb::SessionTable::WordTempReview).ok());
        QVERIFY(memory.exec(QStringLiteral("INSERT INTO WordTemp(HanZhi, GD_Flag) VALUES('旧1','0'),('旧2','1')")).ok());
        Database unfinished(QStringLiteral("UnFinishedDB"));
        QDir().mkpath(folder + "/data");
        QVERIFY(unfinished.open(folder + "/data/TempDB.dat", OpenMode::ReadWriteCreate).ok());
        QVERIFY(unfinished.exec(QStringLiteral("CREATE TABLE UnFinishedWord1(ID INTEGER PRIMARY KEY, Kept TEXT);"
                                               "INSERT INTO UnFinishedWord1(Kept) VALUES('the other frame''s')")).ok());
        QVERIFY(lb::copyTable(memory, QStringLiteral("WordTemp"), unfinished, QStringLiteral("UnFinishedWord2")).ok());
        writeBytes(folder + "/data/WZStrList.dat", "2\r\n1\r\n");
    } else if (scenario == "backup") {
        makeUserFile(folder + "/data/u_Data.dat", QStringLiteral("now"), 30);
        makeUserFile(folder + "/Backup/b.dat", QStringLiteral("last week"), 10);
    } else if (scenario == "restore") {
        makeUserFile(folder + "/data/u_Data.dat", QStringLiteral("now"), 30);
        makeUserFile(folder + "/chosen.dat", QStringLiteral("backed up"), 20);
        QDir().mkpath(folder + "/Backup");
    } else if (scenario == "userword" || scenario == "userunit" || scenario == "import") {
        makeWordLibrary(folder + "/data/u_Data.dat");
        writeBytes(folder + "/Config.ini", "[SystemSet]\r\n");
    } else if (scenario == "install") {
        writeBytes(folder + "/data/m_Data.dat", "old catalogue");
        writeBytes(folder + "/data/csck.dat", "old book");
        writeBytes(folder + "/data/u_Data.dat", "the learner's");
        writeBytes(folder + "/Help/index.html", "old help");
        writeBytes(folder + "/Help/old.html", "old page");
        writeBytes(folder + "/MuteData/1.MP3", "old silence");
        writeBytes(folder + "/ok.wav", "old sound");
        writeBytes(folder + "/Config.ini", "[SystemSet]\r\n");
    }
}

struct Run {
    bool killed = false;
    int exitCode = -1;
    long points = -1;
    QString output;
};

Run runChild(const QString& scenario, const QString& folder, long crashAt) {
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(KILLTEST_CHILD), {scenario, folder, QString::number(crashAt)});
    Run run;
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        run.output = QStringLiteral("the child did not finish");
        return run;
    }
    run.output = QString::fromUtf8(child.readAll());
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    if (run.output.startsWith(QLatin1String("points "))) {
        run.points = run.output.mid(7).trimmed().toLong();
    }
    return run;
}

quint32 seed() {
    bool ok = false;
    const quint32 given = qEnvironmentVariable("LB_KILL_SEED").toUInt(&ok);
    return ok ? given : 20231214u;
}

int trials() {
    bool ok = false;
    const int given = qEnvironmentVariable("LB_KILL_TRIALS").toInt(&ok);
    return ok && given > 0 ? given : 30;
}

} // namespace

class KillTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qInfo("kill points seeded with LB_KILL_SEED=%u, %d trials per write", seed(), trials()); }

    void everyWriteEndsOldOrNew_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("fewestPoints");
        QTest::addColumn<bool>("wholeSet"); // all files old or all new (else each file on its own)
        QTest::newRow("settings") << "settings" << 4 << true;
        QTest::newRow("session save") << "session" << 10 << false;
        QTest::newRow("backup") << "backup" << 4 << true;
        QTest::newRow("restore") << "restore" << 8 << false;
        QTest::newRow("data install") << "install" << 6 << true;
        // The learner's library edits, each one transaction of the user file: the file as a whole is old or new.
        QTest::newRow("library: add a word") << "userword" << 4 << true;
        QTest::newRow("library: rename a unit") << "userunit" << 4 << true;
        QTest::newRow("workbook import into a unit") << "import" << 4 << true;
    }
    void everyWriteEndsOldOrNew() {
        QFETCH(QString, scenario);
        QFETCH(int, fewestPoints);
        QFETCH(bool, wholeSet);
        QTemporaryDir dir;

        // The write done whole: how many points it has, and the new state.
        const QString whole = dir.filePath("whole");
        prepare(scenario, whole);
        const State oldState = stateOf(whole);
        const Run done = runChild(scenario, whole, 0);
        QVERIFY2(!done.killed && done.exitCode == 0 && done.points > 0, qPrintable(done.output));
        QVERIFY2(done.points >= fewestPoints, qPrintable(done.output));
        lb::cleanLeftovers(whole, {whole + "/Backup"});
        const State newState = stateOf(whole);
        QVERIFY2(newState != oldState, "the write changes something");

        // The points to try: all of them when there are few, a seeded sample otherwise.
        std::set<long> points;
        QRandomGenerator random(seed() ^ qHash(scenario));
        if (done.points <= trials()) {
            for (long p = 1; p <= done.points; ++p) {
                points.insert(p);
            }
        } else {
            while (int(points.size()) < trials()) {
                points.insert(1 + long(random.bounded(quint32(done.points))));
            }
        }
        int sawOld = 0;
        int sawNew = 0;
        for (const long point : points) {
            const QString folder = dir.filePath(QStringLiteral("kill-%1").arg(point));
            prepare(scenario, folder);
            const Run killed = runChild(scenario, folder, point);
            QVERIFY2(killed.killed, qPrintable(QStringLiteral("point %1: %2").arg(point).arg(killed.output)));
            // The next start of the program.
            lb::cleanLeftovers(folder, {folder + "/Backup"});
            const State after = stateOf(folder);
            const bool isOld = after == oldState;
            const bool isNew = after == newState;
            QString why;
            QVERIFY2(eachOldOrNew(after, oldState, newState, &why),
                     qPrintable(QStringLiteral("killed at point %1 of %2: %3").arg(point).arg(done.points).arg(why)));
            QVERIFY2(!wholeSet || isOld || isNew, qPrintable(QStringLiteral("killed at point %1 of %2:\nagainst the old state:\n%3\n"
                                                               "against the new state:\n%4")
                                                    .arg(point)
                                                    .arg(done.points)
                                                    .arg(describe(after, oldState), describe(after, newState))));
            sawOld += isOld ? 1 : 0;
            sawNew += isNew ? 1 : 0;
        }
        qInfo("%s: %ld points, %d kills: %d left the old state, %d the new", qPrintable(scenario), done.points,
              int(points.size()), sawOld, sawNew);
        QVERIFY(sawOld > 0); // the points cover the write from its start
    }
};

QTEST_GUILESS_MAIN(KillTest)
#include "test_killtest.moc"
