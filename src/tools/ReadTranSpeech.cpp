/*
 * Turns text into speech piece by piece. splitSentences() cuts the text, speakable() puts numbers
 * into words and hands the result to the reader for the voice, and ReadAloud synthesises a list of
 * sentences on a worker thread, if asked also into one MP3 file. The worker queues its signals to
 * the object's own thread, so the sentences arrive in order and finished comes after them. One
 * reading runs at a time.
 */
#include "tools/ReadTranSpeech.h"

#include "audio/AudioFile.h"
#include "audio/WavBytes.h"
#include "render/LessonRenderer.h"
#include "speech/ChineseReader.h"
#include "speech/Failure.h"
#include "speech/JapaneseReader.h"

#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace lb::readtran {

namespace {

// "." is not listed, as it also needs a look at the next character, which cutAfter takes.
bool endsSentence(QChar c) {
    return c == u'。' || c == u'！' || c == u'？' || c == u'!' || c == u'?';
}

bool dividesSentence(QChar c) {
    return c == u'、' || c == u'，' || c == u',' || c == u'；' || c == u';';
}

// Kana and kanji count as letters: "あ！" stays, "！？" is dropped.
bool hasSomethingToSay(const QString& piece) {
    return std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Cuts the text after each character the predicate names (a "." only before a space or the end).
QStringList cutAfter(const QString& text, bool (*cutsHere)(QChar), bool periodToo) {
    QStringList pieces;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The line break itself is dropped. "\r\n" leaves an empty piece between its two
        // characters, which splitSentences filters out.
        if (c == u'\n' || c == u'\r') {
            pieces << current;
            current.clear();
            continue;
        }
        current += c;
        // "3.14" stays whole, while "Yes. No" is cut after the period.
        const bool period = periodToo && c == u'.' && (i + 1 == text.size() || text[i + 1].isSpace());
        if (cutsHere(c) || period) {
            pieces << current;
            current.clear();
        }
    }
    pieces << current;
    return pieces;
}

} // namespace

QStringList splitSentences(const QString& text) {
    QStringList out;
    for (const QString& sentence : cutAfter(text, endsSentence, true)) {
        const QString trimmed = sentence.trimmed();
        // Only a sentence of at least LongSentence characters is also cut at its commas; one
        // without commas stays whole.
        if (trimmed.size() < LongSentence) {
            out << trimmed;
            continue;
        }
        for (const QString& part : cutAfter(trimmed, dividesSentence, false)) {
            out << part.trimmed();
        }
    }
    out.removeIf([](const QString& piece) { return !hasSomethingToSay(piece); });
    return out;
}

