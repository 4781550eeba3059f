// Chinese to pinyin with tone digits: Debian's Unihan readings and our phrase table for the polyphones.
#include "speech/ChineseReader.h"
#include "speech/Pinyin.h"
#include "speech/PinyinPhrases.h"

#include <QTemporaryDir>
#include <QtTest>

using lb::speech::ChineseReader;

// Checks how Chinese text becomes numbered pinyin, one syllable per character, with 5 for the
// neutral tone. One shared reader is fetched before the tests and then only queried; the
// table-driven tests take their rows from the function of the same name ending in _data. A refusal
// comes back as an empty optional plus an error text, which the comparisons put where the pinyin
// should be, so that a failure shows its reason. The phrase table and the file loader are tested
// without the shared reader.
class ChineseTest : public QObject {
    Q_OBJECT

    const ChineseReader* m_reader = nullptr;

private Q_SLOTS:
    // Qt Test runs this first and skips the test functions if it fails, so none of them meets a
    // null m_reader.
    void initTestCase() {
        QString error;
        m_reader = ChineseReader::system(&error);
        QVERIFY2(m_reader != nullptr, qPrintable(error));
        QVERIFY(m_reader->size() > 20000);
    }

    void pinyin_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pinyin");
        // Characters alone: the reading heard most.
        QTest::newRow("plain") << "学习日语很有意思"
                               << "xue2 xi2 ri4 yu3 hen3 you3 yi4 si5";
        QTest::newRow("ü as v") << "女儿"
                                << "nv3 er2";
        QTest::newRow("了 的 neutral") << "我的书丢了"
                                       << "wo3 de5 shu1 diu1 le5";
        QTest::newRow("得 after a verb") << "跑得快"
                                         << "pao3 de5 kuai4";
        QTest::newRow("得 in 得到") << "得到"
                                    << "de2 dao4";
        QTest::newRow("行 alone and in 银行") << "不行，去银行"
                                              << "bu4 xing2 qu4 yin2 hang2";
        QTest::newRow("长 in 长城 and 长大") << "长城很长，他长大了"
                                             << "chang2 cheng2 hen3 chang2 ta1 zhang3 da4 le5";
        QTest::newRow("觉 in 觉得 and 睡觉") << "觉得想睡觉"
                                             << "jue2 de5 xiang3 shui4 jiao4";
        QTest::newRow("还 in 还有 and 还书") << "还有书要还书"
                                             << "hai2 you3 shu1 yao4 huan2 shu1";
        // Two 都 stand side by side: the first is used up by 首都 and reads du1, the second is left
        // alone and reads dou1.
        QTest::newRow("都 in 首都") << "首都都很大"
                                    << "shou3 du1 dou1 hen3 da4";
        QTest::newRow("重 in 重要 and 重新") << "重要的重新做"
                                             << "zhong4 yao4 de5 chong2 xin1 zuo4";
        QTest::newRow("为 in 因为 and 认为") << "因为我认为"
                                             << "yin1 wei4 wo3 ren4 wei2";
        QTest::newRow("着 in 看着 and 着急") << "看着别着急"
                                             << "kan4 zhe5 bie2 zhao2 ji2";
        QTest::newRow("和 in 暖和") << "你和我很暖和"
                                    << "ni3 he2 wo3 hen3 nuan3 huo5";
        QTest::newRow("地 in 地方 and after an adverb") << "慢慢地走到地方"
                                                        << "man4 man4 de5 zou3 dao4 di4 fang5";
        QTest::newRow("好 in 爱好") << "好的爱好"
                                    << "hao3 de5 ai4 hao4";
        QTest::newRow("乐 in 音乐 and 快乐") << "音乐很快乐"
                                             << "yin1 yue4 hen3 kuai4 le4";
        QTest::newRow("教 in 教书 and 教学") << "教书和教学"
                                             << "jiao1 shu1 he2 jiao4 xue2";
        // The middle 一 of 数一数 is neutral, yi5, and both 数 are the verb shu3, not the shu4 of 数学.
        QTest::newRow("数 in 数学 and 数一数") << "数学，数一数"
                                               << "shu4 xue2 shu3 yi5 shu3";
        QTest::newRow("要 in 要求") << "要求"
                                    << "yao1 qiu2";
        QTest::newRow("neutral tone of everyday words") << "谢谢朋友"
                                                        << "xie4 xie5 peng2 you5";
        // Tones stay as in the dictionary: two third tones in a row remain ni3 hao3, although
        // speech raises the first.
        QTest::newRow("quotation marks are silent") << "“你好”"
                                                    << "ni3 hao3";
    }
    void pinyin() {
        QFETCH(QString, text);
        QFETCH(QString, pinyin);
        QString error;
        QCOMPARE(m_reader->pinyin(text, &error).value_or(QStringLiteral("<none: %1>").arg(error)), pinyin);
    }

    // What the pinyin voice reads: the text's pauses as commas and its sentence ends as stops.
    void speakable() {
        QString error;
        // Each mark joins the syllable before it and a space follows, except at the end; the
        // question mark also becomes a full stop.
        QCOMPARE(m_reader->speakable(QStringLiteral("你好，我是学生。你呢？"), &error).value_or(error),
                 QStringLiteral("ni3 hao3, wo3 shi4 xue2 sheng1. ni3 ne5."));
        // The free function gets its syllables ready made, one per character: the semicolon takes
        // none, so 早；早上好 needs four.
        QCOMPARE(
            lb::speech::speakablePinyin(QStringLiteral("早；早上好"), {"zao3", "zao3", "shang5", "hao3"}),
            QStringLiteral("zao3, zao3 shang5 hao3"));
    }

    void textWithoutAReadingIsRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        // Only the first unreadable character is named, a and not abc, and the readable 我爱 before
        // it does not save the text.
        QTest::newRow("Latin letters") << "我爱abc"
                                       << "\"a\"";
        QTest::newRow("digits") << "3个"
                                << "\"3\"";
        QTest::newRow("kana") << "これは"
                              << "\"こ\"";
        QTest::newRow("nothing to read") << "，。"
                                         << "no Chinese characters";
    }
    void textWithoutAReadingIsRefused() {
        QFETCH(QString, text);
        QFETCH(QString, named);
        QString error;
        QVERIFY(!m_reader->pinyin(text, &error));
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    // Every phrase of our table has one syllable with its tone per character, and none is given twice.
    void thePhraseTableIsWellFormed() {
        const lb::speech::PhraseTable& table = lb::speech::pinyinPhrases();
        QVERIFY2(table.faults.isEmpty(), qPrintable(table.faults.join(u'\n')));
        // An empty table would have no faults either, so these bounds show that phrases are really
        // there.
        QVERIFY(table.readings.size() > 150);
        QVERIFY(table.longest >= 3);
    }

    // The readings come from the file: a small one in the Unihan format, plain, with both fields.
    void readsAUnihanFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Unihan_Readings.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two characters in four data lines. For 了 the two fields disagree: kHanyuPinlu lists le
        // first with the higher count, kMandarin gives liǎo.
        file.write("# a comment\n"
                   "U+4E86\tkHanyuPinlu\tle(30101) li\xC7\x8Eo(654)\n"
                   "U+4E86\tkMandarin\tli\xC7\x8Eo\n"
                   "U+6C34\tkMandarin\tshu\xC7\x90\n"
                   "U+6C34\tkDefinition\twater\n");
        // Closing flushes the buffered text; the loader opens the file by its path and could
        // otherwise find it incomplete.
        file.close();
        QString error;
        const std::optional<ChineseReader> reader = ChineseReader::load(path, &error);
        QVERIFY2(reader, qPrintable(error));
        QCOMPARE(reader->size(), 2);
        // The tone mark on ǐ becomes the digit 3, and le without a mark becomes le5; the later
        // kMandarin line does not replace it.
        QCOMPARE(reader->pinyin(QStringLiteral("水了"), &error).value_or(error), QStringLiteral("shui3 le5"));
        // A character absent from this file is refused; nothing is borrowed from the system's
        // readings.
        QVERIFY(!reader->pinyin(QStringLiteral("火"), &error));
        QVERIFY2(error.contains(QStringLiteral("火")), qPrintable(error));
        QVERIFY(!ChineseReader::load(dir.filePath(QStringLiteral("none.txt.bz2")), &error));
    }
};

QTEST_GUILESS_MAIN(ChineseTest)
#include "test_speech_chinese.moc"
