// Whole-file replacement through an exclusively created temporary file, and the clean-up of what killed
// writes leave.
#include "base/AtomicFile.h"
#include "base/Leftovers.h"

#include "FileFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using lb::AtomicFile;

using lbtest::entries;
using lbtest::readBytes;
using lbtest::writeBytes;

class AtomicFileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void replacesWholeAndLeavesNothingBehind() {
        writeBytes(path("Config.ini"), "old");
        QFile::setPermissions(path("Config.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QString error;
        QVERIFY2(AtomicFile::writeAll(path("Config.ini"), "new content", &error), qPrintable(error));
        QCOMPARE(readBytes(path("Config.ini")), QByteArray("new content"));
        QCOMPARE(entries(m_dir->path()), QStringList{"Config.ini"});
        // The new file keeps the old one's permissions.
        QCOMPARE(QFile::permissions(path("Config.ini")) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther),
                 QFile::Permissions(QFile::ReadGroup));
    }

    // The temporary file is a new file of a fresh name: whatever lies around under the old fixed names (a link to
    // another file, planted there) is never opened, truncated or followed.
    void neverWritesThroughWhatWasThereBefore() {
        writeBytes(path("victim.txt"), "precious");
        writeBytes(path("Config.ini"), "old");
        QVERIFY(QFile::link(path("victim.txt"), path("Config.ini.new")));
        QVERIFY(QFile::link(path("victim.txt"), path("Config.ini.part")));
        AtomicFile file(path("Config.ini"));
        QVERIFY(file.open());
        QVERIFY(QFileInfo(file.tempPath()).fileName().startsWith("Config.ini.lingobird-"));
        QVERIFY(lb::isLeftoverPartName(QFileInfo(file.tempPath()).fileName()));
        QVERIFY(file.write("new") && file.commit());
        QCOMPARE(readBytes(path("victim.txt")), QByteArray("precious"));
        QCOMPARE(readBytes(path("Config.ini")), QByteArray("new"));
    }

    // A settings file that is a link stays a link to the same file, which gets the new content.
    void aLinkStaysALinkToTheSameFile() {
        writeBytes(path("real/Config.ini"), "old");
        QVERIFY(QFile::link(path("real/Config.ini"), path("Config.ini")));
        QVERIFY(AtomicFile::writeAll(path("Config.ini"), "new"));
        QVERIFY(QFileInfo(path("Config.ini")).isSymLink());
        QCOMPARE(QFileInfo(path("Config.ini")).symLinkTarget(), path("real/Config.ini"));
        QCOMPARE(readBytes(path("real/Config.ini")), QByteArray("new"));
        QCOMPARE(entries(path("real")), QStringList{"Config.ini"});
    }

    void failureLeavesTheOldFile() {
        writeBytes(path("Config.ini"), "old");
        AtomicFile stopped(path("Config.ini"));
        stopped.setStopBeforeRenameForTesting(true);
        QVERIFY(stopped.open() && stopped.write("new"));
        QVERIFY(!stopped.commit());
        QCOMPARE(readBytes(path("Config.ini")), QByteArray("old"));
        // As after a crash: the part stays until the next start's clean-up.
        QCOMPARE(entries(m_dir->path()).size(), 2);

        AtomicFile discarded(path("Config.ini"));
        QVERIFY(discarded.open() && discarded.write("newer"));
        discarded.discard();
        QCOMPARE(readBytes(path("Config.ini")), QByteArray("old"));
        QCOMPARE(entries(m_dir->path()).size(), 2);

        writeBytes(path("not-a-folder"), "x");
        QString error;
        QVERIFY(!AtomicFile::writeAll(path("not-a-folder/Config.ini"), "new", &error));
        QVERIFY(!error.isEmpty());
    }

    // A pipe chosen as the file to copy is refused at once: opening it does not wait for a writer.
    void copyRefusesWhatIsNotARegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("folder") << "folder";
        QTest::newRow("missing") << "missing";
    }
    void copyRefusesWhatIsNotARegularFile() {
        QFETCH(QString, kind);
        const QString source = path("source");
        if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(source));
        }
        writeBytes(path("backup.dat"), "old backup");
        QString error;
        QVERIFY(!lb::copyFileAtomically(source, path("backup.dat"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBytes(path("backup.dat")), QByteArray("old backup"));
    }

    void copyCopiesEveryByte() {
        QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (qsizetype i = 0; i < big.size(); ++i) {
            big[i] = char(i * 7 + i / 4096);
        }
        writeBytes(path("u_Data.dat"), big);
        writeBytes(path("backup.dat"), "old backup");
        QVERIFY(lb::copyFileAtomically(path("u_Data.dat"), path("backup.dat")));
        QCOMPARE(readBytes(path("backup.dat")), big);
    }

    // The next start removes the parts killed writes left, and nothing else: not a part still being written
    // (it is locked), not a link with such a name, not the learner's files.
    void leftoversAreCleanedSafely() {
        const QString program = path("program");
        const QString backup = path("backup");
        writeBytes(program + "/Config.ini", "settings");
        writeBytes(program + "/Config.ini.lingobird-abc123.part", "killed write");
        writeBytes(program + "/data/u_Data.dat.lingobird-zz9zz9.part", "killed restore");
        writeBytes(program + "/data/u_Data.dat", "library");
        writeBytes(program + "/data/notes.part", "the learner's");
        writeBytes(backup + "/b.dat.lingobird-000000.part", "killed backup");
        writeBytes(backup + "/download.dat.part", "the learner's");
        writeBytes(path("outside.txt"), "outside");
        QVERIFY(QFile::link(path("outside.txt"), program + "/x.lingobird-linked.part"));
        QVERIFY(QFile::link(path("outside.txt"), program + "/y.lingobird-aaaaaa.part"));
        // A write in progress elsewhere holds its part locked.
        writeBytes(program + "/data/TempDB.dat.lingobird-inprog.part", "being written");
        const int held = ::open(QFile::encodeName(program + "/data/TempDB.dat.lingobird-inprog.part").constData(), O_RDONLY);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);

        const QStringList removed = lb::cleanLeftovers(program, {backup});
        ::close(held);
        QCOMPARE(removed.size(), 3);
        QCOMPARE(entries(program), QStringList({"Config.ini", "data", "x.lingobird-linked.part", "y.lingobird-aaaaaa.part"}));
        QCOMPARE(entries(program + "/data"),
                 QStringList({"TempDB.dat.lingobird-inprog.part", "notes.part", "u_Data.dat"}));
        QCOMPARE(entries(backup), QStringList{"download.dat.part"});
        QCOMPARE(readBytes(path("outside.txt")), QByteArray("outside"));
    }
};

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "test_atomicfile.moc"
