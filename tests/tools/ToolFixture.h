#pragma once

// The world the voice repeater's and the MP3 maker's tests run in: the frame tests' shared world
// (tests/framekit/FrameFixture.h) with a small course of both libraries — a word book of three words (one
// without kanji, one without a part of speech) and a sentence book of two sentences — both lessons chosen in
// the frames' sections, and the tools' frames registered as the program registers them.
//
// Clips are "ja:" / "zh:" + the item's kana or sentence, so a test can tell from the bytes the player got
// what played; with tones, they are short real MP3 tones (tests/audio's fixtures) the MP3 maker can decode.

#include "../framekit/FrameFixture.h"

#include "AudioFixtures.h"
#include "storage/Statement.h"
#include "tools/TVoiceOutFrame.h"
#include "tools/TVoiceRepeatFrame.h"
#include "tools/ToolFrames.h"

namespace tooltest {

inline const QString WordBook = QStringLiteral("测试单词");
inline const QString WordUnit = QStringLiteral("测试单词单元");
inline const QString WordLesson = QStringLiteral("第1课");
inline const QString WordLesson2 = QStringLiteral("第2课"); // empty
inline const QString SentenceBook = QStringLiteral("测试句子");
inline const QString SentenceUnit = QStringLiteral("测试句子单元");
inline const QString SentenceLesson = QStringLiteral("会话");

struct Word {
    QString hanZhi, jiaMing, roman, ciXing, ciYi;
};
inline const QList<Word>& words() {
    static const QList<Word> w{
        {QStringLiteral("学生"), QStringLiteral("がくせい"), QStringLiteral("gakusei"), QStringLiteral("名"),
         QStringLiteral("学生")},
        {QString(), QStringLiteral("これ"), QStringLiteral("kore"), QStringLiteral("代"), QStringLiteral("这个")},
        {QStringLiteral("先生"), QStringLiteral("せんせい"), QStringLiteral("sensei"), QString(),
         QStringLiteral("老师")},
    };
    return w;
}
inline const QStringList& sentences() {
    static const QStringList s{QStringLiteral("すみません。"), QStringLiteral("どうもありがとう。")};
    return s;
}
inline const QStringList& sentenceMeanings() {
    static const QStringList s{QStringLiteral("对不起。"), QStringLiteral("非常感谢。")};
    return s;
}

class Fixture : public frametest::FrameFixture {
public:
    explicit Fixture(bool toneClips = false) : m_tones(toneClips) {
        makeCourse();
        for (const char* section : {"VoiceRepeat", "VoiceOut"}) {
            ini->writeString(section, "cBookName", WordBook);
            ini->writeString(section, "cUnitName", WordUnit);
            ini->writeString(section, "cLessonName", WordLesson);
            ini->writeString(section, "jBookName", SentenceBook);
            ini->writeString(section, "jUnitName", SentenceUnit);
            ini->writeString(section, "jLessonName", SentenceLesson);
            ini->writeBool(section, "RandomOrder", false);
        }
        lb::registerToolFrames(lb::FrameRegistry::instance());
    }

    QByteArray clip(const char* language, const QString& text) const {
        if (m_tones) {
            return fixtures::sine(fixtures::Container::Mp3, 22050, 1, 300, language[0] == 'j' ? 440.0 : 880.0);
        }
        return QByteArray(language) + ':' + text.toUtf8();
    }

    void makeCourse() const {
        makeCatalogue(lb::Library::Word, WordBook, "cwjz.dat", WordUnit, {WordLesson, WordLesson2});
        {
            lb::Database menu;
            QVERIFY(menu.open(dir.filePath("data/m_Data.dat"), lb::OpenMode::ReadWrite).ok());
            QVERIFY(lb::appendBook(menu, lb::Library::Sentence, SentenceBook, "csjz.dat").ok());
            QVERIFY(lb::appendUnit(menu, lb::Library::Sentence, SentenceBook, SentenceUnit).ok());
            QVERIFY(lb::appendLesson(menu, lb::Library::Sentence, SentenceUnit, SentenceLesson).ok());
        }
        lb::Database wordBook;
        QVERIFY(wordBook.open(dir.filePath("data/cwjz.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(wordBook, lb::CourseFile::WordBook).ok());
        const lb::TextCipher wordCipher(frametest::TestWordKey);
        lb::BookWriter words(wordBook, wordCipher);
        for (const Word& w : tooltest::words()) {
            lb::WordEntry e;
            e.book = WordBook;
            e.unit = WordUnit;
            e.lesson = WordLesson;
            e.hanZhi = w.hanZhi;
            e.jiaMing = w.jiaMing;
            e.roman = w.roman;
            e.ciXing = w.ciXing;
            e.ciYi = w.ciYi;
            e.soundLb = clip("ja", w.jiaMing);
            e.soundChi = clip("zh", w.jiaMing);
            QVERIFY(words.addWord(e).ok());
        }
        lb::Database sentenceBook;
        QVERIFY(sentenceBook.open(dir.filePath("data/csjz.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(sentenceBook, lb::CourseFile::SentenceBook).ok());
        const lb::TextCipher sentenceCipher(frametest::TestSentenceKey);
        lb::BookWriter writer(sentenceBook, sentenceCipher);
        for (int i = 0; i < sentences().size(); ++i) {
            lb::SentenceEntry e;
            e.book = SentenceBook;
            e.unit = SentenceUnit;
            e.lesson = SentenceLesson;
            e.juZi = sentences()[i];
            e.juYi = sentenceMeanings()[i];
            e.soundLb = clip("ja", sentences()[i]);
            e.soundChi = clip("zh", sentences()[i]);
            QVERIFY(writer.addSentence(e).ok());
        }
        makeUserFileAndKeys();
    }

    lb::TVoiceRepeatFrame* openRepeater() {
        return openStudyFrame<lb::TVoiceRepeatFrame>(QStringLiteral("VoiceRepeatFrame"), lb::module::VoiceRepeat, 0,
                                                     true);
    }
    lb::TVoiceOutFrame* openMaker() {
        return openStudyFrame<lb::TVoiceOutFrame>(QStringLiteral("VoiceOutFrame"), lb::module::VoiceOut, 0, true);
    }

    // Chooses a lesson in the main window's menu of a library, as the learner does.
    void chooseInMenu(lb::StudyFrame::Library library, const QString& book, const QString& unit,
                      int lessonPosition, const QString& lesson) {
        lb::LessonMenus* menus = mainWindow().lessonMenus();
        menus->chooseItem(library, 1, 0, book);
        menus->chooseItem(library, 2, 0, unit);
        menus->chooseItem(library, 3, lessonPosition, lesson);
        menus->waitForRebuilds();
        clock->advance(0);
    }

private:
    bool m_tones;
};

} // namespace tooltest
