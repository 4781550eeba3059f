/*
 * Drives backup and restore against real files in a temporary folder, with scripted answers in
 * place of the dialogs. Each test starts from a user database holding one word, queues what the
 * learner would pick or answer, makes the call, and then compares file bytes, settings and the
 * last message. Answers have to be queued before the call, because the dialogs are answered while
 * it runs.
 */
#include "ShellTestWorld.h"

#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "shell/BackupRestore.h"
#include "ui/ScriptedDialogs.h"

#include "../base/FileFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "storage/CourseSchema.h"
#include "storage/Database.h"

#include <sys/stat.h>

#include <memory>

using lb::BackupRestore;

namespace {

// A user database with the six user tables (made by the program's own schema) and one word.
void makeUserDatabase(const QString& path, const char* word) {
    // SQLite creates a missing file but not a missing folder, so the folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // An old file would already hold the tables. Removing it lets a test call this again with
    // another word and get a database with different bytes.
    QFile::remove(path);
    lb::Database db(QStringLiteral("User_Data"));
    // A failed QVERIFY in a helper leaves only the helper; the test is marked failed but its body
    // goes on.
    QVERIFY(db.open(path, lb::OpenMode::ReadWriteCreate).ok());
    QVERIFY(lb::createCourseTables(db, lb::CourseFile::UserFile).ok());
    lb::Statement insert = db.prepare(QStringLiteral("INSERT INTO TB_Word(JiaMing) VALUES(:word)"));
    insert.bind(":word", QString::fromUtf8(word));
    QVERIFY(insert.exec());
}

using lbtest::writeBytes;

// A file that cannot be opened reads as empty bytes, so absence is tested with QFile::exists and
// not with this.
QByteArray contents(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so no test sees files
// or settings of another.
class BackupTest : public ShellTestWorld {
    Q_OBJECT

    QString userFile() const { return m_dir->filePath("data/u_Data.dat"); }

private Q_SLOTS:
    void init() {
        setUpWorld();
        makeUserDatabase(userFile(), "わたし");
    }
    void cleanup() { tearDownWorld(); }

    void suggestedNameCarriesTheDate() {
        QCOMPARE(BackupRestore::suggestedName(QDate(2015, 10, 10)), QString("灵鸟日语资料备份(20151010).dat"));
        // Month and day are padded to two digits: 2 January 2016 gives 20160102.
        QCOMPARE(BackupRestore::suggestedName(QDate(2016, 1, 2)), QString("灵鸟日语资料备份(20160102).dat"));
    }

    void backupFolderFollowsTheSetting() {
        QCOMPARE(BackupRestore::backupFolder(), QDir(m_dir->path()).filePath("Backup"));
        // A key that is present but empty differs from an absent one: the default folder then
        // comes back with a slash at its end. A path that is set comes back unchanged.
        m_ini->writeString("SystemSet", "BackupPath", "");
        QCOMPARE(BackupRestore::backupFolder(), QDir(m_dir->path()).filePath("Backup") + "/");
        m_ini->writeString("SystemSet", "BackupPath", "/srv/我的备份");
        QCOMPARE(BackupRestore::backupFolder(), QString("/srv/我的备份"));
    }

    // The folder "Backup" need not exist: it is made, so both dialogs open in it and not elsewhere.
    void bothDialogsStartInTheBackupFolderMadeWhenMissing() {
        const QString folder = QDir(m_dir->path()).filePath("Backup");
        QVERIFY(!QFileInfo::exists(folder));
        BackupRestore::backup(QDate(2015, 10, 10)); // the dialog is cancelled
        QCOMPARE(m_dialogs->last().kind, QString("save"));
        QCOMPARE(m_dialogs->last().file.startFolder, folder);
        QVERIFY(QFileInfo(folder).isDir());
        // Removed again so that the second half proves restore makes the folder by itself, without
        // help from the backup call above.
        QVERIFY(QDir(folder).removeRecursively());
        BackupRestore::restore({});
        QCOMPARE(m_dialogs->last().kind, QString("open"));
        QCOMPARE(m_dialogs->last().file.startFolder, folder);
        QVERIFY(QFileInfo(folder).isDir());
    }

    void backupCopiesAndRemembersTheOfferedFolder() {
        const QString picked = m_dir->filePath("elsewhere/b.dat");
        m_dialogs->queueText(picked);
        BackupRestore::backup(QDate(2015, 10, 10));
        // Entry 0 is the save dialog and last() is the closing message, so both ends of the run
        // are checked.
        QCOMPARE(m_dialogs->shown()[0].kind, QString("save"));
        QCOMPARE(m_dialogs->shown()[0].caption, QString("灵鸟日语资料备份"));
        QCOMPARE(m_dialogs->shown()[0].file.startFolder, QDir(m_dir->path()).filePath("Backup"));
        QCOMPARE(m_dialogs->shown()[0].file.suggestedName, QString("灵鸟日语资料备份(20151010).dat"));
        QCOMPARE(contents(picked), contents(userFile()));
        QCOMPARE(m_dialogs->last().text, QString("用户单词、句子资料已经备份完"));
        // The offered folder is remembered, not the one the learner picked.
        QCOMPARE(m_ini->readString("SystemSet", "BackupPath", "?"), QDir(m_dir->path()).filePath("Backup"));
    }

    void secondBackupAsksAndNoKeepsBothFiles() {
        const QString picked = m_dir->filePath("Backup/灵鸟日语资料备份(20151010).dat");
        m_dialogs->queueText(picked);
        BackupRestore::backup(QDate(2015, 10, 10));
        // The library is changed between the two backups, so the bytes tell which file holds which
        // state.
        makeUserDatabase(userFile(), "あなた");
        m_dialogs->queueText(picked);
        // No does not cancel the backup: it goes to a free name beside the first, with " (2)"
        // before the extension.
        m_dialogs->queueAnswer(lb::Dialogs::Answer::No);
        BackupRestore::backup(QDate(2015, 10, 10));
        QVERIFY(m_dialogs->shownTexts().contains("备份文件已经存在，是否进行覆盖？"));
        const QStringList files = QDir(m_dir->filePath("Backup")).entryList(QDir::Files, QDir::Name);
        // The numbered name sorts first because a space comes before a full stop.
        QCOMPARE(files, QStringList({"灵鸟日语资料备份(20151010) (2).dat", "灵鸟日语资料备份(20151010).dat"}));
        QVERIFY(contents(m_dir->filePath("Backup/灵鸟日语资料备份(20151010) (2).dat")) == contents(userFile()));
        QVERIFY(contents(picked) != contents(userFile()));

        m_dialogs->queueText(picked);
        m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes); // overwrite
        BackupRestore::backup(QDate(2015, 10, 10));
        QCOMPARE(contents(picked), contents(userFile()));
        // Still two files: Yes replaced the picked one and added none.
        QCOMPARE(QDir(m_dir->filePath("Backup")).entryList(QDir::Files).size(), 2);
    }

    void cancellingChangesNothing() {
        // An empty optional stands for a cancelled dialog.
        m_dialogs->queueText(std::nullopt);
        BackupRestore::backup(QDate(2015, 10, 10));
        // The folder is not remembered either when the dialog is cancelled.
        QVERIFY(!m_ini->hasKey("SystemSet", "BackupPath"));
        m_dialogs->queueText(std::nullopt);
        const QByteArray before = contents(userFile());
        BackupRestore::restore({});
        QCOMPARE(contents(userFile()), before);
    }

    // The restored library replaces the old one, which is kept in the backup folder so the learner can go back.
    void restoreReplacesTheLibrary() {
        const QString backup = m_dir->filePath("Backup/b.dat");
        makeUserDatabase(backup, "かぞく");
        // Read before the restore, which replaces this file.
        const QByteArray old = contents(userFile());
        m_dialogs->queueText(backup);
        int released = 0;
        // The callback lets the owner of the library let go of it. It has to run exactly once on
        // success and not at all when the file is refused.
        BackupRestore::restore([&] { ++released; });
        QCOMPARE(released, 1);
        QCOMPARE(contents(userFile()), contents(backup));
        const QString kept = m_dir->filePath("Backup/u_Data.dat.bak");
        QCOMPARE(BackupRestore::replacedLibraryPath(), kept);
        QCOMPARE(contents(kept), old);
        QCOMPARE(m_dialogs->last().kind, QString("message"));
        QCOMPARE(m_dialogs->last().text, QString("用户单词、句子资料已经恢复完。\n恢复前的资料保存在：%1").arg(kept));
        // Hidden files are listed too, so a temporary file left beside the library would fail
        // this.
        QCOMPARE(QDir(m_dir->filePath("data")).entryList(QDir::Files | QDir::Hidden), QStringList{"u_Data.dat"});
    }

    // With no library yet there is nothing to keep; the backup folder is made when missing.
    void restoreWithoutALibrary() {
        const QString backup = m_dir->filePath("elsewhere/b.dat");
        makeUserDatabase(backup, "かぞく");
        QVERIFY(QFile::remove(userFile()));
        m_dialogs->queueText(backup);
        // An empty callback is accepted when nobody has to release the library.
        BackupRestore::restore({});
        QCOMPARE(contents(userFile()), contents(backup));
        QVERIFY(!QFile::exists(m_dir->filePath("Backup/u_Data.dat.bak")));
        // Nothing was kept, so the message lacks the second line that names the kept file.
        QCOMPARE(m_dialogs->last().text, QString("用户单词、句子资料已经恢复完"));
    }

    void restoreRefusesWhatIsNotAUserDatabase_data() {
        // The bytes are written as they are when fault is empty; otherwise fault selects how the
        // bad file is built and the bytes are ignored.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fault");
        QTest::newRow("text file") << QByteArray("just some notes\n") << "";
        QTest::newRow("empty file") << QByteArray() << "";
        // The length is given because the text contains a zero byte, where a plain conversion
        // would stop. It is 16 bytes of SQLite header, 23 of garbage and the closing zero: 40.
        QTest::newRow("damaged header") << QByteArray("SQLite format 3\0garbage garbage garbage", 40) << "";
        QTest::newRow("the user tables with other columns") << QByteArray() << "columns";
        QTest::newRow("pages zeroed: integrity check fails") << QByteArray() << "zeroed";
        QTest::newRow("a pipe: refused, not waited on") << QByteArray() << "pipe";
    }
    void restoreRefusesWhatIsNotAUserDatabase() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fault);
        const QString bad = m_dir->filePath("bad.dat");
        if (fault == "columns") {
            lb::Database db(QStringLiteral("x"));
            QVERIFY(db.open(bad, lb::OpenMode::ReadWriteCreate).ok());
            // The six table names are right but the columns are not, so a check of names alone
            // would let this file through.
            for (const char* table : {"TB_cUnit", "TB_cLesson", "TB_Word", "TB_jUnit", "TB_jLesson", "TB_Sentence"}) {
                QVERIFY(db.exec(QStringLiteral("CREATE TABLE %1(ID INTEGER PRIMARY KEY, Name TEXT)").arg(table)).ok());
            }
        } else if (fault == "zeroed") {
            makeUserDatabase(bad, "かぞく");
            {
                // The inner block closes the database before its bytes are read and changed below.
                lb::Database db(QStringLiteral("x"));
                QVERIFY(db.open(bad, lb::OpenMode::ReadWrite).ok());
                // 80 rows of 3000 bytes make at least 240000 bytes, enough for the range zeroed
                // below to lie inside the file.
                QVERIFY(db.exec(QStringLiteral("INSERT INTO TB_Word(JiaMing, Sound_Lb) SELECT 'w', zeroblob(3000) "
                                               "FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<80) "
                                               "SELECT i FROM n)")).ok());
            }
            QByteArray image = contents(bad);
            // With pages of 4096 bytes this zeroes pages 3 to 52, bytes 8192 to 212991. Length and
            // header stay as they were, so only a look at the content finds the damage.
            image.replace(2 * 4096, 50 * 4096, QByteArray(50 * 4096, '\0'));
            writeBytes(bad, image);
        } else if (fault == "pipe") {
            // Opening a pipe for reading waits for a writer, and none comes here: a restore that
            // simply opened the file would hang.
            QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
        } else {
            writeBytes(bad, bytes);
        }
        const QByteArray before = contents(userFile());
        m_dialogs->queueText(bad);
        // QFAIL returns from the lambda only, but it marks the test as failed.
        BackupRestore::restore([] { QFAIL("the library must not be released for a refused file"); });
        QCOMPARE(contents(userFile()), before);
        QCOMPARE(m_dialogs->last().text, QString("所选文件不是灵鸟日语的用户资料备份文件，或者已经损坏，用户资料没有改变。"));
        QVERIFY(!QFile::exists(m_dir->filePath("Backup/u_Data.dat.bak")));
    }

    void restoreRefusesADatabaseWithoutTheUserTables() {
        const QString other = m_dir->filePath("other.dat");
        {
            lb::Database db(QStringLiteral("x"));
            QVERIFY(db.open(other, lb::OpenMode::ReadWriteCreate).ok());
            // This is a sound database made by the same schema code, but for a word book, so it
            // has to be refused for its tables and not for damage.
            QVERIFY(lb::createCourseTables(db, lb::CourseFile::WordBook).ok());
        }
        const QByteArray before = contents(userFile());
        m_dialogs->queueText(other);
        BackupRestore::restore({});
        QCOMPARE(contents(userFile()), before);
        QCOMPARE(m_dialogs->last().text, QString("所选文件不是灵鸟日语的用户资料备份文件，或者已经损坏，用户资料没有改变。"));
    }

    // "Overwrite: Yes" replaces the old backup only with a complete new one: when the copy fails (here the
    // library cannot be read) the old backup is still there, as it was.
    void overwritingKeepsTheOldBackupUntilTheNewOneIsComplete() {
        const QString picked = m_dir->filePath("Backup/b.dat");
        QDir().mkpath(m_dir->filePath("Backup"));
        writeBytes(picked, "the old backup");
        QVERIFY(QFile::remove(userFile()));
        QVERIFY(QDir().mkpath(userFile())); // a folder where the library should be: the copy fails
        m_dialogs->queueText(picked);
        m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        BackupRestore::backup(QDate(2015, 10, 10));
        QCOMPARE(contents(picked), QByteArray("the old backup"));
        QCOMPARE(m_dialogs->last().text, QString("用户单词、句子资料备份失败，请检查所选的文件夹是否可以写入。"));
        // With hidden files listed, this also shows that the failed copy left no partial file
        // behind.
        QCOMPARE(QDir(m_dir->filePath("Backup")).entryList(QDir::Files | QDir::Hidden), QStringList{"b.dat"});
    }
};

// This main makes a QCoreApplication, so no test here may create a widget; the scripted dialogs
// need none.
QTEST_GUILESS_MAIN(BackupTest)
#include "test_backup.moc"