namespace {

const char16_t* const Digits = u"零一二三四五六七八九";

// Takes ASCII and full-width digits: "７" minus "０" gives 7. Anything else, 七 included, gives -1.
int digitValue(QChar c) {
    if (c >= u'0' && c <= u'9') {
        return c.unicode() - u'0';
    }
    if (c >= u'０' && c <= u'９') {
        return c.unicode() - u'０';
    }
    return -1;
}

// Digits "0".."9" as the number they make, in words.
QString numberInWords(const QString& digits, bool japanese) {
    // Twelve digits fill the three groups of four that have an entry in groups; a thirteenth would
    // index past its end.
    constexpr int LongestNumber = 12;
    // These are read digit by digit: "007" becomes 零零七.
    if (digits.size() > LongestNumber || (digits.size() > 1 && digits[0] == u'0')) {
        QString out;
        for (const QChar d : digits) {
            out += QChar(Digits[d.unicode() - u'0']);
        }
        return out;
    }
    static const char16_t* const Places = u" 十百千";
    const QString groups = japanese ? QStringLiteral(" 万億") : QStringLiteral(" 万亿");
    QString out;
    bool zeroPending = false;
    bool groupHasDigit = false;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int d = digits[i].unicode() - u'0';
        // In "12045" four digits follow the 1, so it has place 0 in group 1 and is said with 万.
        // The whole is 一万二千零四十五 in Chinese and 一万二千四十五 in Japanese.
        const auto place = int((digits.size() - 1 - i) % 4);
        const auto group = int((digits.size() - 1 - i) / 4);
        if (d == 0) {
            // A zero is only noted here and said once before the next other digit, so 1005 is 一千零五
            // in Chinese and zeros at the end stay silent.
            zeroPending = !out.isEmpty();
        } else {
            if (zeroPending && !japanese) {
                out += u'零';
            }
            zeroPending = false;
            // 一 is not said before 十, 百, 千 in Japanese, nor before 十 at the start of a Chinese number.
            const bool silentOne = d == 1 && place > 0 && (japanese || (place == 1 && out.isEmpty()));
            // 112 gives 一百一十二 in Chinese and 百十二 in Japanese; 12 gives 十二 in both.
            if (!silentOne) {
                out += QChar(Digits[d]);
            }
            if (place > 0) {
                out += QChar(Places[place]);
            }
            groupHasDigit = true;
        }
        if (place == 0) {
            // A group of four zeros gets no name: 100000001 is 一亿零一, without 万.
            if (group > 0 && groupHasDigit) {
                out += groups[group];
            }
            groupHasDigit = false;
        }
    }
    // A single "0" writes nothing in the loop and is read as 零 here.
    return out.isEmpty() ? QString(QChar(Digits[0])) : out;
}

} // namespace

QString spellNumbers(const QString& text, speech::Voice voice) {
    const bool japanese = voice == speech::Voice::Japanese;
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        if (digitValue(text[i]) < 0) {
            out += text[i++];
            continue;
        }
        QString digits;
        while (i < text.size() && digitValue(text[i]) >= 0) {
            digits += QChar(u'0' + digitValue(text[i++]));
        }
        out += numberInWords(digits, japanese);
        // A decimal point between digits: 点 and the decimals one by one.
        if (i + 1 < text.size() && (text[i] == u'.' || text[i] == u'．') && digitValue(text[i + 1]) >= 0) {
            // "3.05" becomes 三点零五, with its zeros said.
            out += u'点';
            ++i;
            while (i < text.size() && digitValue(text[i]) >= 0) {
                out += QChar(Digits[digitValue(text[i++])]);
            }
        }
    }
    return out;
}

// Numbers are spelled before the reader sees the text. It fails with the reader's reason either
// when there is no reader or when the reader refuses the text.
std::optional<QString> speakable(speech::Voice voice, const QString& original, QString* error) {
    const QString text = spellNumbers(original, voice);
    QString why;
    if (voice == speech::Voice::Japanese) {
        const speech::JapaneseReader* reader = speech::JapaneseReader::system(&why);
        if (reader == nullptr) {
            return speech::failWith<QString>(error, why);
        }
        return reader->spoken(text, error);
    }
    const speech::ChineseReader* reader = speech::ChineseReader::system(&why);
    if (reader == nullptr) {
        return speech::failWith<QString>(error, why);
    }
    return reader->speakable(text, error);
}

// Tempo 0 gives 150 and 50 gives 225; -50 would give 75 and is raised to 80.
int wordsPerMinuteFor(int tempo) {
    constexpr int Normal = 150;
    const int clamped = std::clamp(tempo, -50, 50);
    // espeak-ng reads 80..450 words a minute.
    return std::clamp(int(std::lround(Normal * (100.0 + clamped) / 100.0)), 80, 450);
}

// Also serves as a marker: run() compares mp3Error with this text to tell a file that was never
// created from one that failed later.
QString mp3CannotCreate() {
    return QStringLiteral("MP3文件建立失败！");
}

QString nothingToRead(const QStringList& refused) {
    QString text = QStringLiteral("这段文字无法朗读。");
    if (!refused.isEmpty()) {
        text += u'\n' + refused.first();
    }
    return text;
}

