#pragma once

#include "speech/Synthesiser.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <thread>

namespace lb::readtran {

// A piece of text this long or longer is cut again at its commas, so no piece keeps the listener waiting.
constexpr int LongSentence = 60;

// The text cut into what is read one after the other: after each sentence end (。！？!? and a "." before
// a space or the end), at line breaks, and a long piece again after its commas (、，,；;). Pieces are
// trimmed; pieces without a letter, kana or Han character (blank lines, a lone mark) are dropped.
QStringList splitSentences(const QString& text);

// The numbers of a text written out as the voice says them, since the voices read no digits: "7時" 七時,
// "2024年" 二千二十四年 (Japanese) or 二千零二十四年 (Chinese, with 零 for the zeros inside and 一 before 十 after a
// higher place), "3.5" 三点五. Full-width digits count too; a number longer than twelve digits, or one
// starting with 0, is read digit by digit.
QString spellNumbers(const QString& text, speech::Voice voice);

// What the voice reads for a piece of text (its numbers spelled out): spoken kana for Japanese, pinyin for
// Chinese. nullopt with
// the reason in *error when the text has parts the voice cannot read (Latin letters in Japanese, a word
// the dictionary lacks in kanji, digits in Chinese).
std::optional<QString> speakable(speech::Voice voice, const QString& text, QString* error = nullptr);

// espeak-ng's rate for the learner's tempo −50..50: −50 takes twice as long as 0, 50 a third less.
int wordsPerMinuteFor(int tempo);

// The MP3 of a reading: 44.1 kHz, 128 kbit/s, stereo.
constexpr int Mp3SampleRate = 44100;
constexpr int Mp3Bitrate = 128;
constexpr int Mp3Channels = 2;

struct ReadAloudRequest {
    QStringList sentences;
    speech::Voice voice = speech::Voice::Japanese;
    int wordsPerMinute = 150;
    QString mp3Path; // empty: no MP3
};

struct ReadAloudResult {
    int spoken = 0;      // pieces that were said
    QStringList refused; // pieces the voice could not read, each with its reason
    bool stopped = false;
    QString mp3Path;  // the MP3 written (complete as far as the reading went); empty when none
    QString mp3Error; // what the learner is told when the MP3 could not be made
};

// Says a text piece by piece on a worker: each piece is synthesised and handed over as soon as it is
// ready (sentenceSpoken), so the first sound comes after the first piece, not after the whole text.
// With an MP3 path, every piece is also written into that MP3 as it is said. stop() ends the work
// after the block of samples being made; finished() then follows with what was done (the MP3 closed and
// valid). Signals arrive on the thread that owns the object.
class ReadAloud : public QObject {
    Q_OBJECT
public:
    explicit ReadAloud(QObject* parent = nullptr);
    // Stops a running reading and waits for its worker.
    ~ReadAloud() override;

    // False (nothing starts) while a reading runs or when there is nothing to read.
    bool start(ReadAloudRequest request);
    void stop();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // A piece is ready: its 0-based index in the request and its sound (a WAV in memory).
    void sentenceSpoken(int index, const QByteArray& wav);
    void finished(const lb::readtran::ReadAloudResult& result);

private:
    void run(const ReadAloudRequest& request, std::stop_token stop);

    std::jthread m_worker;
    bool m_running = false;
};

// The messages of a reading.
QString mp3CannotCreate(); // "MP3文件建立失败！"
QString nothingToRead(const QStringList& refused);

} // namespace lb::readtran
