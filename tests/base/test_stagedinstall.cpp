// Putting a built set of files in place: all of it or none of it, even when the process stops at any step,
// and clean-ups that never leave the program folder.
#include "base/CrashPoint.h"
#include "base/StagedInstall.h"

#include "FileFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

namespace {

using lbtest::writeBytes;

// Every file below the folder with its content, staging folders and the journal left out.
std::map<QString, QByteArray> contents(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(folder).relativeFilePath(it.next());
        QFile f(it.filePath());
        f.open(QIODevice::ReadOnly);
        files[name] = f.readAll();
    }
    return files;
}

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".lingobird-data-*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

const QStringList kItems{"data\\m_Data.dat", "data\\csck.dat", "Help", "ok.wav"};

// The program folder before a build: the old set and the learner's own file.
void oldSet(const QString& program) {
    writeBytes(program + "/data/m_Data.dat", "old catalogue");
    writeBytes(program + "/data/csck.dat", "old book");
    writeBytes(program + "/data/u_Data.dat", "the learner's");
    writeBytes(program + "/Help/index.html", "old help");
    writeBytes(program + "/Help/old-only.html", "old page");
    writeBytes(program + "/ok.wav", "old sound");
}

void stageNewSet(const QString& staging) {
    writeBytes(staging + "/data/m_Data.dat", "new catalogue");
    writeBytes(staging + "/data/csck.dat", "new book");
    writeBytes(staging + "/Help/index.html", "new help");
    writeBytes(staging + "/ok.wav", "new sound");
}

std::map<QString, QByteArray> newSetContents() {
    return {{"data/m_Data.dat", "new catalogue"}, {"data/csck.dat", "new book"}, {"data/u_Data.dat", "the learner's"},
            {"Help/index.html", "new help"},      {"ok.wav", "new sound"}};
}

// The crash hook of the in-process tests: the n-th point throws, as if the process ended there.
struct Stop {};
int g_pointsLeft = -1;
void stopAtPoint() {
    if (g_pointsLeft > 0 && --g_pointsLeft == 0) {
        throw Stop{};
    }
}

} // namespace

class StagedInstallTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { lb::setCrashPointHook(nullptr); }

    void installPutsTheWholeSetInPlace() {
        QTemporaryDir dir;
        const QString program = dir.path();
        oldSet(program);
        QString error;
        {
            auto staging = lb::StagingFolder::create(program, &error);
            QVERIFY2(staging, qPrintable(error));
            stageNewSet(staging->path());
            QVERIFY2(lb::installStagedSet(*staging, kItems, &error), qPrintable(error));
        }
        QVERIFY(contents(program) == newSetContents());
        QCOMPARE(leftovers(program), QStringList());
    }

    // Stopped at every step in turn: the next start finishes what was switched and drops what was not, so the
    // folder holds the whole old set or the whole new one, never a mix.
    void anInterruptedInstallEndsOldOrNew() {
        int points = 0;
        for (int stopAt = 1;; ++stopAt) {
            QTemporaryDir dir;
            const QString program = dir.path();
            oldSet(program);
            const auto before = contents(program);
            bool stopped = false;
            {
                QString error;
                auto staging = lb::StagingFolder::create(program, &error);
                QVERIFY(staging);
                stageNewSet(staging->path());
                g_pointsLeft = stopAt;
                lb::setCrashPointHook(stopAtPoint);
                try {
                    QVERIFY(lb::installStagedSet(*staging, kItems, &error));
                } catch (const Stop&) {
                    stopped = true;
                }
                lb::setCrashPointHook(nullptr);
            }
            const lb::InstallCleanup cleanup = lb::finishInterruptedInstall(program);
            QVERIFY2(cleanup.error.isEmpty(), qPrintable(cleanup.error));
            const auto after = contents(program);
            QVERIFY2(after == before || after == newSetContents(), qPrintable(QString("stopped at point %1").arg(stopAt)));
            QCOMPARE(leftovers(program), QStringList());
            if (!stopped) {
                points = stopAt - 1;
                break;
            }
        }
        QVERIFY2(points >= 8, qPrintable(QString::number(points))); // journal, moves aside and moves, removal
    }

    // A journal of ours names a staging folder and places inside the program folder; anything else moves nothing.
    void aForeignJournalMovesNothing_data() {
        QTest::addColumn<QByteArray>("journal");
        QTest::newRow("outside the program folder")
            << QByteArray("lingobird data install 1\nstaging=.lingobird-data-build-abc\nitem=..\\..\\victim\nend\n");
        QTest::newRow("absolute") << QByteArray("lingobird data install 1\nstaging=.lingobird-data-build-abc\nitem=/victim\nend\n");
        QTest::newRow("staging elsewhere") << QByteArray("lingobird data install 1\nstaging=../x\nitem=ok.wav\nend\n");
        QTest::newRow("incomplete") << QByteArray("lingobird data install 1\nstaging=.lingobird-data-build-abc\nitem=ok.wav\n");
    }
    void aForeignJournalMovesNothing() {
        QFETCH(QByteArray, journal);
        QTemporaryDir dir;
        const QString program = dir.filePath("program");
        oldSet(program);
        writeBytes(program + "/.lingobird-data-build-abc/ok.wav", "staged");
        writeBytes(dir.filePath("victim"), "outside");
        writeBytes(dir.filePath("x/ok.wav"), "outside");
        writeBytes(program + "/" + lb::kInstallJournal, journal);
        lb::finishInterruptedInstall(program);
        QCOMPARE(contents(program)["ok.wav"], QByteArray("old sound"));
        QCOMPARE(contents(dir.filePath("."))["victim"], QByteArray("outside"));
        QCOMPARE(contents(dir.filePath("x"))["ok.wav"], QByteArray("outside"));
        QCOMPARE(leftovers(program), QStringList()); // the journal and the stale staging folder are gone
    }

    // Left-over staging folders go, without following links; the folder of a running build stays.
    void staleStagingIsRemovedSafely() {
        QTemporaryDir dir;
        const QString program = dir.filePath("program");
        writeBytes(dir.filePath("home/letter.txt"), "keep me");
        writeBytes(program + "/.lingobird-data-build-old/data/m_Data.dat", "half built");
        QVERIFY(QFile::link(dir.filePath("home"), program + "/.lingobird-data-build-link"));
        QVERIFY(QFile::link(dir.filePath("home"), program + "/.lingobird-data-build-old/data/home-link"));
        QString error;
        auto running = lb::StagingFolder::create(program, &error); // cleans up first
        QVERIFY(running);
        QCOMPARE(leftovers(program), QStringList{QFileInfo(running->path()).fileName()});
        QCOMPARE(contents(dir.filePath("home"))["letter.txt"], QByteArray("keep me"));

        const lb::InstallCleanup again = lb::finishInterruptedInstall(program);
        QCOMPARE(again.stagingRemoved, 0);
        QCOMPARE(leftovers(program), QStringList{QFileInfo(running->path()).fileName()});
    }
};

QTEST_GUILESS_MAIN(StagedInstallTest)
#include "test_stagedinstall.moc"
