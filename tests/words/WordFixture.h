#pragma once

// The world the word frame's tests run in: the frame tests' shared world (tests/framekit/FrameFixture.h: a
// program folder in a temporary directory, the settings file, the manual clock, scripted dialogs, the fake
// player and recorder, a shown main window) with a small word course (catalogue, one word book, the
// installation's test keys), a microphone, the lesson chosen in section "WordSteno", and a registry that
// makes the real word frame.

#include "../framekit/FrameFixture.h"

#include "storage/Database.h"
#include "storage/SessionCursor.h"
#include "storage/Statement.h"
#include "words/TWordFrame01.h"
#include "words/WordFrames.h"

#include <QFileInfo>

namespace wordtest {

using frametest::typeText;

// Test key only; the delivered keys live in the installation's settings file.
inline const char* const WordKey = frametest::TestWordKey;
inline const QString Book = QStringLiteral("测试书");
inline const QString Unit = QStringLiteral("测试书第1单元");
inline const QString Lesson6 = QStringLiteral("第1课");    // six words
inline const QString Lesson1 = QStringLiteral("单词课");   // one word
inline const QString LessonEmpty = QStringLiteral("空课"); // no words

struct Word {
    QString hanZhi;
    QString jiaMing;
    QString ciXing;
    QString ciYi;
};

// The six words of 第1课 in course order; each word's clips are "ja:" / "zh:" + its kana, so a test can
// tell from the bytes the player got which word and which clip played.
inline const QList<Word>& lesson6Words() {
    static const QList<Word> words{
        {QStringLiteral("学生"), QStringLiteral("がくせい"), QStringLiteral("名"), QStringLiteral("学生")},
        {QStringLiteral("先生"), QStringLiteral("せんせい"), QStringLiteral("名"), QStringLiteral("老师")},
        {QString(), QStringLiteral("これ"), QStringLiteral("代"), QStringLiteral("这个")},
        {QStringLiteral("学校"), QStringLiteral("がっこう"), QString(), QStringLiteral("学校")},
        {QStringLiteral("本"), QStringLiteral("ほん"), QStringLiteral("名"), QString()},
        {QStringLiteral("日本語"), QStringLiteral("にほんご"), QStringLiteral("名"), QStringLiteral("日语")},
    };
    return words;
}

inline QByteArray japaneseClip(const QString& kana) {
    return ("ja:" + kana).toUtf8();
}
inline QByteArray chineseClip(const QString& kana) {
    return ("zh:" + kana).toUtf8();
}

// The rows of a saved session table (UnFinishedWord1, UnFinishedWord2) in the database file; -1 when the
// file or the table is missing.
inline int savedRows(const QString& path, const QString& table) {
    lb::Database db;
    if (!QFileInfo(path).isFile() || !db.open(path, lb::OpenMode::ReadOnly).ok()) {
        return -1;
    }
    const auto exists = db.tableExists(table);
    if (!exists || !*exists) {
        return -1;
    }
    lb::Statement count = db.prepare("SELECT COUNT(*) FROM " + table);
    return count.next() ? int(count.integer(0)) : -1;
}

class Fixture : public frametest::FrameFixture {
public:
    Fixture() {
        makeCourse();
        chooseLesson("WordSteno", Book, Unit, Lesson6);
        lb::FakeRecorder::Device mic;
        mic.name = QStringLiteral("Microphone");
        recorder->addDevice(mic);
        lb::registerWordFrames(lb::FrameRegistry::instance());
    }

    void makeCourse() const {
        makeCatalogue(lb::Library::Word, Book, "book1.dat", Unit, {Lesson6, Lesson1, LessonEmpty});
        lb::Database book;
        QVERIFY(book.open(dir.filePath("data/book1.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(book, lb::CourseFile::WordBook).ok());
        const lb::TextCipher cipher(WordKey);
        lb::BookWriter writer(book, cipher);
        auto add = [&](const QString& lesson, const Word& w) {
            lb::WordEntry e;
            e.book = Book;
            e.unit = Unit;
            e.lesson = lesson;
            e.hanZhi = w.hanZhi;
            e.jiaMing = w.jiaMing;
            e.roman = QStringLiteral("roman-") + w.jiaMing;
            e.ciXing = w.ciXing;
            e.ciYi = w.ciYi;
            e.soundLb = japaneseClip(w.jiaMing);
            e.soundChi = chineseClip(w.jiaMing);
            QVERIFY(writer.addWord(e).ok());
        };
        for (const Word& w : lesson6Words()) {
            add(Lesson6, w);
        }
        add(Lesson1,
            {QStringLiteral("猫"), QStringLiteral("ねこ"), QStringLiteral("名"), QStringLiteral("猫")});
        makeUserFileAndKeys();
    }

    // Presses "单词初记" and waits the mode button's 200 ms, so the lesson is loaded.
    lb::TWordFrame01* openFrame(bool waitForLoad = true) {
        return openStudyFrame<lb::TWordFrame01>(QStringLiteral("WordFrame01"), lb::module::WordFrame01,
                                                lb::TWordFrame01::ModeButtonDelayMs, waitForLoad);
    }

    // Leaves the frame and queues the answer to the question a frame may ask when it opens again: 1 yes, 0
    // no, -1 none.
    void leaveAndQueueAnswer(int answer) {
        leaveFrame();
        dialogs->clear();
        if (answer >= 0) {
            dialogs->queueAnswer(answer == 1 ? lb::Dialogs::Answer::Yes : lb::Dialogs::Answer::No);
        }
    }
    // The words of the session table in table order, as the browse grid lists them.
    QStringList gridWords() const { return gridColumn0(); }
};

} // namespace wordtest
