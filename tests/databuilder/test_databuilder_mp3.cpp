/*
 * Runs the mp3 command on a small built course and checks its exit code, its messages, the sound
 * files and the lyrics beside them. The setup step builds the program folder once, and the tests
 * then read from it, so it has to succeed first. A test passes arguments through the command
 * runner, finds the results under its own output folder, decodes the sound to measure its length
 * and splits the lyrics into lines to compare them by index. The table of wrong calls at the end
 * expects a message and a non-zero exit code instead of files.
 */
#include "CommandRun.h"
#include "FixtureCourse.h"

#include "audio/Decoder.h"
#include "base/ProgramFolder.h"
#include "render/Lyrics.h"
#include "storage/CodePage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = lbtest::CommandRun;

Run run(const QStringList& arguments) {
    return lbtest::runCommand(arguments);
}

// Measures the length by decoding to the end, so a file that cannot be played gives a wrong
// length. The result is -1 when no decoder opens, which fails the lower bounds the tests set. The
// count is in frames, not samples: 88200 frames at 44100 Hz give 2000 ms with one channel or two.
qint64 decodedMs(const QString& path) {
    const auto decoder = lb::SoundDecoder::fromFile(path);
    if (!decoder) {
        return -1;
    }
    std::vector<float> block(8192);
    qint64 frames = 0;
    // The request shrinks with the channel count, 2048 frames for stereo, so the samples stay
    // within the block. A zero or negative result ends the loop.
    for (qint64 got; (got = decoder->readFloat(block.data(), 4096 / decoder->info().channels)) > 0;) {
        frames += got;
    }
    return frames * 1000 / decoder->info().sampleRate;
}

// Splits at CR LF, so lyrics with bare line feeds would stay one entry and fail the size checks.
// Empty entries go, both the blank line after the header and the one the last line end leaves, and
// the indexes in the tests count without them.
QStringList lines(const QByteArray& bytes) {
    QStringList l = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    l.removeAll(QString());
    return l;
}

