// Japanese to spoken kana: what the synthesiser is given for words and sentences, with and without the
// item's own reading.
#include "speech/JapaneseReader.h"

#include <QtTest>

using lb::speech::JapaneseReader;
using lb::speech::SpokenReading;

// Checks how Japanese text becomes katakana as it is pronounced, with ー for long vowels and no
// spaces between words. One shared reader serves the tests in two ways: from the text alone, or
// from the text plus a kana reading that corrects the analysis word by word and reports where the
// two differ. Text or readings that cannot be spoken give an empty optional and an error text. The
// last test queries the same reader from four threads.
class JapaneseTest : public QObject {
    Q_OBJECT

    const JapaneseReader* m_reader = nullptr;

private Q_SLOTS:
    void initTestCase() {
        QString error;
        m_reader = JapaneseReader::system(&error);
        QVERIFY2(m_reader != nullptr, qPrintable(error));
        QVERIFY(m_reader->version().contains(QStringLiteral("MeCab")));
    }

    void spokenForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        // は is ワ only as a particle, and the イ of ガクセイ lengthens the vowel before it, giving ガクセー.
        QTest::newRow("particle は, long e") << "私は学生です"
                                             << "ワタシワガクセーデス";
        // The particle へ is エ, and it does not fuse with the イ of 行きます: エイ stays, not エー.
        QTest::newRow("particle へ, っ, long o") << "学校へ行きます。"
                                                 << "ガッコーエイキマス。";
        QTest::newRow("particle を") << "本を読みます"
                                     << "ホンオヨミマス";
        QTest::newRow("greeting written with は") << "こんにちは"
                                                  << "コンニチワ";
        QTest::newRow("long o written う") << "ありがとうございます"
                                           << "アリガトーゴザイマス";
        QTest::newRow("long o in a kinship word") << "お父さんはもう来ましたか？"
                                                  << "オトーサンワモーキマシタカ？";
        QTest::newRow("long vowels of a place name") << "東京"
                                                     << "トーキョー";
        QTest::newRow("long e of a Sino-Japanese word") << "映画"
                                                        << "エーガ";
        QTest::newRow("ん before b") << "新聞"
                                     << "シンブン";
        QTest::newRow("ん before p") << "散歩"
                                     << "サンポ";
        QTest::newRow("ん before m") << "さんま"
                                     << "サンマ";
        QTest::newRow("small tsu") << "切手"
                                   << "キッテ";
        QTest::newRow("katakana with ー") << "コーヒー"
                                          << "コーヒー";
        QTest::newRow("katakana loan words in a sentence") << "パーティーに行きませんか？"
                                                           << "パーティーニイキマセンカ？";
        QTest::newRow("pauses kept, を after a comma") << "先生、ペンを貸してください！"
                                                       << "センセー、ペンオカシテクダサイ！";
        // Brackets vanish while commas and stops stay. The は of はい is part of a word and keeps its
        // ハ.
        QTest::newRow("brackets are silent") << "「はい」と言った"
                                             << "ハイトイッタ";
        // Spoken as two particles this would come out as ワワ; the word itself must keep ハハ.
        QTest::newRow("kana the dictionary cuts into two particles") << "はは"
                                                                     << "ハハ";
        QTest::newRow("は after the particle に") << "私には兄がいます"
                                                << "ワタシニワアニガイマス";
        QTest::newRow("は after the particle で") << "ここではたばこを吸ってはいけません"
                                                << "ココデワタバコオスッテワイケマセン";
        QTest::newRow("は after the particle へ") << "学校へは行きません"
                                                << "ガッコーエワイキマセン";
        QTest::newRow("no long e across kana words") << "いえいえ、"
                                                     << "イエイエ、";
        QTest::newRow("volitional う after ましょ") << "会いましょうか。"
                                                    << "アイマショーカ。";
        QTest::newRow("volitional う after a verb") << "行こう"
                                                    << "イコー";
        // Compare with 行こう above: there う only lengthens コ, giving イコー; here it is the verb's own
        // ending and is sounded, so サソウ and not サソー.
        QTest::newRow("う of a verb stays") << "誘う"
                                            << "サソウ";
    }
    void spokenForms() {
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        QString error;
        QCOMPARE(m_reader->spoken(text, &error).value_or(QStringLiteral("<none: %1>").arg(error)), spoken);
    }

    // With the item's own reading: where the analysis agrees, its pronunciation; where not, the reading
    // stands for the words read otherwise, and the result names them.
    void checkedAgainstTheReading_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<bool>("agrees");
        QTest::addColumn<QString>("difference");
        QTest::newRow("agrees") << "私は学生です。"
                                << "わたしはがくせいです。"
                                << "ワタシワガクセーデス。" << true << "";
        QTest::newRow("agrees, reading in katakana") << "コーヒー"
                                                     << "コーヒー"
                                                     << "コーヒー" << true << "";
        QTest::newRow("kana word") << "ありがとう"
                                   << "ありがとう"
                                   << "アリガトー" << true << "";
        // The word is known but read otherwise, so the difference gives the word and the analysed
        // reading, 日本: ニッポン, while the spoken text takes ニホン from the item's reading.
        QTest::newRow("にほん, not にっぽん") << "日本に来ました。"
                                              << "にほんにきました。"
                                              << "ニホンニキマシタ。" << false << "日本: ニッポン";
        // Only 何 is replaced. Copying the whole reading would give キョウハ; the words that agree keep
        // their pronunciation, キョーワ.
        QTest::newRow("なん, not なに; the particle stays ワ")
            << "今日は何ですか。"
            << "きょうはなんですか。"
            << "キョーワナンデスカ。" << false << "何: ナニ";
        QTest::newRow("く, not きゅう") << "九時から始まります。"
                                        << "くじからはじまります。"
                                        << "クジカラハジマリマス。" << false << "九: キュウ";
        // With no dictionary reading to quote, the difference is the bare word, and the item's
        // reading supplies the sound.
        QTest::newRow("a word the dictionary lacks") << "試着"
                                                     << "しちゃく"
                                                     << "シチャク" << false << "試着";
        QTest::newRow("the reading's own long vowel") << "お名前は何ですか。"
                                                      << "おなまえはなんですか。"
                                                      << "オナマエワナンデスカ。" << false << "何: ナニ";
    }
    void checkedAgainstTheReading() {
        QFETCH(QString, written);
        QFETCH(QString, reading);
        QFETCH(QString, spoken);
        QFETCH(bool, agrees);
        QFETCH(QString, difference);
        QString error;
        // A disagreement is still a result, not a refusal: the optional must hold a value in every
        // row of this table.
        const std::optional<SpokenReading> result = m_reader->spoken(written, reading, &error);
        QVERIFY2(result, qPrintable(error));
        QCOMPARE(result->spoken, spoken);
        QCOMPARE(result->agrees, agrees);
        // contains is true for an empty string, so the check below cannot catch an unwanted
        // difference in a row that agrees; this one does.
        QCOMPARE(result->differences.isEmpty(), difference.isEmpty());
        QVERIFY2(result->differences.join(u'|').contains(difference),
                 qPrintable(result->differences.join(u'|')));
        QVERIFY(!result->analysed.isEmpty());
    }

    void unreadableTextIsRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("digits") << "3時です"
                                << "\"3\"";
        // The whole run ABC is named, not only its first letter, and the readable です does not save
        // the text.
        QTest::newRow("Latin letters") << "ABCです"
                                       << "\"ABC\"";
        QTest::newRow("nothing to say") << "。"
                                        << "nothing to say";
    }
    void unreadableTextIsRefused() {
        QFETCH(QString, text);
        QFETCH(QString, named);
        QString error;
        QVERIFY(!m_reader->spoken(text, &error));
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    // 学生 can be read without help, so both refusals come from the given reading: Latin letters in
    // one, punctuation alone in the other. The reader does not fall back on its own analysis.
    void aReadingMustBeKana() {
        QString error;
        QVERIFY(!m_reader->spoken(QStringLiteral("学生"), QStringLiteral("gakusei"), &error));
        QVERIFY2(error.contains(QStringLiteral("no kana")), qPrintable(error));
        QVERIFY(!m_reader->spoken(QStringLiteral("学生"), QStringLiteral("。"), &error));
    }

    // A kana of the chart is said as written: は is "ha" there.
    void chartKana() {
        // A static call that needs no reader; in running text the particle は would be ワ.
        QCOMPARE(JapaneseReader::spokenKana(QStringLiteral("は")), QStringLiteral("ハ"));
        QCOMPARE(JapaneseReader::spokenKana(QStringLiteral("きゃ")), QStringLiteral("キャ"));
    }

    // One reader answers several threads at once.
    void manyThreadsAtOnce() {
        // Sized before the threads start, so each writes to its own element and the list never has
        // to grow.
        QStringList results(4);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([this, t, &results] {
                for (int i = 0; i < 50; ++i) {
                    // Each round overwrites the one before, so the final one is compared; a
                    // refusal leaves an empty string, which cannot match.
                    results[t] = m_reader->spoken(QStringLiteral("学校へ行きます。")).value_or(QString());
                }
            });
        }
        // Joining makes the threads' writes visible to the comparison, and destroying a thread
        // that is still joinable would end the program.
        for (std::thread& t : threads) {
            t.join();
        }
        QCOMPARE(results, QStringList(4, QStringLiteral("ガッコーエイキマス。")));
    }
};

QTEST_GUILESS_MAIN(JapaneseTest)
#include "test_speech_japanese.moc"
