#include "ShellTestWorld.h"

#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "shell/BackupRestore.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

using lb::BackupRestore;

namespace {

// A user database with the six user tables and one word.
void makeUserDatabase(const QString& path, const char* word) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const QByteArray sql = QByteArray("CREATE TABLE TB_cUnit(ID INTEGER PRIMARY KEY, Book TEXT, Unit TEXT);"
                                      "CREATE TABLE TB_cLesson(ID INTEGER PRIMARY KEY, Book TEXT, Unit TEXT, Lesson TEXT);"
                                      "CREATE TABLE TB_Word(ID INTEGER PRIMARY KEY, JiaMing TEXT);"
                                      "CREATE TABLE TB_jUnit(ID INTEGER PRIMARY KEY, Book TEXT, Unit TEXT);"
                                      "CREATE TABLE TB_jLesson(ID INTEGER PRIMARY KEY, Book TEXT, Unit TEXT, Lesson TEXT);"
                                      "CREATE TABLE TB_Sentence(ID INTEGER PRIMARY KEY, JuZi TEXT);"
                                      "INSERT INTO TB_Word(JiaMing) VALUES('") +
                            word + "');";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

QByteArray contents(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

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
        QCOMPARE(BackupRestore::suggestedName(QDate(2016, 1, 2)), QString("灵鸟日语资料备份(20160102).dat"));
    }

    void backupFolderFollowsTheSetting() {
        QCOMPARE(BackupRestore::backupFolder(), QDir(m_dir->path()).filePath("Backup"));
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
        makeUserDatabase(userFile(), "あなた");
        m_dialogs->queueText(picked);
        m_dialogs->queueAnswer(lb::Dialogs::Answer::No);
        BackupRestore::backup(QDate(2015, 10, 10));
        QVERIFY(m_dialogs->shownTexts().contains("备份文件已经存在，是否进行覆盖？"));
        const QStringList files = QDir(m_dir->filePath("Backup")).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList({"灵鸟日语资料备份(20151010) (2).dat", "灵鸟日语资料备份(20151010).dat"}));
        QVERIFY(contents(m_dir->filePath("Backup/灵鸟日语资料备份(20151010) (2).dat")) == contents(userFile()));
        QVERIFY(contents(picked) != contents(userFile()));

        m_dialogs->queueText(picked);
        m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes); // overwrite
        BackupRestore::backup(QDate(2015, 10, 10));
        QCOMPARE(contents(picked), contents(userFile()));
        QCOMPARE(QDir(m_dir->filePath("Backup")).entryList(QDir::Files).size(), 2);
    }

    void cancellingChangesNothing() {
        m_dialogs->queueText(std::nullopt);
        BackupRestore::backup(QDate(2015, 10, 10));
        QVERIFY(!m_ini->hasKey("SystemSet", "BackupPath"));
        m_dialogs->queueText(std::nullopt);
        const QByteArray before = contents(userFile());
        BackupRestore::restore({});
        QCOMPARE(contents(userFile()), before);
    }

    void restoreReplacesTheLibrary() {
        const QString backup = m_dir->filePath("Backup/b.dat");
        makeUserDatabase(backup, "かぞく");
        m_dialogs->queueText(backup);
        int released = 0;
        BackupRestore::restore([&] { ++released; });
        QCOMPARE(released, 1);
        QCOMPARE(contents(userFile()), contents(backup));
        QCOMPARE(m_dialogs->last().kind, QString("message"));
        QCOMPARE(m_dialogs->last().text, QString("用户单词、句子资料已经恢复完"));
        QVERIFY(!QFile::exists(userFile() + ".part"));
    }

    void restoreRefusesWhatIsNotAUserDatabase_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text file") << QByteArray("just some notes\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("damaged database") << QByteArray("SQLite format 3\0garbage garbage garbage", 40);
    }
    void restoreRefusesWhatIsNotAUserDatabase() {
        QFETCH(QByteArray, bytes);
        const QString bad = m_dir->filePath("bad.dat");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QByteArray before = contents(userFile());
        m_dialogs->queueText(bad);
        BackupRestore::restore([] { QFAIL("the library must not be released for a refused file"); });
        QCOMPARE(contents(userFile()), before);
        QCOMPARE(m_dialogs->last().text, QString("所选文件不是灵鸟日语的用户资料备份文件，用户资料没有改变。"));
    }

    void restoreRefusesADatabaseWithoutTheUserTables() {
        const QString other = m_dir->filePath("other.dat");
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(other).constData(), &db);
        sqlite3_exec(db, "CREATE TABLE TB_Word(ID INTEGER);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QString why;
        QVERIFY(!BackupRestore::isUserDatabase(other, &why));
        QCOMPARE(why, QString("the user tables are missing"));
        QVERIFY(BackupRestore::isUserDatabase(userFile()));
    }

    void safeCopyNeverLeavesAHalfFile() {
        const QString target = m_dir->filePath("target.dat");
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("old");
        t.close();
        QVERIFY(!BackupRestore::safeCopy(m_dir->filePath("missing.dat"), target));
        QCOMPARE(contents(target), QByteArray("old"));
        QVERIFY(!QFile::exists(target + ".part"));
    }
};

QTEST_GUILESS_MAIN(BackupTest)
#include "test_backup.moc"
