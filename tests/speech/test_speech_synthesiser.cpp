// The synthesiser over espeak-ng, in the process and through its helper: sound for kana and pinyin, nothing
// but a refusal for raw kanji and Hanzi, the same samples every time through the helper, and stopping.
#include "speech/SpeechWorker.h"
#include "speech/Synthesiser.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using lb::speech::Speech;
using lb::speech::SpeechWorker;
using lb::speech::Synthesiser;
using lb::speech::Voice;

namespace {

// Root mean square of the samples, a measure of loudness: 300 and -400 give sqrt((90000 + 160000)
// / 2), about 354. The squares are summed as double because two squares of -32768 already overflow
// a 32-bit int. An empty clip gives 0 instead of a division by zero.
double rms(const Speech& speech) {
    double sum = 0;
    for (const qint16 s : speech.samples) {
        sum += double(s) * s;
    }
    return speech.samples.empty() ? 0.0 : std::sqrt(sum / double(speech.samples.size()));
}

// Sound a listener hears: long enough, loud enough, and not one steady value.
void verifySpoken(const std::optional<Speech>& speech, const QString& error, qint64 shortestMs) {
    // This check comes first because the lines below dereference the optional. By default a failed
    // check returns from this helper only: the caller runs on, with the test already marked as
    // failed.
    QVERIFY2(speech, qPrintable(error));
    QCOMPARE(speech->sampleRate, 22050);
    QVERIFY2(speech->durationMs() >= shortestMs, qPrintable(QString::number(speech->durationMs())));
    // A silent clip of the right length passes the check above, but its rms is 0 and it fails
    // here.
    QVERIFY2(rms(*speech) > 500, qPrintable(QString::number(rms(*speech))));
}

} // namespace

class SynthesiserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void speaksKanaAndPinyin_data() {
        // The voice travels as an int and is cast back in the test, so the enum need not be known
        // to Qt's meta-type system.
        QTest::addColumn<int>("voice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shortestMs");
        QTest::newRow("spoken kana") << int(Voice::Japanese) << "ワタシワガクセーデス。" << 1000;
        QTest::newRow("hiragana") << int(Voice::Japanese) << "ありがとう" << 400;
        QTest::newRow("pinyin") << int(Voice::Chinese) << "ni3 hao3, wo3 shi4 xue2 sheng1." << 1000;
        // Typed pinyin writes v for ü, so nv3 is nǚ.
        QTest::newRow("pinyin with v") << int(Voice::Chinese) << "nv3 er2" << 300;
    }
    void speaksKanaAndPinyin() {
        QFETCH(int, voice);
        QFETCH(QString, text);
        QFETCH(int, shortestMs);
        QString error;
        // The error is passed by reference, so the helper sees what speak wrote into it, whichever
        // argument is evaluated first.
        verifySpoken(Synthesiser().speak(Voice(voice), text, &error), error, shortestMs);
        SpeechWorker worker;
        verifySpoken(worker.speak(Voice(voice), text, &error), error, shortestMs);
    }

    // The voices read only what they read well; everything else is refused with the reason.
    void refusesWhatItCannotRead_data() {
        QTest::addColumn<int>("voice");
        QTest::addColumn<QString>("text");
        // Each reason is a fragment looked for inside the message, so the wording around it is
        // free to change.
        QTest::addColumn<QString>("reason");
        // The message lists the kanji in text order and leaves out the kana between them: 私は学生です
        // gives 私学生.
        QTest::newRow("raw kanji") << int(Voice::Japanese) << "私は学生です"
                                   << "kanji (私学生)";
        // 々 repeats the kanji before it and has no reading of its own, so it is reported along
        // with the kanji.
        QTest::newRow("iteration mark") << int(Voice::Japanese) << "ときどき時々"
                                        << "kanji (時々)";
        QTest::newRow("Latin letters to the Japanese voice") << int(Voice::Japanese) << "ABCデス"
                                                             << "\"ABC\"";
        // The full stop is no foreign character, as the spoken kana above end with one. The text
        // is refused because nothing in it can be said.
        QTest::newRow("no kana") << int(Voice::Japanese) << "。"
                                 << "no kana";
        QTest::newRow("raw Hanzi") << int(Voice::Chinese) << "你好"
                                   << "Hanzi (你好)";
        QTest::newRow("Hanzi among pinyin") << int(Voice::Chinese) << "ni3 好"
                                            << "Hanzi (好)";
        QTest::newRow("pinyin without tones") << int(Voice::Chinese) << "ni hao"
                                              << "\"ni hao\"";
        // A tone digit does not make a syllable. The closing quote follows xx3 directly, so the
        // valid hao3 is not part of the quotation.
        QTest::newRow("no syllable") << int(Voice::Chinese) << "xx3 hao3"
                                     << "\"xx3\"";
        QTest::newRow("kana to the Chinese voice") << int(Voice::Chinese) << "ワタシ"
                                                   << "\"ワタシ\"";
        QTest::newRow("empty") << int(Voice::Chinese) << ""
                               << "no pinyin";
    }
    void refusesWhatItCannotRead() {
        QFETCH(int, voice);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!Synthesiser().speak(Voice(voice), text, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // Cleared so that the reason found after the second call cannot be left over from the
        // first.
        error.clear();
        SpeechWorker worker;
        QVERIFY(!worker.speak(Voice(voice), text, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Through the helper every text starts from the same state: the same text gives the same samples,
    // whatever was said before and whichever worker says it.
    void theHelperGivesTheSameSamplesEveryTime() {
        const QString text = QStringLiteral("ワタシワガクセーデス。");
        QString error;
        SpeechWorker first;
        const std::optional<Speech> a = first.speak(Voice::Japanese, text, &error);
        QVERIFY2(a, qPrintable(error));
        // Another voice and another text come between the two readings, so any state the helper
        // carried over would show as a difference between a and b.
        QVERIFY(first.speak(Voice::Chinese, QStringLiteral("ni3 hao3."), &error));
        QVERIFY(first.speak(Voice::Japanese, QStringLiteral("コンニチワ"), &error));
        const std::optional<Speech> b = first.speak(Voice::Japanese, text, &error);
        SpeechWorker second;
        const std::optional<Speech> c = second.speak(Voice::Japanese, text, &error);
        QVERIFY(b && c);
        QVERIFY(a->samples == b->samples);
        QVERIFY(a->samples == c->samples);
        // A helper that gave one clip for every text would pass the equality checks above; a
        // different text must give different samples.
        const std::optional<Speech> other =
            second.speak(Voice::Japanese, QStringLiteral("コンニチワ"), &error);
        QVERIFY(other && other->samples != a->samples);
    }

    void aStoppedCallSaysNothing() {
        std::stop_source stop;
        // The stop is requested before the call, so the result does not depend on timing.
        stop.request_stop();
        QString error;
        QVERIFY(
            !Synthesiser().speak(Voice::Japanese, QStringLiteral("アリガトー"), &error, stop.get_token()));
        QCOMPARE(error, QStringLiteral("stopped"));
        SpeechWorker worker;
        // A stop_source cannot be reset, so this token stays stopped. The last call of the test
        // therefore passes none.
        QVERIFY(!worker.speak(Voice::Japanese, QStringLiteral("アリガトー"), &error, stop.get_token()));
        QCOMPARE(error, QStringLiteral("stopped"));
        // The worker's helper was ended; the next call starts another.
        verifySpoken(worker.speak(Voice::Japanese, QStringLiteral("アリガトー"), &error), error, 300);
    }

    void aHelperThatCannotStartIsNamed() {
        QString error;
        SpeechWorker missing(QStringLiteral("/nonexistent/lingobird-speech"));
        QVERIFY(!missing.speak(Voice::Japanese, QStringLiteral("アリガトー"), &error));
        QVERIFY2(error.contains(QStringLiteral("/nonexistent/lingobird-speech")), qPrintable(error));

        QTemporaryDir noData; // a folder without espeak-ng's data
        // The program is the real one here and only the data folder is wrong, so the message has
        // to name the folder.
        SpeechWorker worker(SpeechWorker::defaultProgram(), noData.path());
        QVERIFY(!worker.speak(Voice::Japanese, QStringLiteral("アリガトー"), &error));
        // error may still hold text from the first half, but that cannot contain this temporary
        // path.
        QVERIFY2(error.contains(noData.path()), qPrintable(error));
    }

    // Several threads use synthesisers at once; each gets its own text's sound.
    void threadsTakeTurns() {
        // The vector has its full size before the threads start. Each thread writes only its own
        // element and nothing reallocates, so no lock is needed.
        std::vector<std::optional<Speech>> results(4);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // t is copied because the loop goes on changing it. Threads 0 and 2 speak Japanese, 1
            // and 3 Chinese.
            threads.emplace_back([t, &results] {
                results[size_t(t)] = Synthesiser().speak(t % 2 == 0 ? Voice::Japanese : Voice::Chinese,
                                                         t % 2 == 0 ? QStringLiteral("コンニチワ")
                                                                    : QStringLiteral("ni3 hao3"));
            });
        }
        // Joining comes before the results are read, and a std::thread destroyed while still
        // joinable would end the program.
        for (std::thread& t : threads) {
            t.join();
        }
        for (const auto& r : results) {
            QVERIFY(r && r->durationMs() > 300 && rms(*r) > 500);
        }
        // Japanese and Chinese clips differ in length by more than the few samples of the voice's state.
        QVERIFY(std::abs(qint64(results[0]->samples.size()) - qint64(results[1]->samples.size())) > 100);
    }

    void versionForTheCache() {
        // Only the name and the major version are fixed, so any 1.x release of the engine passes.
        QVERIFY(Synthesiser::engineVersion().startsWith(QStringLiteral("eSpeak NG 1.")));
    }
};

QTEST_GUILESS_MAIN(SynthesiserTest)
#include "test_speech_synthesiser.moc"
