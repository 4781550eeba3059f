#include "../storage/StorageFixture.h"

#include "CommandRun.h"

#include "base/ProgramFolder.h"
#include "storage/TextCipher.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using lb::CodePage;

namespace {

using Run = lbtest::CommandRun;

Run run(const QStringList& arguments, const QString& input = {}) {
    return lbtest::runCommand(arguments, input);
}

} // namespace

class DataBuilderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_settings;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        m_settings = path(QStringLiteral("Lingobird.ini"));
        lbtest::writeFile(m_settings,
                          "[Cipher]\nWordKey=" + lbtest::kWordKey + "\nSentenceKey=" + lbtest::kSentenceKey +
                              "\n[Translation]\nHost=h\nAppId=a\n[Maker]\nHomePage=p\nSupportMail=m\n");
        lbtest::makeBookFile(path(QStringLiteral("dxry.dat")), lb::CourseFile::UserFile,
                             {lbtest::word(QStringLiteral("第1课"), QStringLiteral("学生"),
                                           QStringLiteral("がくせい"), QStringLiteral("学生"), 1),
                              lbtest::word(QStringLiteral("第1课"), QString(), QStringLiteral("これ"),
                                           QStringLiteral("这个"))},
                             {lbtest::sentence(QStringLiteral("问候"), QStringLiteral("おはよう。"),
                                               QStringLiteral("早上好。"), 2)});
        // The default settings file is the installation's, beside the program: point that at nothing.
        lb::ProgramFolder::setPath(path(QStringLiteral("no-program")));
    }
    void cleanupTestCase() { lb::ProgramFolder::reset(); }

    // The key comes from the command line or from the installation settings; either way the program's cipher.
    void encipher_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString s = m_settings;
        QTest::newRow("word key, 932")
            << QStringList{"--word", "--settings", s} << "がくせい"
            << lbtest::wordCipher().encipher(QStringLiteral("がくせい"), CodePage::Japanese932);
        QTest::newRow("word key, 936")
            << QStringList{"--word", "--settings", s, "--cp", "936"} << "学生"
            << lbtest::wordCipher().encipher(QStringLiteral("学生"), CodePage::Chinese936);
        QTest::newRow("sentence key")
            << QStringList{"--sentence", "--settings", s} << "おはよう。"
            << lbtest::sentenceCipher().encipher(QStringLiteral("おはよう。"), CodePage::Japanese932);
        QTest::newRow("key given")
            << QStringList{"--key", "abc"} << "abc"
            << lb::TextCipher(QByteArrayView("abc")).encipher(QStringLiteral("abc"), CodePage::Japanese932);
    }
    void encipher() {
        QFETCH(QStringList, options);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const Run enciphered = run(QStringList{"encipher"} + options + QStringList{text});
        QCOMPARE(enciphered.code, 0);
        QCOMPARE(enciphered.out, expected + u'\n');
        // And back.
        const Run deciphered = run(QStringList{"decipher"} + options + QStringList{expected});
        QCOMPARE(deciphered.code, 0);
        QCOMPARE(deciphered.out, text + u'\n');
    }

    void valuesFromStandardInput() {
        const QString a = lbtest::wordCipher().encipher(QStringLiteral("学校"), CodePage::Japanese932);
        const QString b = lbtest::wordCipher().encipher(QStringLiteral("～方"), CodePage::Japanese932);
        const Run r = run({"decipher", "--word", "--settings", m_settings}, a + "\r\n" + b + "\n");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("学校\n～方\n"));
    }

    void badValuesAreReported() {
        const Run r = run({"decipher", "--key", "k"}, QStringLiteral("ABC\nnot hex at all!\n"));
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QStringLiteral("\n\n"));
        QVERIFY(r.err.contains(QLatin1String("value 1")));
        QVERIFY(r.err.contains(QLatin1String("value 2")));
        // A damaged field can hold megabytes: the report names it without echoing it whole.
        const QString huge(1 << 20, u'Z');
        const Run big = run({"decipher", "--key", "k"}, huge + u'\n');
        QCOMPARE(big.code, 1);
        QVERIFY(big.err.contains(QStringLiteral("value 1 cannot be deciphered: ZZZZ")));
        QVERIFY(big.err.contains(QStringLiteral("(1048576 characters)")));
        QVERIFY2(big.err.size() < 200, qPrintable(QString::number(big.err.size())));
        const Run korean = run({"encipher", "--key", "k", "한국"});
        QCOMPARE(korean.code, 1);
        QVERIFY(korean.err.contains(QLatin1String("932")));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::newRow("no command") << QStringList{} << 2;
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2;
        QTest::newRow("no key") << QStringList{"encipher", "x"} << 2;
        QTest::newRow("two keys") << QStringList{"encipher", "--word", "--key", "k", "x"} << 2;
        QTest::newRow("bad code page") << QStringList{"encipher", "--key", "k", "--cp", "1252", "x"} << 2;
        QTest::newRow("unknown option") << QStringList{"decipher", "--key", "k", "--fast", "00"} << 2;
        QTest::newRow("dump without lesson") << QStringList{"dump", "file.dat"} << 2;
        QTest::newRow("help of a missing command") << QStringList{"help", "build-everything"} << 2;
        QTest::newRow("help") << QStringList{"help"} << 0;
        QTest::newRow("help of a command") << QStringList{"help", "dump"} << 0;
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        const Run r = run(arguments);
        QCOMPARE(r.code, code);
        QVERIFY(!r.out.isEmpty() || !r.err.isEmpty());
    }

    void missingSettingsAreNamed() {
        const QString missing = path(QStringLiteral("nowhere/Lingobird.ini"));
        const Run r = run({"encipher", "--word", "--settings", missing, "x"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(missing), qPrintable(r.err));
        const Run installed = run({"encipher", "--sentence", "x"}); // the default file does not exist here
        QCOMPARE(installed.code, 1);
        QVERIFY(installed.err.contains(QLatin1String("Lingobird.ini")));
    }

    void dumpLesson() {
        const Run words = run(
            {"dump", path(QStringLiteral("dxry.dat")), QStringLiteral("第1课"), "--settings", m_settings});
        QCOMPARE(words.code, 0);
        const QStringList lines = words.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(
            lines.at(0),
            QStringLiteral(
                "ID\tBook\tUnit\tLesson\tHanZhi\tJiaMing\tRoman\tTone\tCiXing\tCiYi\tSound_Lb\tSound_Chi"));
        QCOMPARE(lines.at(1), QStringLiteral("1\t测试书\t第1单元\t第1课\t学生\tがくせい\troman-"
                                             "がくせい\t⓪\t名\t学生\t<64 bytes>\t<96 bytes>"));
        QCOMPARE(lines.at(2),
                 QStringLiteral("2\t测试书\t第1单元\t第1课\t\tこれ\troman-これ\t⓪\t名\t这个\t\t"));

        // The sentence table is found by the lesson.
        const Run sentences =
            run({"dump", path(QStringLiteral("dxry.dat")), QStringLiteral("问候"), "--settings", m_settings});
        QCOMPARE(sentences.code, 0);
        QCOMPARE(sentences.out.split(u'\n').at(1),
                 QStringLiteral("1\t测试句子\t句子单元\t问候\tおはよう。\t早上好。\t<64 bytes>\t<64 bytes>"));
    }

    void dumpFailures() {
        const QString book = path(QStringLiteral("dxry.dat"));
        const QByteArray before = lbtest::fileBytes(book);
        const Run noLesson = run({"dump", book, QStringLiteral("第9课"), "--settings", m_settings});
        QCOMPARE(noLesson.code, 1);
        QVERIFY(noLesson.err.contains(QStringLiteral("第9课")));

        // Deciphered with the wrong key: reported, never a crash.
        const QString wrongKeys = path(QStringLiteral("wrong.ini"));
        lbtest::writeFile(wrongKeys, "[Cipher]\nWordKey=wrong\nSentenceKey=wrong\n");
        const Run wrong = run({"dump", book, QStringLiteral("第1课"), "--settings", wrongKeys});
        QCOMPARE(wrong.code, 1);
        QVERIFY(wrong.err.contains(QLatin1String("cannot be deciphered")));
        QCOMPARE(lbtest::fileBytes(book), before); // the tool only reads

        const QString missing = path(QStringLiteral("missing.dat"));
        const Run absent = run({"dump", missing, QStringLiteral("第1课"), "--settings", m_settings});
        QCOMPARE(absent.code, 1);
        QVERIFY(absent.err.contains(missing));
        QVERIFY(!QFile::exists(missing));
    }

    // speech-text prints what the synthesiser is given, one line per text; a text it cannot read is named and
    // the exit code says so, the others are printed all the same.
    void speechText() {
        const Run japanese = run({"speech-text", "私は学生です", "学校へ行きます。"});
        QCOMPARE(japanese.code, 0);
        QCOMPARE(japanese.out, QStringLiteral("ワタシワガクセーデス\nガッコーエイキマス。\n"));
        const Run chinese = run({"speech-text", "--zh", "我觉得很好。"});
        QCOMPARE(chinese.code, 0);
        QCOMPARE(chinese.out, QStringLiteral("wo3 jue2 de5 hen3 hao3.\n"));
        const Run unreadable = run({"speech-text", "3時です", "こんにちは"});
        QCOMPARE(unreadable.code, 1);
        QCOMPARE(unreadable.out, QStringLiteral("コンニチワ\n"));
        QVERIFY2(unreadable.err.contains(QStringLiteral("\"3\"")), qPrintable(unreadable.err));
        QCOMPARE(run({"speech-text"}).code, 2);
        QCOMPARE(run({"speech-text", "--fast", "x"}).code, 2);
    }

    // The program itself: arguments and output in UTF-8, the exit code passed on.
    void executable() {
        QProcess process;
        process.start(QStringLiteral(LB_DATABUILDER_EXE),
                      {"decipher", "--word", "--settings", m_settings,
                       lbtest::wordCipher().encipher(QStringLiteral("がっこう"), CodePage::Japanese932)});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), QStringLiteral("がっこう\n"));

        process.start(QStringLiteral(LB_DATABUILDER_EXE), {"help", "build-everything"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(DataBuilderTest)
#include "test_databuilder.moc"