// A file that cannot be opened reads as empty, which the checks on its content then report.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class Mp3CommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The built program folder, set by initTestCase and passed as the first argument after "mp3".
    QString m_program;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        lb::databuilder::FixtureCourse course = lb::databuilder::FixtureCourse::small();
        // A second lesson gives --all two files to write. It is a lesson of its own so that 测试第1课
        // keeps its three words.
        course.wordBooks[0].words.push_back({QStringLiteral("测试单元"),
                                             QStringLiteral("测试第2课"),
                                             QStringLiteral("本"),
                                             QStringLiteral("ほん"),
                                             {},
                                             QStringLiteral("①"),
                                             QStringLiteral("名"),
                                             QStringLiteral("书"),
                                             QStringLiteral("shu1")});
        const lb::databuilder::BuildReport built = lb::databuilder::buildFixture(course, m_dir.path());
        QVERIFY2(built.ok, qPrintable(built.problems.join(u'\n')));
        m_program = path(QStringLiteral("program"));
    }

    void wordLessonInTheLessonsOrder() {
        const QString out = path(QStringLiteral("out-words"));
        const Run r = run({"mp3", m_program, "--book", "测试词库", "--lesson", "测试第1课", "--out", out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString mp3 = QDir(out).filePath(QStringLiteral("测试词库-单词/测试第1课.mp3"));
        // The seconds are left out of the expected text because they depend on the length of the
        // clips.
        QVERIFY2(r.out.startsWith(QDir::toNativeSeparators(mp3) + QStringLiteral(": 3/3 items, 00:00:")),
                 qPrintable(r.out));

        const QByteArray bytes = readAll(QDir(out).filePath(QStringLiteral("测试词库-单词/测试第1课.lrc")));
        // Without --lrc the lyrics are UTF-8 with a byte order mark, which is cut off below so
        // that it does not become part of the first line.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lrc = lines(bytes.mid(3));
        QCOMPARE(lrc.size(), 6 + 3 + 3); // header (the empty line dropped), 3 words, 3 credits
        QCOMPARE(lrc.at(0), QStringLiteral("[ti:测试第1课]"));
        QCOMPARE(lrc.at(2), QStringLiteral("[al:测试词库]"));
        QCOMPARE(lrc.at(5), QStringLiteral("[by:https://lingobird.invalid/]"));
        // Entries 0 to 5 are the header, 6 to 8 the words and 9 to 11 the credits. The first word
        // is stamped 00:01 because the sound opens with one second of silence.
        QCOMPARE(lrc.at(6), QStringLiteral("[00:01]学生 『がくせい』"));
        QVERIFY(lrc.at(7).endsWith(QStringLiteral("]これ")));
        QVERIFY(lrc.at(8).endsWith(QStringLiteral("]先生 『せんせい』")));
        QVERIFY(lrc.at(9).endsWith(QStringLiteral("]灵鸟日语")));

        // The file plays: 1 s, then per word two clips each with 2 s after it, so more than 13 s.
        const qint64 ms = decodedMs(mp3);
        // The upper bound catches pauses that are too long or clips that are repeated.
        QVERIFY2(ms > 13000 && ms < 20000, QByteArray::number(ms));
        // The first credit is a second after the end.
        QCOMPARE(lrc.at(9), QStringLiteral("[%1]灵鸟日语").arg(lb::lrcStamp(ms + 1000)));
    }

    void sentenceLessonWithEveryOption() {
        const QString out = path(QStringLiteral("out-sentences"));
        const Run r =
            run({"mp3", m_program, "--book", "测试句子", "--lesson", "测试会话", "--sentences", "--jp", "2",
                 "--zh", "1", "--pause", "1", "--order", "zh-ja", "--lrc", "cp932", "--out", out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QByteArray bytes = readAll(QDir(out).filePath(QStringLiteral("测试句子-句子/测试会话.lrc")));
        const auto text = lb::decodeCodePage(std::string_view(bytes.constData(), size_t(bytes.size())),
                                             lb::CodePage::Japanese932);
        QVERIFY(text.has_value());
        const QStringList lrc = lines(text->toUtf8());
        // Two Japanese clips per sentence, each with its line, after the Chinese one.
        QCOMPARE(lrc.size(), 6 + 4 + 3);
        QVERIFY(lrc.at(6).endsWith(QStringLiteral("]おはようございます。")));
        QVERIFY(lrc.at(7).endsWith(QStringLiteral("]おはようございます。")));
        QVERIFY(lrc.at(8).endsWith(QStringLiteral("]これは本です。")));
        QVERIFY(lrc.at(6) != lrc.at(7));                           // stamped apart
        QVERIFY(!lrc.at(6).startsWith(QStringLiteral("[00:01]"))); // the Chinese clip comes first
        // Two sentences with three clips each and one second after each clip give 6 s of pauses
        // before any speech is counted.
        QVERIFY(decodedMs(QDir(out).filePath(QStringLiteral("测试句子-句子/测试会话.mp3"))) > 6000);
    }

    void everyLessonOfTheBook() {
        const QString out = path(QStringLiteral("out-all"));
        const Run r =
            run({"mp3", m_program, "--book", "测试词库", "--all", "--no-zh", "--lrc", "none", "--out", out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QDir folder(QDir(out).filePath(QStringLiteral("测试词库-单词")));
        // The exact list also proves that --lrc none leaves no lyrics file in the folder.
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("测试第1课.mp3"), QStringLiteral("测试第2课.mp3")}));
        QCOMPARE(r.out.count(u'\n'), 2);
    }

    // Code 1 stands for a book or lesson the course does not have, code 2 for arguments that are
    // wrong in themselves. The rows share one output folder inside the temporary one.
    void mistakesAreNamed_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString out = path(QStringLiteral("out-errors"));
        QTest::newRow("no such book")
            << QStringList{"--book", "没有", "--lesson", "x", "--out", out} << 1 << "没有";
        QTest::newRow("no such lesson")
            << QStringList{"--book", "测试词库", "--lesson", "第9课", "--out", out} << 1
            << "book \"测试词库\" has no lesson \"第9课\"";
        QTest::newRow("pause out of range")
            << QStringList{"--book", "测试词库", "--all", "--pause", "9", "--out", out} << 2
            << "--pause must be a number from 1 to 5";
        QTest::newRow("count not a number")
            << QStringList{"--book", "测试词库", "--all", "--jp", "two", "--out", out} << 2
            << "--jp must be a number from 1 to 99";
        QTest::newRow("no-zh with zh-ja")
            << QStringList{"--book", "测试词库", "--all", "--order", "zh-ja", "--no-zh", "--out", out} << 2
            << "--no-zh goes with --order ja-zh only";
        QTest::newRow("unknown encoding")
            << QStringList{"--book", "测试词库", "--all", "--lrc", "latin1", "--out", out} << 2
            << "--lrc must be utf8, cp932 or none";
        QTest::newRow("lesson and all")
            << QStringList{"--book", "测试词库", "--all", "--lesson", "x", "--out", out} << 2
            << "Usage: lingobird-data mp3";
        QTest::newRow("no output folder")
            << QStringList{"--book", "测试词库", "--all"} << 2 << "Usage: lingobird-data mp3";
    }
    void mistakesAreNamed() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Run r = run(QStringList{"mp3", m_program} + arguments);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // This is the path the row with the unknown lesson would have written, so a refused lesson
        // must not leave a file behind.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out-errors/测试词库-单词/第9课.mp3"))));
    }
};

QTEST_GUILESS_MAIN(Mp3CommandTest)
#include "test_databuilder_mp3.moc"
