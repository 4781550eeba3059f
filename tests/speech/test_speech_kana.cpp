// Romaji of spoken forms: what a frame can show beside the romaji the learner types.
#include "speech/Kana.h"

#include <QtTest>

using lb::speech::LongVowels;

class KanaTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this table with spokenRomaji by name and runs that function once for each row,
    // so a new case needs only a new row. Empty macron and doubled columns mark a text that must
    // be refused.
    void spokenRomaji_data() {
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("macron");
        QTest::addColumn<QString>("doubled");
        QTest::newRow("particle said wa") << "コンニチワ"
                                          << "konnichiwa"
                                          << "konnichiwa";
        // ー lengthens the vowel of the kana before it: セー becomes sē with a macron and see when
        // doubled.
        QTest::newRow("long vowels") << "ワタシワガクセーデス"
                                     << "watashiwagakusēdesu"
                                     << "watashiwagakuseedesu";
        QTest::newRow("long o after っ") << "ガッコー"
                                         << "gakkō"
                                         << "gakkoo";
        QTest::newRow("katakana word") << "コーヒー"
                                       << "kōhī"
                                       << "koohii";
        // The apostrophe keeps ン apart from the vowel after it; kinen would read as キネン.
        QTest::newRow("n before a vowel") << "キンエン"
                                          << "kin'en"
                                          << "kin'en";
        QTest::newRow("pauses") << "ハイ、ソーデス。ホントー？"
                                << "hai, sōdesu. hontō?"
                                << "hai, soodesu. hontoo?";
        QTest::newRow("hiragana") << "らーめん"
                                  << "rāmen"
                                  << "raamen";
        // ン ends in no vowel, so ー has nothing to lengthen and the whole text is refused.
        QTest::newRow("ー that follows no vowel") << "ンー"
                                                  << ""
                                                  << "";
        QTest::newRow("kanji") << "学生"
                               << ""
                               << "";
    }
    void spokenRomaji() {
        QFETCH(QString, spoken);
        QFETCH(QString, macron);
        QFETCH(QString, doubled);
        QString why;
        const std::optional<QString> withMacrons = lb::speech::spokenRomaji(spoken, LongVowels::Macron, &why);
        // A refusal must come with a reason. The test returns here, so such rows are tried with
        // Macron only.
        if (macron.isEmpty()) {
            QVERIFY(!withMacrons);
            QVERIFY(!why.isEmpty());
            return;
        }
        // If the conversion is refused unexpectedly, value_or(why) puts the reason into the
        // failure message.
        QCOMPARE(withMacrons.value_or(why), macron);
        QCOMPARE(lb::speech::spokenRomaji(spoken, LongVowels::Doubled).value_or(QString()), doubled);
    }

    // The typed romaji keeps the kana as written: は is ha, ー repeats the vowel.
    void typedRomajiIsAsWritten() {
        QCOMPARE(lb::speech::kanaToRomaji(QStringLiteral("こんにちは")).value_or(QString()),
                 QStringLiteral("konnichiha"));
        QCOMPARE(lb::speech::kanaToRomaji(QStringLiteral("コーヒー")).value_or(QString()),
                 QStringLiteral("koohii"));
    }

    void kanaConversions() {
        // The comma and ー have no katakana counterpart and must come through unchanged.
        QCOMPARE(lb::speech::toKatakana(QStringLiteral("がっこう、ー")), QStringLiteral("ガッコウ、ー"));
        QCOMPARE(lb::speech::toHiragana(QStringLiteral("ガッコウ")), QStringLiteral("がっこう"));
    }
};

QTEST_GUILESS_MAIN(KanaTest)
#include "test_speech_kana.moc"
