// The checks of the course sources: each fault a publisher can make is refused and named by file and line.
#include "Builder.h"
#include "Clips.h"
#include "CourseSources.h"
#include "FixtureCourse.h"
#include "Kana.h"
#include "Pinyin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lb::databuilder;

namespace {

// Text that ends in a line feed gives a last empty entry. Tests that append a row strip it first,
// or the new row would land one line too low.
QStringList readLines(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

// Replaces the whole file, creating its folders when needed, and writes no line feed after the
// last line. QVERIFY returns from the function it stands in, which is why this one returns void; a
// failure marks the running test as failed.
void writeLines(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(u'\n').toUtf8());
}

} // namespace

// Each test that changes a course writes a fresh copy of the small one into its own folder below
// m_dir, alters it there and runs the checks on that copy. No test sees the changes of another, so
// they can run singly or in another order.
class SourcesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_clean; // a fixture course that passes every check

private Q_SLOTS:
    // The untouched fixture must give no problem at all. The tests below count problems exactly,
    // so a flaw in the fixture itself would upset every one of those counts.
    void initTestCase() {
        m_clean = m_dir.filePath(QStringLiteral("clean"));
        QString error;
        QVERIFY2(FixtureCourse::small().write(m_clean, &error), qPrintable(error));
        const QStringList problems = checkSources(m_clean);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // One fault per row: the file changed (line 0 appends), a second file written when given, and where
    // and what the one problem must say.
    void faultsAreNamedWithFileAndLine_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("otherFile");
        QTest::addColumn<QString>("otherText");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("message");
        const QString words = QStringLiteral("words/csck.tsv");
        // The first two fields with their tabs; a row adds the other seven, from HanZhi to
        // CiYiPinyin.
        const QString unit = QStringLiteral("测试单元\t测试第1课\t");
        QTest::newRow("kana field with other characters")
            << words << 2 << unit + "学生\tがくsei\tgakusei\t⓪\t名\t学生\txue2 sheng1"
            << ""
            << "" << words + ":2"
            << "JiaMing \"がくsei\" holds characters other than kana";
        QTest::newRow("romaji that does not match the kana")
            << words << 2 << unit + "学生\tがくせい\tgakusee\t⓪\t名\t学生\txue2 sheng1"
            << ""
            << "" << words + ":2"
            << "Roman \"gakusee\" does not match the kana \"がくせい\", which spell \"gakusei\"";
        // Without the apostrophe kinen would spell きねん, so the speller sets one between ん and a
        // vowel and the message shows the form it wants. HanZhi is empty here, which is allowed
        // for a word written in kana.
        QTest::newRow("n before a vowel needs its apostrophe")
            << words << 3 << unit + "\tきんえん\tkinen\t⓪\t名\t禁烟\tjin4 yan1"
            << ""
            << "" << words + ":3"
            << "which spell \"kin'en\"";
        // The pinyin is empty as well, and still the row must give one problem and not a second
        // one for the missing pinyin.
        QTest::newRow("empty meaning") << words << 4 << unit + "先生\tせんせい\tsensei\t③\t名\t\t"
                                       << ""
                                       << "" << words + ":4"
                                       << "empty meaning (CiYi)";
        QTest::newRow("invalid pinyin syllable")
            << words << 2 << unit + "学生\tがくせい\tgakusei\t⓪\t名\t学生\txue2 shong1"
            << ""
            << "" << words + ":2"
            << "\"shong\" is not a pinyin syllable";
        QTest::newRow("meaning that starts with punctuation")
            << words << 2 << unit + "学生\tがくせい\tgakusei\t⓪\t名\t，学生\txue2 sheng1"
            << ""
            << "" << words + ":2"
            << "the Chinese text starts with punctuation";
        QTest::newRow("pinyin without its tone")
            << words << 2 << unit + "学生\tがくせい\tgakusei\t⓪\t名\t学生\txue2 sheng"
            << ""
            << "" << words + ":2"
            << "\"sheng\" is not letters followed by a tone digit";
        // The row opens another unit but takes the lesson name of the first, which shows that
        // lesson names must be unique in the whole book and not just within a unit.
        QTest::newRow("lesson name used twice in one book")
            << words << 0 << "另一单元\t测试第1课\t\tあい\tai\t①\t名\t爱\tai4"
            << ""
            << "" << words + ":5"
            << "the lesson name \"测试第1课\" is used twice in the book";
        QTest::newRow("unit name used twice in the catalogue")
            << "catalogue/word-books.tsv" << 2 << "测试词库\tcsck.dat\n第二本\tcsck2.dat"
            << "words/csck2.tsv"
            << "Unit\tLesson\tHanZhi\tJiaMing\tRoman\tTone\tCiXing\tCiYi\tCiYiPinyin\n" +
                   unit.section(u'\t', 0, 0) + "\t别的课\t\tあい\tai\t①\t名\t爱\tai4"
            << "words/csck2.tsv:2"
            << "the unit name \"测试单元\" is used twice in the catalogue";
        QTest::newRow("catalogue book without a file")
            << "catalogue/word-books.tsv" << 0 << "第二本\tcsck2.dat"
            << ""
            << ""
            << "catalogue/word-books.tsv:4"
            << "the book \"第二本\" has no file";
        QTest::newRow("word repeated in a lesson")
            << words << 0 << unit + "\tこれ\tkore\t⓪\t代\t这个\tzhe4 ge5"
            << ""
            << "" << words + ":5"
            << "is already in the lesson";
        QTest::newRow("part of speech named twice")
            << words << 0 << unit + "勉強\tべんきょう\tbenkyou\t⓪\t名・名\t学习\txue2 xi2"
            << ""
            << "" << words + ":5"
            << "CiXing \"名・名\"";
        QTest::newRow("two parts of speech not joined by the dot")
            << words << 0 << unit + "勉強\tべんきょう\tbenkyou\t⓪\t名/动3\t学习\txue2 xi2"
            << ""
            << "" << words + ":5"
            << "CiXing \"名/动3\"";
        // The accent is written as a circled digit such as ⓪, so a plain 0 is refused.
        QTest::newRow("tone that is no accent mark")
            << words << 3 << unit + "\tこれ\tkore\t0\t代\t这个\tzhe4 ge5"
            << ""
            << "" << words + ":3"
            << "Tone \"0\"";
        QTest::newRow("sentence reading with other characters")
            << "sentences/csjz.tsv" << 3
            << "测试句子单元\t测试会话\tこれは本です。\tこれはhonです。\t这是书。\tzhe4 shi4 shu1"
            << ""
            << ""
            << "sentences/csjz.tsv:3"
            << "Reading holds characters other than kana";
        // Code 001 is あ, which the built-in chart lists as QingYing. The kana, katakana and romaji
        // of the row are right, so the type is the one difference.
        QTest::newRow("kana row that is not the chart's")
            << "kana/kana.tsv" << 2 << "001\tZhuoYing\tあ\tア\ta"
            << ""
            << ""
            << "kana/kana.tsv:2"
            << "Type \"ZhuoYing\", the code 001 is QingYing";
        QTest::newRow("example word without a meaning") << "kana/examples.tsv" << 2 << "001\tあ\tあ\t"
                                                        << ""
                                                        << ""
                                                        << "kana/examples.tsv:2"
                                                        << "empty meaning (Chinese)";
        QTest::newRow("document missing from its tree")
            << "documents/grammar/tree.tsv" << 0 << "5\t2\tで的用法\tg3.html"
            << ""
            << ""
            << "documents/grammar/tree.tsv:6"
            << "File \"g3.html\" does not exist";
        QTest::newRow("script in a pronunciation document")
            << "kana/fayin/001.html" << 0 << "<p>读作 a。</p><script>alert(1)</script>"
            << ""
            << ""
            << "kana/fayin/001.html:3"
            << "the tag <script> is not allowed here";
        QTest::newRow("help link that does not resolve")
            << "help/words.htm" << 0 << "<p><a href=\"nowhere.htm\">x</a></p>"
            << ""
            << ""
            << "help/words.htm:7"
            << "the link \"nowhere.htm\" does not resolve";
    }
    void faultsAreNamedWithFileAndLine() {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, otherFile);
        QFETCH(QString, otherText);
        QFETCH(QString, where);
        QFETCH(QString, message);
        // The row's name becomes its folder name, with underscores for the spaces, so each row
        // works on its own course.
        const QString content =
            m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        QString error;
        QVERIFY2(FixtureCourse::small().write(content, &error), qPrintable(error));
        QStringList lines = readLines(QDir(content).filePath(file));
        while (!lines.isEmpty() && lines.back().isEmpty()) {
            lines.removeLast();
        }
        if (line == 0) {
            lines << text;
        } else {
            // Guards the index below: a row that names a line the fixture does not have fails here
            // instead of writing past the list.
            QVERIFY(line <= lines.size());
            lines[line - 1] = text;
        }
        writeLines(QDir(content).filePath(file), lines);
        if (!otherFile.isEmpty()) {
            writeLines(QDir(content).filePath(otherFile), otherText.split(u'\n'));
        }

        const QStringList problems = checkSources(content);
        // Exactly one problem is allowed, so a single mistake must not set off further messages
        // from other checks.
        QVERIFY2(problems.size() == 1, qPrintable(problems.join(u'\n')));
        const QString expected = QDir(content).filePath(where) + QStringLiteral(": ");
        QVERIFY2(problems.front().startsWith(expected), qPrintable(problems.front()));
        QVERIFY2(problems.front().contains(message), qPrintable(problems.front()));
    }

    // A noun that takes する is written with both its classes.
    void twoPartsOfSpeechAreAccepted() {
        const QString content = m_dir.filePath(QStringLiteral("two-classes"));
        QVERIFY(FixtureCourse::small().write(content));
        const QString path = QDir(content).filePath(QStringLiteral("words/csck.tsv"));
        QStringList lines = readLines(path);
        while (!lines.isEmpty() && lines.back().isEmpty()) {
            lines.removeLast();
        }
        lines << QStringLiteral("测试单元\t测试第1课\t勉強\tべんきょう\tbenkyou\t⓪\t名・动3\t学习\txue2 xi2")
              // A meaning may open with what it applies to, in brackets.
              << QStringLiteral("测试单元\t测试第1课\t降る\tふる\tfuru\t①\t动1\t（雨、雪）下，降\tyu3 xue3 xia4 jiang4");
        writeLines(path, lines);
        const QStringList problems = checkSources(content);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // What each Japanese clip says: the analysis of the written text checked against the item's reading, the
    // Spoken column where it is given, the chart's kana as written. The Chinese clips read the item's pinyin.
    void clipsSayTheSpokenForm() {
        FixtureCourse course = FixtureCourse::small();
        course.wordBooks[0].words.push_back({QStringLiteral("测试单元"),
                                             QStringLiteral("测试第1课"),
                                             QStringLiteral("日本"),
                                             QStringLiteral("にほん"),
                                             {},
                                             QStringLiteral("②"),
                                             QStringLiteral("名"),
                                             QStringLiteral("日本"),
                                             QStringLiteral("ri4 ben3")});
        // The last value fills the Spoken column, which the other words leave empty.
        course.wordBooks[0].words.push_back({QStringLiteral("测试单元"),
                                             QStringLiteral("测试第1课"),
                                             QStringLiteral("東京"),
                                             QStringLiteral("とうきょう"),
                                             {},
                                             QStringLiteral("⓪"),
                                             QStringLiteral("名"),
                                             QStringLiteral("东京"),
                                             QStringLiteral("dong1 jing1"),
                                             QStringLiteral("トーキョー")});
        const QString content = m_dir.filePath(QStringLiteral("spoken"));
        QVERIFY(course.write(content));
        SourceProblems problems;
        const CourseSources sources = readCourseSources(content, problems);
        // The same list goes through reading and planning, so it is checked after each step to
        // show which one failed.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.lines().join(u'\n')));
        const lb::speech::JapaneseReader* reader = lb::speech::JapaneseReader::system();
        QVERIFY(reader != nullptr);
        const ClipPlan plan = planClips(sources, *reader, problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.lines().join(u'\n')));
        // A plan holds indexes into its requests, not the texts. For a word or a sentence the
        // first index is the Japanese clip and the second the Chinese one. This joins voice and
        // text into one string to compare both at once.
        const auto said = [&plan](int request) {
            return QStringLiteral("%1 %2").arg(lb::speech::voiceName(plan.requests.at(size_t(request)).voice),
                                               plan.requests.at(size_t(request)).text);
        };
        // がくせい is said with a long vowel, so せい becomes セー in the clip.
        QCOMPARE(said(plan.words.at(0).first), QStringLiteral("ja ガクセー"));
        QCOMPARE(said(plan.words.at(0).second), QStringLiteral("cmn-latn-pinyin xue2 sheng1"));
        // The meaning has two parts, and the pause between them becomes a comma in the pinyin.
        QCOMPARE(said(plan.words.at(2).second), QStringLiteral("cmn-latn-pinyin lao3 shi1, xian1 sheng5"));
        // The clip follows the item's reading にほん even though the analysis reads にっぽん.
        QCOMPARE(said(plan.words.at(3).first), QStringLiteral("ja ニホン"));
        QCOMPARE(said(plan.words.at(4).first), QStringLiteral("ja トーキョー"));
        // The particle は is said ワ in a sentence. Compare the chart's は below, which stays ハ.
        QCOMPARE(said(plan.sentences.at(1).first), QStringLiteral("ja コレワホンデス。"));
        // The chart is indexed from 0, and the five rows あ, か, さ, た and な fill 0 to 24, so 25 is
        // は.
        QCOMPARE(said(plan.kana.at(25)), QStringLiteral("ja ハ"));
        QCOMPARE(said(plan.samples.at(0)), QStringLiteral("ja コンニチワ。"));
        QCOMPARE(said(plan.samples.at(1)), QStringLiteral("cmn-latn-pinyin ni3 hao3."));

        // The one item the analysis reads otherwise is named with both readings; the word with its Spoken
        // column is not checked.
        const QString words = QDir(content).filePath(QStringLiteral("words/csck.tsv"));
        QCOMPARE(plan.warnings.size(), 1);
        QVERIFY2(plan.warnings.front().startsWith(words + QStringLiteral(":5: warning: ")),
                 qPrintable(plan.warnings.front()));
        QVERIFY2(plan.warnings.front().contains(QStringLiteral("\"にっぽん\"")) &&
                     plan.warnings.front().contains(QStringLiteral("\"にほん\"")) &&
                     plan.warnings.front().contains(QStringLiteral("said \"ニホン\"")),
                 qPrintable(plan.warnings.front()));
        QStringList warnings;
        // A warning does not make the course fail: the problems stay empty, and the warnings come
        // back through the second argument, the same ones the plan gave.
        QVERIFY(checkSources(content, &warnings).isEmpty());
        QCOMPARE(warnings, plan.warnings);
    }

    // The Spoken column: optional, and when given, kana as said with the reading's punctuation.
    void spokenColumnFaults_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("message");
        const QString wordHeader =
            QStringLiteral("Unit\tLesson\tHanZhi\tJiaMing\tRoman\tTone\tCiXing\tCiYi\tCiYiPinyin\tSpoken\n");
        // The row ends in a tab after its nine fields, so the text added to it becomes the tenth,
        // Spoken.
        const QString word =
            QStringLiteral("测试单元\t测试第1课\t学生\tがくせい\tgakusei\t⓪\t名\t学生\txue2 sheng1\t");
        const QString sentenceHeader =
            QStringLiteral("Unit\tLesson\tJuZi\tReading\tJuYi\tJuYiPinyin\tSpoken\n");
        const QString sentence = QStringLiteral(
            "测试句子单元\t测试会话\tこれは本です。\tこれはほんです。\t这是书。\tzhe4 shi4 shu1\t");
        QTest::newRow("kanji in a word's Spoken") << "words/csck.tsv" << wordHeader + word + "ガク生"
                                                  << "words/csck.tsv:2"
                                                  << "Spoken \"ガク生\" holds \"生\"";
        QTest::newRow("punctuation in a word's Spoken")
            << "words/csck.tsv" << wordHeader + word + "ガクセー。"
            << "words/csck.tsv:2"
            << "a word has none";
        // The mark ー lengthens the vowel before it, and at the start there is none.
        QTest::newRow("kana that cannot be spelled") << "words/csck.tsv" << wordHeader + word + "ーガク"
                                                     << "words/csck.tsv:2"
                                                     << "ー without a vowel";
        // The reading ends in 。 and this Spoken does not. The pauses must agree, so the missing
        // stop is a problem although the kana are right.
        QTest::newRow("a sentence's Spoken without its stop")
            << "sentences/csjz.tsv" << sentenceHeader + sentence + "コレワホンデス"
            << "sentences/csjz.tsv:2"
            << "Spoken \"コレワホンデス\" and Reading have different punctuation";
        // The stop alone agrees with the punctuation of the reading, so it takes a separate check
        // to find that nothing would be said.
        QTest::newRow("no kana") << "sentences/csjz.tsv" << sentenceHeader + sentence + "。"
                                 << "sentences/csjz.tsv:2"
                                 << "has no kana";
        const QString kore = QStringLiteral("测试单元\t测试第1课\t\tこれ\tkore\t⓪\t代\t这个\tzhe4 ge5\n");
        QTest::newRow("a field after Spoken")
            << "words/csck.tsv" << wordHeader + kore + word + "ガクセー\tmore"
            << "words/csck.tsv:3"
            << "11 fields, expected 9 to 10";
        // Sections 0 to 8 are the nine columns before Spoken. They come without the line feed,
        // which is added back. The header decides how many fields a row may have: nine here, nine
        // or ten with the Spoken column.
        QTest::newRow("Spoken without its header")
            << "words/csck.tsv" << wordHeader.section(u'\t', 0, 8) + u'\n' + kore + word + "ガクセー"
            << "words/csck.tsv:3"
            << "10 fields, expected 9";
        QTest::newRow("a column the books do not have")
            << "words/csck.tsv" << wordHeader.trimmed() + "\tNote\n" + word + "ガクセー\tx"
            << "words/csck.tsv:1"
            << "with the optional \"Spoken\" after it";
    }
    void spokenColumnFaults() {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, where);
        QFETCH(QString, message);
        const QString content = m_dir.filePath(
            QStringLiteral("spoken-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        QVERIFY(FixtureCourse::small().write(content));
        // The text replaces the whole book, header included, so the line numbers count from the
        // text of the row and not from the fixture.
        writeLines(QDir(content).filePath(file), text.split(u'\n'));
        const QStringList problems = checkSources(content);
        QVERIFY2(problems.size() == 1, qPrintable(problems.join(u'\n')));
        QVERIFY2(problems.front().startsWith(QDir(content).filePath(where) + QStringLiteral(": ")),
                 qPrintable(problems.front()));
        QVERIFY2(problems.front().contains(message), qPrintable(problems.front()));
    }

    // Rows of a book with the column may leave it empty or out; a filled one is what the clip says.
    void spokenColumnIsOptionalPerRow() {
        const QString content = m_dir.filePath(QStringLiteral("spoken-optional"));
        QVERIFY(FixtureCourse::small().write(content));
        // The three rows show the three cases in turn: nine fields without the column, a tab with
        // nothing after it, and a filled column.
        writeLines(
            QDir(content).filePath(QStringLiteral("words/csck.tsv")),
            {QStringLiteral("Unit\tLesson\tHanZhi\tJiaMing\tRoman\tTone\tCiXing\tCiYi\tCiYiPinyin\tSpoken"),
             QStringLiteral("测试单元\t测试第1课\t学生\tがくせい\tgakusei\t⓪\t名\t学生\txue2 sheng1"),
             QStringLiteral("测试单元\t测试第1课\t\tこれ\tkore\t⓪\t代\t这个\tzhe4 ge5\t"),
             QStringLiteral(
                 "测试单元\t测试第1课\t先生\tせんせい\tsensei\t③\t名\t老师\tlao3 shi1\tせんせい")});
        SourceProblems problems;
        const CourseSources sources = readCourseSources(content, problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.lines().join(u'\n')));
        // Joined with bars, two empty values and one filled one give "||せんせい", so a value that
        // slipped into the wrong row would show.
        QCOMPARE(sources.words.at(0).spoken + u'|' + sources.words.at(1).spoken + u'|' +
                     sources.words.at(2).spoken,
                 QStringLiteral("||せんせい"));
        const ClipPlan plan = planClips(sources, *lb::speech::JapaneseReader::system(), problems);
        // The filled column is said as given, just turned into katakana: せんせい stays センセイ, while 学生
        // without the column gets its long vowel as ガクセー.
        QCOMPARE(plan.requests.at(size_t(plan.words.at(2).first)).text, QStringLiteral("センセイ"));
        QCOMPARE(plan.requests.at(size_t(plan.words.at(0).first)).text, QStringLiteral("ガクセー"));
    }

    void missingSourcesAreNamed() {
        const QString content = m_dir.filePath(QStringLiteral("missing"));
        QVERIFY(FixtureCourse::small().write(content));
        QVERIFY(QFile::remove(QDir(content).filePath(QStringLiteral("kana/fayin/104.html"))));
        QVERIFY(QFile::remove(QDir(content).filePath(QStringLiteral("install/Lingobird.ini"))));
        const QStringList problems = checkSources(content);
        // Both files are named in one run, so the checks do not stop at the first missing one. The
        // code 104 is the last of the chart, so the search for documents must reach its end.
        QCOMPARE(problems.size(), 2);
        QVERIFY(problems.join(u'\n').contains(
            QDir(content).filePath(QStringLiteral("kana/fayin/104.html: missing"))));
        QVERIFY(problems.join(u'\n').contains(
            QDir(content).filePath(QStringLiteral("install/Lingobird.ini: missing"))));
    }

    // A recording must be a sound, long enough, and belong to an item.
    void faultyRecordingsAreRefused() {
        const QString content = m_dir.filePath(QStringLiteral("recordings"));
        QVERIFY(FixtureCourse::small().write(content));
        const QDir audio(QDir(content).filePath(QStringLiteral("audio")));
        // Text in place of a sound. The name still belongs to kana 001, so the content is the one
        // fault.
        writeLines(audio.filePath(QStringLiteral("kana/001.wav")), {QStringLiteral("not a sound")});
        // A sound copy under a code beyond the chart's 104, so here the name is the one fault. The
        // two files together must give two problems.
        QVERIFY(QFile::copy(audio.filePath(QStringLiteral("kana/002.wav")),
                            audio.filePath(QStringLiteral("kana/999.wav"))));
        const QStringList problems = checkSources(content);
        QCOMPARE(problems.size(), 2);
        QVERIFY2(problems.join(u'\n').contains(audio.filePath(QStringLiteral("kana/001.wav: is no sound"))),
                 qPrintable(problems.join(u'\n')));
        QVERIFY2(problems.join(u'\n').contains(
                     audio.filePath(QStringLiteral("kana/999.wav: this recording belongs to no item"))),
                 qPrintable(problems.join(u'\n')));
    }

    // The delivered course passes the builder's checks as it passes its authors' checkers.
    void theDeliveredCourseIsClean() {
        const QString content = qEnvironmentVariable("LB_SOURCE_DIR") + QStringLiteral("/content");
        // With the variable unset the path is just "/content", which as a rule does not exist, and
        // the test is then skipped instead of failed.
        if (!QFileInfo::exists(content)) {
            QSKIP("LB_SOURCE_DIR does not point at the sources");
        }
        const QStringList problems = checkSources(content);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // An empty romaji column means that the kana cannot be spelled and that a reason is expected.
    // The last three rows are of this kind: a small っ with no consonant to double, a long mark
    // with no vowel before it, and letters that are not kana.
    void romaji_data() {
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QString>("romaji");
        QTest::newRow("plain") << "わたし"
                               << "watashi";
        QTest::newRow("double consonant") << "がっこう"
                                          << "gakkou";
        // Before ch the doubled consonant is written t, so まっちゃ is matcha and not maccha.
        QTest::newRow("double before ch") << "まっちゃ"
                                          << "matcha";
        QTest::newRow("n before a vowel") << "きんえん"
                                          << "kin'en";
        QTest::newRow("n before y") << "こんや"
                                    << "kon'ya";
        QTest::newRow("n before a consonant") << "しんぶん"
                                              << "shinbun";
        QTest::newRow("contracted") << "しゃしん"
                                    << "shashin";
        // The mark ー repeats the vowel before it: コー gives koo and ヒー gives hii.
        QTest::newRow("katakana long vowel") << "コーヒー"
                                             << "koohii";
        QTest::newRow("loan word sound") << "ファイル"
                                         << "fairu";
        QTest::newRow("particles as written") << "を"
                                              << "o";
        // ぢ is spelled ji, the same as じ, so ちぢむ gives chijimu.
        QTest::newRow("ぢ and づ") << "ちぢむ"
                                   << "chijimu";
        QTest::newRow("small tsu at the end") << "あっ"
                                              << "";
        QTest::newRow("long mark first") << "ーあ"
                                         << "";
        QTest::newRow("not kana") << "abc"
                                  << "";
    }
    void romaji() {
        QFETCH(QString, kana);
        QFETCH(QString, romaji);
        QString why;
        const std::optional<QString> spelled = kanaToRomaji(kana, &why);
        if (romaji.isEmpty()) {
            QVERIFY(!spelled);
            QVERIFY(!why.isEmpty());
        } else {
            // When spelling fails, the reason takes the place of the result, so the failed
            // comparison shows why there was none.
            QCOMPARE(spelled.value_or(QStringLiteral("<none: %1>").arg(why)), romaji);
        }
    }

    void theChart() {
        // Codes count from 001 and indexes from 0, so a code is its index plus one: index 46 is
        // code 047. The checks look at the two sides of the border between QingYing and ZhuoYing
        // and at the last entry. Fields are joined so that one comparison covers several.
        const std::vector<ChartKana>& chart = kanaChart();
        QCOMPARE(chart.size(), size_t(104));
        QCOMPARE(chart.at(45).hiragana + chart.at(45).romaji + chart.at(45).type,
                 QStringLiteral("んnQingYing"));
        QCOMPARE(chart.at(46).code + chart.at(46).katakana + chart.at(46).type,
                 QStringLiteral("047ガZhuoYing"));
        QCOMPARE(chart.at(103).code + chart.at(103).hiragana + chart.at(103).romaji,
                 QStringLiteral("104ぴょpyo"));
    }

    // What espeak-ng's pinyin voice reads: the pauses of the Chinese text become commas and stops.
    void pinyinForSpeaking() {
        // The pinyin has no punctuation of its own; the Chinese text tells where it goes. One
        // character stands before ；, so the comma follows the first syllable.
        QCOMPARE(pinyinForSpeech(QStringLiteral("早；早上好"), QStringLiteral("zao3 zao3 shang5 hao3")),
                 QStringLiteral("zao3, zao3 shang5 hao3"));
        // Three characters stand before the comma and seven before the stop, so the marks follow
        // the third and the seventh syllable.
        QCOMPARE(pinyinForSpeech(QStringLiteral("对不起，我来晚了。"),
                                 QStringLiteral("dui4 bu5 qi3 wo3 lai2 wan3 le5")),
                 QStringLiteral("dui4 bu5 qi3, wo3 lai2 wan3 le5."));
    }
};

// The tests need no window system, so a main without a GUI application is enough. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SourcesTest)
#include "test_databuilder_sources.moc"
