// The learner's library file as a whole: what is accepted as a backup to restore, and the restore itself.
#include "StorageFixture.h"

#include "storage/UserDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using lb::Database;
using lb::OpenMode;

namespace {

using lbtest::fileBytes;

void writeBytes(const QString& path, const QByteArray& bytes) { lbtest::writeFile(path, bytes); }

// A user file made by the program's own writers, with some words (and clips, so it spans many pages).
void makeUserFile(const QString& path, int words, const QString& lesson = QStringLiteral("L")) {
    std::vector<lb::WordEntry> entries;
    for (int i = 0; i < words; ++i) {
        lb::WordEntry w = lbtest::word(lesson, QString(), QStringLiteral("ことば%1").arg(i), QStringLiteral("词%1").arg(i));
        w.soundLb = lbtest::clip(i + 1, 3000);
        entries.push_back(w);
    }
    lbtest::makeBookFile(path, lb::CourseFile::UserFile, entries);
}

} // namespace

class UserDatabaseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void aSoundUserFileIsAccepted() {
        makeUserFile(path("u_Data.dat"), 3);
        const lb::Status checked = lb::checkUserDatabase(path("u_Data.dat"));
        QVERIFY2(checked.ok(), qPrintable(checked.error()));
    }

    // Damaged files, files with the right table names but wrong columns, and what is no file at all.
    void faultyFilesAreRefused_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("zeroed pages") << "zeroed";
        QTest::newRow("a table without a column the frames read") << "column";
        QTest::newRow("a table missing") << "table";
        QTest::newRow("not a database") << "text";
        QTest::newRow("empty") << "empty";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a folder") << "folder";
    }
    void faultyFilesAreRefused() {
        QFETCH(QString, fault);
        const QString file = path("backup.dat");
        if (fault == "zeroed") {
            makeUserFile(file, 60);
            QByteArray bytes = fileBytes(file);
            QVERIFY(bytes.size() > 20 * 4096);
            bytes.replace(4 * 4096, 12 * 4096, QByteArray(12 * 4096, '\0')); // pages of the words and clips
            writeBytes(file, bytes);
        } else if (fault == "column") {
            Database db(QStringLiteral("x"));
            QVERIFY(db.open(file, OpenMode::ReadWriteCreate).ok());
            QVERIFY(lb::createCourseTables(db, lb::CourseFile::UserFile).ok());
            QVERIFY(db.exec(QStringLiteral("ALTER TABLE TB_Word DROP COLUMN CiYi")).ok());
        } else if (fault == "table") {
            Database db(QStringLiteral("x"));
            QVERIFY(db.open(file, OpenMode::ReadWriteCreate).ok());
            QVERIFY(lb::createCourseTables(db, lb::CourseFile::UserFile).ok());
            QVERIFY(db.exec(QStringLiteral("DROP TABLE TB_jLesson")).ok());
        } else if (fault == "text") {
            writeBytes(file, "my notes\n");
        } else if (fault == "empty") {
            writeBytes(file, QByteArray());
        } else if (fault == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else {
            QVERIFY(QDir().mkpath(file));
        }
        QVERIFY(!lb::checkUserDatabase(file).ok()); // a pipe is refused without waiting for a writer

        makeUserFile(path("u_Data.dat"), 2);
        const QByteArray library = fileBytes(path("u_Data.dat"));
        QVERIFY(!lb::restoreUserDatabase(file, path("u_Data.dat"), path("Backup/u_Data.dat.bak")).ok());
        QCOMPARE(fileBytes(path("u_Data.dat")), library);
        QVERIFY(!QFile::exists(path("Backup/u_Data.dat.bak")));
        QCOMPARE(QDir(m_dir->path()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // The restored library replaces the old one, which is kept so the learner can go back.
    void restoreKeepsTheReplacedLibrary() {
        makeUserFile(path("u_Data.dat"), 2, QStringLiteral("old"));
        makeUserFile(path("backup.dat"), 5, QStringLiteral("restored"));
        const QByteArray old = fileBytes(path("u_Data.dat"));
        QVERIFY(QDir().mkpath(path("Backup")));
        const lb::Status restored = lb::restoreUserDatabase(path("backup.dat"), path("u_Data.dat"), path("Backup/u_Data.dat.bak"));
        QVERIFY2(restored.ok(), qPrintable(restored.error()));
        QCOMPARE(fileBytes(path("u_Data.dat")), fileBytes(path("backup.dat")));
        QCOMPARE(fileBytes(path("Backup/u_Data.dat.bak")), old);
    }

    // A journal a killed edit left beside the old library is rolled back into the old file (which is kept as
    // it was before the edit) and never into the restored one.
    void aStaleJournalNeverReachesTheRestoredFile() {
        makeUserFile(path("u_Data.dat"), 2, QStringLiteral("old"));
        const QByteArray old = fileBytes(path("u_Data.dat"));
        {
            // An edit that changed the file and was then killed: the file holds the change, its journal the
            // pages before it.
            Database db(QStringLiteral("User_Data"));
            QVERIFY(db.open(path("u_Data.dat"), OpenMode::ReadWrite).ok());
            QVERIFY(db.exec(QStringLiteral("PRAGMA cache_size=1; BEGIN; DELETE FROM TB_Word; "
                                           "INSERT INTO TB_Word(Lesson, Sound_Lb) VALUES('edit', zeroblob(200000))")).ok());
            QVERIFY(QFile::exists(path("u_Data.dat-journal")));
            QVERIFY(QFile::copy(path("u_Data.dat-journal"), path("journal-at-kill")));
            QVERIFY(QFile::copy(path("u_Data.dat"), path("file-at-kill")));
        }
        QFile::remove(path("u_Data.dat"));
        QVERIFY(QFile::copy(path("file-at-kill"), path("u_Data.dat")));
        QVERIFY(QFile::copy(path("journal-at-kill"), path("u_Data.dat-journal")));

        makeUserFile(path("backup.dat"), 5, QStringLiteral("restored"));
        QVERIFY(lb::restoreUserDatabase(path("backup.dat"), path("u_Data.dat"), path("u_Data.dat.bak")).ok());
        QVERIFY(!QFile::exists(path("u_Data.dat-journal")));
        QVERIFY2(lb::checkUserDatabase(path("u_Data.dat")).ok(), "the restored library is sound");
        QCOMPARE(fileBytes(path("u_Data.dat")), fileBytes(path("backup.dat")));
        // The kept library is the one before the killed edit.
        QCOMPARE(fileBytes(path("u_Data.dat.bak")), old);
    }
};

QTEST_GUILESS_MAIN(UserDatabaseTest)
#include "test_storage_userdb.moc"
