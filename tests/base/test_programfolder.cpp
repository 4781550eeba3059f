#include "base/ProgramFolder.h"
#include "base/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using lb::ProgramFolder;

namespace {
void touch(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
}
QByteArray contents(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

class ProgramFolderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() {
        ProgramFolder::setPath(m_dir.path());
        touch(m_dir.filePath("data/m_Data.dat"));
        touch(m_dir.filePath("data/Jap.MP3"));
        touch(m_dir.filePath("ok.wav"));
        touch(m_dir.filePath("MuteData/1.MP3"));
    }
    void cleanupTestCase() { ProgramFolder::reset(); }

    void resolvesWithoutRegardToCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("backslash") << "data\\m_Data.dat" << "data/m_Data.dat";
        QTest::newRow("folder in other case") << "Data\\Jap.MP3" << "data/Jap.MP3";
        QTest::newRow("file in other case") << "OK.wav" << "ok.wav";
        QTest::newRow("both in other case") << "mutedata\\1.mp3" << "MuteData/1.MP3";
        QTest::newRow("forward slash") << "DATA/M_DATA.DAT" << "data/m_Data.dat";
        QTest::newRow("new file keeps its spelling") << "temp\\Sound.mp3" << "temp/Sound.mp3";
        QTest::newRow("new file in existing folder") << "Data\\New.MP3" << "data/New.MP3";
    }