ReadAloud::ReadAloud(QObject* parent) : QObject(parent) {}

// The worker uses this object as the target of its calls, so it has to end first. Calls still
// queued are discarded with the QObject.
ReadAloud::~ReadAloud() {
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

// After false no finished signal follows for this request.
bool ReadAloud::start(ReadAloudRequest request) {
    if (m_running || request.sentences.isEmpty()) {
        return false;
    }
    if (m_worker.joinable()) {
        m_worker.join(); // the last reading's worker, already at its end
    }
    m_running = true;
    m_worker = std::jthread([this, request = std::move(request)](std::stop_token stop) { run(request, stop); });
    return true;
}

// Only asks: the worker notices before its next sentence or inside speak(), and finished still
// arrives afterwards.
void ReadAloud::stop() {
    if (m_running) {
        m_worker.request_stop();
    }
}

void ReadAloud::run(const ReadAloudRequest& request, std::stop_token stop) {
    ReadAloudResult result;
    const speech::Synthesiser synthesiser({}, speech::SpeechOptions{request.wordsPerMinute});

    AudioFileWriter writer;
    bool writing = false;
    if (!request.mp3Path.isEmpty()) {
        writer.setMp3Encoding(Mp3SampleRate, Mp3Bitrate, Mp3Channels);
        writing = writer.create(request.mp3Path, audiofile::Mp3);
        // The reading goes on without the file.
        if (!writing) {
            result.mp3Error = mp3CannotCreate();
        }
    }

    for (int i = 0; i < request.sentences.size(); ++i) {
        if (stop.stop_requested()) {
            result.stopped = true;
            break;
        }
        const QString& sentence = request.sentences[i];
        QString why;
        const std::optional<QString> text = speakable(request.voice, sentence, &why);
        if (!text) {
            result.refused << sentence + QStringLiteral("：") + why;
            continue;
        }
        const std::optional<speech::Speech> said = synthesiser.speak(request.voice, *text, &why, stop);
        if (!said) {
            // A stop can also leave speak() without a result; without this test the sentence would
            // be listed as refused.
            if (stop.stop_requested()) {
                result.stopped = true;
                break;
            }
            result.refused << sentence + QStringLiteral("：") + why;
            continue;
        }
        if (writing) {
            writer.setInputFormat(said->sampleRate, int(sizeof(qint16)));
            const QByteArray block(reinterpret_cast<const char*>(said->samples.data()),
                                   qsizetype(said->samples.size() * sizeof(qint16)));
            if (!writer.writeBlock(block)) {
                result.mp3Error = render::cannotWrite(request.mp3Path);
                // Nothing more is written, but the reading continues. The path in the result stays
                // empty, so the partial file is removed at the end.
                writer.close();
                writing = false;
            }
        }
        ++result.spoken;
        const QByteArray wav = wavBytes(said->samples, said->sampleRate, 1);
        // The index counts refused sentences too and so matches the request's list. The bytes are
        // captured by value because the call runs later.
        QMetaObject::invokeMethod(this, [this, i, wav] { Q_EMIT sentenceSpoken(i, wav); }, Qt::QueuedConnection);
    }

    if (writing) {
        // The path is reported only if the file closed properly and something was spoken; a
        // stopped reading keeps what it wrote until then.
        if (!writer.close()) {
            result.mp3Error = render::cannotWrite(request.mp3Path);
        } else if (result.spoken > 0) {
            result.mp3Path = request.mp3Path;
        }
    }
    // This also covers a failed write or close, but not a failed create().
    if (!request.mp3Path.isEmpty() && result.mp3Path.isEmpty() && result.mp3Error != mp3CannotCreate()) {
        QFile::remove(request.mp3Path); // nothing was said: no empty file is left behind
    }
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            // Cleared before the signal, so a slot of finished can start the next reading.
            m_running = false;
            Q_EMIT finished(result);
        },
        Qt::QueuedConnection);
}

} // namespace lb::readtran
