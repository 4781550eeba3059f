#pragma once

// Small helpers the storage tests share: real SQLite files in a temporary folder, filled through the
// program's own writers.

#include "storage/CourseSchema.h"
#include "storage/Database.h"
#include "storage/TextCipher.h"
#include "storage/UserLibrary.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace lbtest {

// Test keys only; the delivered keys live in the installation's settings file.
inline const QByteArray kWordKey = "test-word-key";
inline const QByteArray kSentenceKey = "test-sentence-key";

inline const lb::TextCipher& wordCipher() {
    static const lb::TextCipher cipher(kWordKey);
    return cipher;
}
inline const lb::TextCipher& sentenceCipher() {
    static const lb::TextCipher cipher(kSentenceKey);
    return cipher;
}

// The learner's two libraries on a user file, with the test keys.
inline lb::UserLibrary userWords(const lb::Database& db) {
    return lb::UserLibrary(db, lb::userWordLibrary(), wordCipher());
}
inline lb::UserLibrary userSentences(const lb::Database& db) {
    return lb::UserLibrary(db, lb::userSentenceLibrary(), sentenceCipher());
}

// A test with a fresh user file for every test function (and every row of its data), open as "User_Data":
// call createUserFile() from init() and close m_db in cleanup().
class UserFileTest : public QObject {
protected:
    QTemporaryDir m_dir;
    QString m_path;
    lb::Database m_db{QStringLiteral("User_Data")};

    lb::UserLibrary words() const { return userWords(m_db); }
    lb::UserLibrary sentences() const { return userSentences(m_db); }
    void createUserFile() {
        m_path = QDir(m_dir.path()).filePath(QStringLiteral("u_%1.dat").arg(QTest::currentTestFunction()));
        QFile::remove(m_path);
        QVERIFY(m_db.open(m_path, lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(m_db, lb::CourseFile::UserFile).ok());
    }
};

// A clip: bytes of every value, zeros included, so a text conversion anywhere would show.
inline QByteArray clip(int seed, int size = 64) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        bytes[i] = char((seed * 31 + i * 7) & 0xFF);
    }
    return bytes;
}

inline lb::WordEntry word(const QString& lesson, const QString& hanZhi, const QString& jiaMing,
                          const QString& ciYi, int clipSeed = 0) {
    lb::WordEntry w;
    w.book = QStringLiteral("测试书");
    w.unit = QStringLiteral("第1单元");
    w.lesson = lesson;
    w.hanZhi = hanZhi;
    w.jiaMing = jiaMing;
    w.roman = QStringLiteral("roman-") + jiaMing;
    w.tone = QStringLiteral("⓪");
    w.ciXing = QStringLiteral("名");
    w.ciYi = ciYi;
    if (clipSeed > 0) {
        w.soundLb = clip(clipSeed);
        w.soundChi = clip(clipSeed + 1000, 96);
    }
    return w;
}

inline lb::SentenceEntry sentence(const QString& lesson, const QString& juZi, const QString& juYi,
                                  int clipSeed) {
    lb::SentenceEntry s;
    s.book = QStringLiteral("测试句子");
    s.unit = QStringLiteral("句子单元");
    s.lesson = lesson;
    s.juZi = juZi;
    s.juYi = juYi;
    s.soundLb = clip(clipSeed);
    s.soundChi = clip(clipSeed + 1000);
    return s;
}

// Creates a book (or user) file holding the given words and sentences; QVERIFY-style failures.
inline void makeBookFile(const QString& path, lb::CourseFile kind, const std::vector<lb::WordEntry>& words,
                         const std::vector<lb::SentenceEntry>& sentences = {}) {
    lb::Database db(QStringLiteral("fixture"));
    QVERIFY2(db.open(path, lb::OpenMode::ReadWriteCreate).ok(), qPrintable(path));
    lb::Status created = lb::createCourseTables(db, kind);
    QVERIFY2(created.ok(), qPrintable(created.error()));
    lb::Transaction tx(db);
    lb::BookWriter words1(db, wordCipher());
    for (const lb::WordEntry& w : words) {
        lb::Status added = words1.addWord(w);
        QVERIFY2(added.ok(), qPrintable(added.error()));
    }
    lb::BookWriter sentences1(db, sentenceCipher());
    for (const lb::SentenceEntry& s : sentences) {
        lb::Status added = sentences1.addSentence(s);
        QVERIFY2(added.ok(), qPrintable(added.error()));
    }
    QVERIFY(tx.commit().ok());
}

// Every row of the given tables, as text, so a test can see that nothing at all changed.
inline QString dumpTables(const lb::Database& db, const QStringList& tables) {
    QString out;
    for (const QString& table : tables) {
        lb::Statement q = db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        out += table + u'\n';
        while (q.next()) {
            for (int c = 0; c < q.columnCount(); ++c) {
                out += (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString()) + u'|';
            }
            out += u'\n';
        }
        if (q.failed() || !q.isValid()) {
            out += QStringLiteral("<error %1>\n").arg(q.error());
        }
    }
    return out;
}

// The tables of the user file.
inline QString dumpUserFile(const lb::Database& db) {
    return dumpTables(db, {QStringLiteral("TB_cUnit"), QStringLiteral("TB_cLesson"),
                           QStringLiteral("TB_Word"), QStringLiteral("TB_jUnit"),
                           QStringLiteral("TB_jLesson"), QStringLiteral("TB_Sentence")});
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace lbtest