    void resolvesWithoutRegardToCase() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(ProgramFolder::resolve(name), QDir(m_dir.path()).filePath(expected));
    }

    void resolveForWritingCreatesTheFolders() {
        const QString path = ProgramFolder::resolveForWriting("Temp\\deep\\Sound.wav");
        QVERIFY(QFileInfo(QFileInfo(path).absolutePath()).isDir());
        QCOMPARE(path, QDir(m_dir.path()).filePath("Temp/deep/Sound.wav"));
    }

    // ---- the learner's files and the delivered data in two folders ----

    void learnerFilesGoToTheLearnersFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("learners");
        QTest::newRow("settings") << "Config.ini" << true;
        QTest::newRow("settings in other case") << "CONFIG.INI" << true;
        QTest::newRow("settings, dot first") << ".\\Config.ini" << true;
        QTest::newRow("user database") << "data\\u_Data.dat" << true;
        QTest::newRow("user database as a book file") << "Data\\u_Data.dat" << true;
        QTest::newRow("session database") << "data\\TempDB.dat" << true;
        QTest::newRow("question queue") << "data\\WZStrList.dat" << true;
        QTest::newRow("working file") << "temp\\Sound.mp3" << true;
        QTest::newRow("working folder") << "Temp" << true;
        QTest::newRow("backup folder") << "Backup" << true;
        QTest::newRow("a backup") << "Backup\\灵鸟日语资料备份(20151010).dat" << true;
        QTest::newRow("catalogue") << "data\\m_Data.dat" << false;
        QTest::newRow("book file") << "Data\\dxry.dat" << false;
        QTest::newRow("installation settings") << "data\\Lingobird.ini" << false;
        QTest::newRow("sound effect") << "OK.wav" << false;
        QTest::newRow("help page") << "Help\\Main.htm" << false;
        QTest::newRow("session database name elsewhere") << "TempDB.dat" << false;
        QTest::newRow("folder that only starts alike") << "Temporary\\x.wav" << false;
        QTest::newRow("settings of another folder") << "data\\Config.ini" << false;
    }
    void learnerFilesGoToTheLearnersFolder() {
        QFETCH(QString, name);
        QFETCH(bool, learners);
        QTemporaryDir dir;
        const QString program = dir.filePath("share/lingobird");
        const QString learner = dir.filePath("home/lingobird");
        ProgramFolder::setLayout({program, learner});
        QCOMPARE(ProgramFolder::isLearnerFile(name), learners);
        const QString resolved = ProgramFolder::resolve(name);
        QVERIFY2(resolved.startsWith((learners ? learner : program) + '/'), qPrintable(resolved));
        // In a portable folder both are the same folder.
        ProgramFolder::setPath(m_dir.path());
        QVERIFY(ProgramFolder::resolve(name).startsWith(m_dir.path() + '/'));
    }

    void theLearnersFilesAreFoundWithoutRegardToCase() {
        QTemporaryDir dir;
        ProgramFolder::setLayout({dir.filePath("program"), dir.filePath("learner")});
        touch(dir.filePath("learner/DATA/U_DATA.DAT"));
        touch(dir.filePath("program/data/u_Data.dat"));
        QCOMPARE(ProgramFolder::resolve("data\\u_Data.dat"), dir.filePath("learner/DATA/U_DATA.DAT"));
        QCOMPARE(ProgramFolder::resolve("Data\\m_Data.dat"), dir.filePath("program/data/m_Data.dat"));
        ProgramFolder::setPath(m_dir.path());
    }

    void layoutFollowsTheExecutablesPlace_data() {
        QTest::addColumn<bool>("installed");      // share/lingobird beside bin/
        QTest::addColumn<bool>("writable");       // what the folder check answers
        QTest::addColumn<bool>("learnerApart");
        QTest::newRow("portable, writable: nothing changes") << false << true << false;
        QTest::newRow("portable, not writable") << false << false << true;
        QTest::newRow("installed") << true << false << true;
        QTest::newRow("installed, writable (root)") << true << true << true;
    }
    void layoutFollowsTheExecutablesPlace() {
        QFETCH(bool, installed);
        QFETCH(bool, writable);
        QFETCH(bool, learnerApart);
        QTemporaryDir dir;
        const QString bin = dir.filePath("usr/bin");
        QDir().mkpath(bin);
        if (installed) {
            QDir().mkpath(dir.filePath("usr/share/lingobird/data"));
        }
        QStringList asked;
        const lb::FolderLayout layout = ProgramFolder::layoutFor(bin, [&](const QString& folder) {
            asked << folder;
            return writable;
        });
        QCOMPARE(layout.program, installed ? dir.filePath("usr/share/lingobird") : bin);
        QCOMPARE(layout.learner, learnerApart ? ProgramFolder::userDataFolder() : bin);
        QCOMPARE(layout.separate(), learnerApart);
        // An installed program does not even ask: its folder is never the learner's.
        QCOMPARE(asked, installed ? QStringList() : QStringList{bin});
    }

    void theUserDataFolderIsTheProgramsApplicationDataFolder() {
        QTemporaryDir dir;
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("xdg")));
        const QString name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("lingobird");
        QCOMPARE(ProgramFolder::userDataFolder(), dir.filePath("xdg/lingobird"));
        QCOMPARE(ProgramFolder::userDataFolder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QCoreApplication::setApplicationName(name);
        // Whatever the running program calls itself (the data builder, a test), the folder is the same.
        QCOMPARE(ProgramFolder::userDataFolder(), dir.filePath("xdg/lingobird"));
        before.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", before);
    }

    void anInstalledProgramFindsItsFoldersFromItsExecutable() {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("prefix/bin"));
        touch(dir.filePath("prefix/share/lingobird/data/m_Data.dat"));
        ProgramFolder::setExecutableFolder(dir.filePath("prefix/bin"));
        QCOMPARE(ProgramFolder::path(), dir.filePath("prefix/share/lingobird"));
        QCOMPARE(ProgramFolder::learnerPath(), ProgramFolder::userDataFolder());
        QCOMPARE(ProgramFolder::resolve("Data\\M_DATA.DAT"), dir.filePath("prefix/share/lingobird/data/m_Data.dat"));
        ProgramFolder::setPath(m_dir.path());
    }

    void firstStartCopiesTheStarterFilesOnce() {
        QTemporaryDir dir;
        const QString program = dir.filePath("program");
        const QString learner = dir.filePath("home/.local/share/lingobird");
        touch(program + "/data/u_Data.dat", "starter words");
        touch(program + "/data/TempDB.dat", "starter sessions");
        touch(program + "/data/m_Data.dat", "catalogue");
        // Installed files are read-only; the learner's copies must not be.
        for (const char* name : {"/data/u_Data.dat", "/data/TempDB.dat"}) {
            QFile::setPermissions(program + name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        ProgramFolder::setLayout({program, learner});

        const lb::LearnerFolderResult first = ProgramFolder::prepareLearnerFolder();
        QVERIFY(first.ok());
        QCOMPARE(first.copied, QStringList({"data\\u_Data.dat", "data\\TempDB.dat"}));
        QCOMPARE(contents(learner + "/data/u_Data.dat"), QByteArray("starter words"));
        QCOMPARE(contents(learner + "/data/TempDB.dat"), QByteArray("starter sessions"));
        QVERIFY(QFileInfo(learner + "/data/u_Data.dat").permissions().testFlag(QFile::WriteOwner));
        QVERIFY(QFileInfo(learner + "/data/TempDB.dat").permissions().testFlag(QFile::WriteOwner));
        QVERIFY(QFileInfo(learner + "/Temp").isDir());
        QVERIFY(QFileInfo(learner + "/Backup").isDir());
        QVERIFY(!QFileInfo::exists(learner + "/data/m_Data.dat")); // delivered data stays where it is
        QCOMPARE(QDir(learner + "/data").entryList(QDir::Files, QDir::Name), QStringList({"TempDB.dat", "u_Data.dat"}));

        // The next start keeps what the learner has.
        touch(learner + "/data/u_Data.dat", "the learner's own words");
        const lb::LearnerFolderResult second = ProgramFolder::prepareLearnerFolder();
        QVERIFY(second.ok());
        QVERIFY(second.copied.isEmpty());
        QCOMPARE(contents(learner + "/data/u_Data.dat"), QByteArray("the learner's own words"));
        ProgramFolder::setPath(m_dir.path());
    }

    void aLearnersFolderThatCannotBeMadeIsReported() {
        QTemporaryDir dir;
        touch(dir.filePath("program/data/u_Data.dat"));
        touch(dir.filePath("blocked")); // a file where the learner's folder should go
        ProgramFolder::setLayout({dir.filePath("program"), dir.filePath("blocked/lingobird")});
        const lb::LearnerFolderResult result = ProgramFolder::prepareLearnerFolder();
        QVERIFY(!result.ok());
        QVERIFY(result.copied.isEmpty());
        QVERIFY(result.failed.contains(dir.filePath("blocked/lingobird/data/u_Data.dat")));
        ProgramFolder::setPath(m_dir.path());
    }

    void aPortableFolderIsLeftAsItIs() {
        QTemporaryDir dir;
        touch(dir.filePath("data/u_Data.dat"));
        ProgramFolder::setPath(dir.path());
        QVERIFY(!ProgramFolder::layout().separate());
        const lb::LearnerFolderResult result = ProgramFolder::prepareLearnerFolder();
        QVERIFY(result.ok());
        QVERIFY(result.copied.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"data"}));
        ProgramFolder::setPath(m_dir.path());
    }

    void theWorkingFolderEmptiedAtStartIsTheLearners() {
        QTemporaryDir dir;
        touch(dir.filePath("program/Temp/delivered.wav"));
        touch(dir.filePath("learner/Temp/Sound.mp3"));
        ProgramFolder::setLayout({dir.filePath("program"), dir.filePath("learner")});
        QCOMPARE(lb::emptyProgramTempFolder().removed, 1);
        QVERIFY(!QFile::exists(dir.filePath("learner/Temp/Sound.mp3")));
        QVERIFY(QFile::exists(dir.filePath("program/Temp/delivered.wav")));
        ProgramFolder::setPath(m_dir.path());
    }

    void tempCleanupEmptiesNestedFoldersAndKeepsThem() {
        QTemporaryDir dir;
        const QString temp = dir.filePath("Temp");
        touch(temp + "/Sound.mp3");
        touch(temp + "/a/b/LXSound.wav");
        touch(temp + "/a/Formula.dat");
        QFile::setPermissions(temp + "/a/Formula.dat", QFile::ReadOwner); // read-only: cleared first
        const auto result = lb::emptyFolder(temp);
        QVERIFY(result.complete);
        QCOMPARE(result.removed, 3);
        QVERIFY(QFileInfo(temp + "/a/b").isDir());
        QVERIFY(QDir(temp).entryList(QDir::Files).isEmpty());
        QVERIFY(QDir(temp + "/a/b").entryList(QDir::Files).isEmpty());
    }

    void tempCleanupStopsAtTheFirstFileThatResists() {
        QTemporaryDir dir;
        const QString temp = dir.filePath("Temp");
        touch(temp + "/1.wav");
        touch(temp + "/2.wav");
        touch(temp + "/3.wav");
        QStringList tried;
        const auto result = lb::emptyFolder(temp, [&](const QString& path) {
            tried << QFileInfo(path).fileName();
            return !path.endsWith("2.wav") && QFile::remove(path);
        });
        QVERIFY(!result.complete);
        QCOMPARE(result.removed, 1);
        QCOMPARE(tried, QStringList({"1.wav", "2.wav"}));
        QVERIFY(QFile::exists(temp + "/3.wav"));
    }

    // "Temp" as a link (to the system's temporary folder, to a home folder): nothing outside is touched, and only
    // the link goes, so the working files land in a folder of the program's own again.
    void tempCleanupNeverFollowsALinkedTemp() {
        QTemporaryDir dir;
        const QString outside = dir.filePath("home");
        touch(outside + "/letter.txt");
        touch(outside + "/photos/cat.jpg");
        const QString temp = dir.filePath("Temp");
        QVERIFY(QFile::link(outside, temp));
        const auto result = lb::emptyFolder(temp);
        QVERIFY(result.complete);
        QVERIFY(QFile::exists(outside + "/letter.txt"));
        QVERIFY(QFile::exists(outside + "/photos/cat.jpg"));
        QVERIFY(!QFileInfo(temp).isSymLink());
        QVERIFY(!QFileInfo::exists(temp));
    }

    // Links inside "Temp" are removed as links: their targets keep their content and their permissions.
    void tempCleanupRemovesLinksAsLinks() {
        QTemporaryDir dir;
        const QString outside = dir.filePath("outside");
        touch(outside + "/keep.txt");
        touch(outside + "/sub/keep2.txt");
        QFile::setPermissions(outside + "/keep.txt", QFile::ReadOwner);
        const QString temp = dir.filePath("Temp");
        touch(temp + "/Sound.mp3");
        QVERIFY(QFile::link(outside + "/keep.txt", temp + "/file-link"));
        QVERIFY(QFile::link(outside + "/sub", temp + "/folder-link"));
        const auto result = lb::emptyFolder(temp);
        QVERIFY(result.complete);
        QCOMPARE(result.removed, 3);
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFile::exists(outside + "/keep.txt"));
        QVERIFY(QFile::exists(outside + "/sub/keep2.txt"));
        QVERIFY(!(QFile::permissions(outside + "/keep.txt") & QFile::WriteOwner)); // not made writable
    }

    void tempCleanupOfAMissingFolderIsNoError() {
        const auto result = lb::emptyFolder(m_dir.filePath("NoSuchTemp"));
        QVERIFY(result.complete);
        QCOMPARE(result.removed, 0);
    }
};

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "test_programfolder.moc"
