#pragma once

// The world the sentence frame's tests run in: the frame tests' shared world (tests/framekit/FrameFixture.h:
// a program folder in a temporary directory, the settings file, the manual clock, scripted dialogs, the fake
// player and recorder, a shown main window) with a small sentence course (catalogue, one sentence book, the
// installation's test keys), the lesson chosen in section "Sentence", and a registry that makes the real
// sentence frame.

#include "../framekit/FrameFixture.h"

#include "sentences/SentenceFrames.h"
#include "sentences/TTextFrame01.h"
#include "storage/Statement.h"

namespace sentencetest {

using frametest::typeText;

// Test key only; the delivered keys live in the installation's settings file.
inline const char* const SentenceKey = frametest::TestSentenceKey;
inline const QString Book = QStringLiteral("测试句子");
inline const QString Unit = QStringLiteral("测试句子单元");
inline const QString Lesson4 = QStringLiteral("会话");     // four sentences
inline const QString LessonEmpty = QStringLiteral("空课"); // no sentences

struct Sentence {
    QString juZi;
    QString juYi;
};

// The four sentences of 会话 in course order; each sentence's clips are "ja:" / "zh:" + its text, so a test
// can tell from the bytes the player got which sentence and which clip played.
inline const QList<Sentence>& lesson4() {
    static const QList<Sentence> sentences{
        {QStringLiteral("すみません。"), QStringLiteral("对不起。")},
        {QStringLiteral("Tシャツを買いました。"), QStringLiteral("我买了T恤。")},
        {QStringLiteral("いいえ、大丈夫です。"), QStringLiteral("不，没关系。")},
        {QStringLiteral("どうもありがとう。"), QStringLiteral("非常感谢。")},
    };
    return sentences;
}
inline QString sentence(int i) {
    return lesson4()[i].juZi;
}
inline QString japaneseClip(int i) {
    return QStringLiteral("ja:") + sentence(i);
}
inline QString chineseClip(int i) {
    return QStringLiteral("zh:") + sentence(i);
}

class Fixture : public frametest::FrameFixture {
public:
    Fixture() {
        makeCourse();
        chooseLesson("Sentence", Book, Unit, Lesson4);
        lb::registerSentenceFrames(lb::FrameRegistry::instance());
    }

    void makeCourse() const {
        makeCatalogue(lb::Library::Sentence, Book, "csjz.dat", Unit, {Lesson4, LessonEmpty});
        lb::Database book;
        QVERIFY(book.open(dir.filePath("data/csjz.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(book, lb::CourseFile::SentenceBook).ok());
        const lb::TextCipher cipher(SentenceKey);
        lb::BookWriter writer(book, cipher);
        for (int i = 0; i < lesson4().size(); ++i) {
            lb::SentenceEntry e;
            e.book = Book;
            e.unit = Unit;
            e.lesson = Lesson4;
            e.juZi = lesson4()[i].juZi;
            e.juYi = lesson4()[i].juYi;
            e.soundLb = japaneseClip(i).toUtf8();
            e.soundChi = chineseClip(i).toUtf8();
            QVERIFY(writer.addSentence(e).ok());
        }
        makeUserFileAndKeys();
    }

    // Presses "朗读句子" and waits the page button's 200 ms, so the lesson is loaded.
    lb::TTextFrame01* openFrame(bool waitForLoad = true) {
        return openStudyFrame<lb::TTextFrame01>(QStringLiteral("TextFrame01"), lb::module::TextFrame01,
                                                lb::TTextFrame01::PageButtonDelayMs, waitForLoad);
    }
    // Presses "输入练习" and waits for the load.
    void openInputPage() {
        click("sSpeedButton2");
        clock->advance(lb::TTextFrame01::PageButtonDelayMs);
    }

    bool shows(const QString& widgetName) const {
        const QWidget* w = control<QWidget>(widgetName);
        return w != nullptr && w->isVisible();
    }
    // The sentences of the session table in table order, as the browse grid lists them.
    QStringList gridSentences() const { return gridColumn0(); }
    // The sentences of `TextTemp` in table order (the input page's queue), with their Japanese clips.
    QStringList queue() const {
        QStringList out;
        lb::Statement q =
            set->memory().prepare(QStringLiteral("SELECT JuZi, Sound_Lb FROM TextTemp ORDER BY ID"));
        while (q.next()) {
            out << q.value(0).toString() + u'|' + QString::fromUtf8(q.value(1).toByteArray());
        }
        return out;
    }
};

} // namespace sentencetest
