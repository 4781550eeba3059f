#pragma once

#include <QString>

#include <optional>
#include <stop_token>
#include <vector>

namespace lb::speech {

// The two voices of the program's speech (espeak-ng): Japanese reads spoken kana (JapaneseReader), Chinese
// reads pinyin with tone digits (ChineseReader, or a course's own pinyin).
enum class Voice { Japanese, Chinese };
QString voiceName(Voice voice); // the espeak-ng voice: "ja", "cmn-latn-pinyin"

struct SpeechOptions {
    int wordsPerMinute = 150; // espeak-ng's rate; the learner's tempo is applied by whoever plays the clip
    QString describe() const {
        return QStringLiteral("rate %1").arg(wordsPerMinute);
    } // for keys of kept clips
};

// Mono 16-bit samples.
struct Speech {
    std::vector<qint16> samples;
    int sampleRate = 0;
    qint64 durationMs() const { return sampleRate > 0 ? qint64(samples.size()) * 1000 / sampleRate : 0; }
};

// Speech synthesis over the espeak-ng library, into memory.
//
// espeak-ng only reads what it is given in its own terms: Debian's espeak-ng says a kanji as "Chinese letter"
// and most Hanzi as English letters. So the Japanese voice takes spoken kana only (katakana or hiragana, ー,
// the pause marks 、。？！) and the Chinese voice pinyin syllables with tone digits only ("ni3 hao3."); any
// other text, raw kanji and Hanzi above all, is refused with the reason, never spoken wrongly.
//
// espeak-ng keeps its state in the process, so every synthesiser of the process speaks through one engine,
// one text at a time: a call from any thread waits for the one before it. A call is stopped by its stop
// token (std::jthread's, or a std::stop_source's), between two blocks of samples. That state also carries
// from one text to the next (the phase of the voice's pitch), so the same text comes out a few samples
// different each time; SpeechWorker speaks every text from the same fresh state instead, for clips that
// must come out the same in every build.
//
//     Synthesiser synthesiser;
//     QString error;
//     std::optional<Speech> speech = synthesiser.speak(Voice::Japanese, u"ワタシワガクセーデス"_s, &error);
class Synthesiser {
public:
    // dataFolder: espeak-ng's data (espeak-ng-data); empty for the one the library was built with.
    explicit Synthesiser(QString dataFolder = {}, SpeechOptions options = {});

    // nullopt with the reason in *error when the text is refused, the engine cannot start, or the call was
    // stopped.
    std::optional<Speech> speak(Voice voice, const QString& text, QString* error = nullptr,
                                std::stop_token stop = {}) const;

    // Starts the engine and loads the voice without saying anything (a voice takes a moment to load);
    // false with the reason in *error.
    bool prepare(Voice voice, QString* error = nullptr) const;

    // Why the voice would refuse the text, or an empty string when it reads it.
    static QString refusal(Voice voice, const QString& text);

    // The engine's version ("eSpeak NG 1.51"), for keys of kept clips.
    static QString engineVersion();

private:
    QString m_dataFolder;
    SpeechOptions m_options;
};

} // namespace lb::speech
