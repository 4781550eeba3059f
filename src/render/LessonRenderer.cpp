/*
 * Renders a lesson into one audio file and, if asked, a lyrics file. After the lead silence, clips
 * are decoded one by one, converted to the output's rate and channels and sent as 16-bit blocks
 * through Renderer::write to the sink, each followed by the pause. The frame count kept there
 * gives the times for the lyrics and the result. Steps report Ok, Stop or Fail, and finish closes
 * the sink whenever it was created.
 */
#include "render/LessonRenderer.h"

#include "audio/AudioFile.h"
#include "audio/Decoder.h"
#include "audio/FormatConverter.h"
#include "base/ProgramFolder.h"
#include "render/Lyrics.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <optional>

namespace lb {

QString render::cannotCreate(const QString& path) {
    return QDir::toNativeSeparators(path) + QStringLiteral(" 文件建立失败！");
}

QString render::cannotRead(int row, const QString& text, ClipKind kind) {
    // Text and language go in with one arg call, so a "%3" inside the text is not taken for a
    // placeholder.
    return QStringLiteral("第%1项「%2」的%3录音")
               .arg(row)
               .arg(text, kind == ClipKind::Japanese ? QStringLiteral("日语") : QStringLiteral("汉语")) +
           QStringLiteral(" 文件读取失败！");
}

QString render::cannotWrite(const QString& path) {
    return QDir::toNativeSeparators(path) + QStringLiteral(" 文件写入失败！");
}

namespace {

// About a tenth of a second at 44.1 kHz: the unit of work between two looks at the stop flag.
constexpr qint64 kBlockFrames = 4096;

class Mp3Sink final : public RenderSink {
public:
    bool create(const QString& path, const AudioParameters& format) override {
        m_writer.setMp3Encoding(format.sampleRate, format.bitrateKbps, format.channels);
        if (!m_writer.create(path, audiofile::Mp3)) {
            return false;
        }
        // Blocks come in the output's own format: the writer only encodes.
        m_writer.setInputFormat(format.sampleRate, format.channels * 2);
        m_bytesPerFrame = format.channels * 2;
        return true;
    }
    bool write(const qint16* interleaved, qint64 frames) override {
        // The byte array borrows the caller's samples without copying, so it is valid only as long
        // as they are. A block of 4096 stereo frames is 16384 bytes.
        return m_writer.writeBlock(QByteArray::fromRawData(reinterpret_cast<const char*>(interleaved),
                                                           qsizetype(frames * m_bytesPerFrame)));
    }
    bool close() override { return m_writer.close(); }

private:
    AudioFileWriter m_writer;
    int m_bytesPerFrame = 4;
};

// Decodes a sound and hands it on in the output's format, block by block, as 16-bit frames. The
// consumer returns false to end early.
enum class Decoded { Done, NotASound, Ended };
// Both NotASound returns come before the first block is handed on, so the consumer has received
// nothing then. Ended says only that the consumer returned false; the caller has to remember why,
// as writeClip does.
Decoded decodeInto(const QByteArray& bytes, int rate, int channels,
                   const std::function<bool(const qint16*, qint64)>& consume) {
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::fromMemory(bytes);
    if (!decoder) {
        return Decoded::NotASound;
    }
    FormatConverter converter(decoder->info().sampleRate, decoder->info().channels, rate, channels);
    if (!converter.ok()) {
        return Decoded::NotASound;
    }
    // Sized by the source's channel count, because conversion comes after reading.
    std::vector<float> in(size_t(kBlockFrames * decoder->info().channels));
    std::vector<float> out;
    std::vector<qint16> pcm;
    // Turns the converted floats into 16-bit samples and empties the buffer for the next round.
    // The clamp keeps values beyond full scale from overflowing: 1.3 becomes 32767, -1.0 becomes
    // -32767. When the converter gave no frames, the consumer is not called and decoding goes on.
    const auto hand = [&]() {
        pcm.resize(out.size());
        for (size_t i = 0; i < out.size(); ++i) {
            pcm[i] = qint16(std::lround(std::clamp(out[i], -1.0f, 1.0f) * 32767.0f));
        }
        const qint64 frames = qint64(pcm.size()) / channels;
        out.clear();
        return frames == 0 || consume(pcm.data(), frames);
    };
    for (;;) {
        const qint64 got = decoder->readFloat(in.data(), kBlockFrames);
        if (got <= 0) {
            break;
        }
        converter.process(in.data(), long(got), out);
        if (!hand()) {
            return Decoded::Ended;
        }
    }
    // The converter may still hold samples after the last read, hence one more hand-over.
    converter.finish(out);
    return hand() ? Decoded::Done : Decoded::Ended;
}

// Holds the whole silence in the output's format, so the pause is decoded once and written after
// each clip. An empty path, a file that does not open or one that is not a sound gives nullopt.
std::optional<std::vector<qint16>> decodeSilence(const QString& path, int rate, int channels) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    std::vector<qint16> pcm;
    const Decoded d = decodeInto(file.readAll(), rate, channels, [&](const qint16* frames, qint64 count) {
        pcm.insert(pcm.end(), frames, frames + count * channels);
        return true;
    });
    if (d != Decoded::Done) {
        return std::nullopt;
    }
    return pcm;
}

// Serves a single run, since the frame count, lyrics and result are never reset. It keeps
// references to the request and the control, so both must outlive it.
class Renderer {
public:
    Renderer(const RenderRequest& request, RenderControl& control)
        : m_request(request), m_control(control), m_options(request.options),
          m_rate(request.options.audio.sampleRate), m_channels(request.options.audio.channels) {}

    RenderResult run();

private:
    enum class Step { Ok, Stop, Fail };

    // Time of all frames written so far, rounded down: 66150 frames at 44100 Hz are 1500 ms.
    // Taking it from the total keeps rounding errors from adding up.
    qint64 lengthMs() const { return m_frames * 1000 / m_rate; }
    // Relaxed order is enough, as no other data is read on the strength of this flag.
    bool stopRequested() const { return m_control.stop.load(std::memory_order_relaxed); }
    Step write(const qint16* frames, qint64 count);
    Step writeSilence(const std::optional<std::vector<qint16>>& silence);
    Step writeClip(int row, const RenderItem& item, ClipKind kind);
    // The first failure keeps its message, so a failing close after a failed write does not
    // replace it. A failure does replace Stopped.
    void fail(const QString& message) {
        if (m_result.end != RenderEnd::Failed) {
            m_result.end = RenderEnd::Failed;
            m_result.message = message;
        }
    }
    void finish(bool created);

    const RenderRequest& m_request;
    RenderControl& m_control;
    const VoiceOutOptions& m_options;
    const int m_rate;
    const int m_channels;
    std::unique_ptr<RenderSink> m_sink;
    qint64 m_frames = 0;
    LyricsSheet m_lyrics;
    RenderResult m_result;
};

// A stop is looked at before every block, so it is honoured within one block's work.
Renderer::Step Renderer::write(const qint16* frames, qint64 count) {
    if (stopRequested()) {
        return Step::Stop;
    }
    if (!m_sink->write(frames, count)) {
        fail(render::cannotWrite(m_request.paths.audio));
        return Step::Fail;
    }
    m_frames += count;
    return Step::Ok;
}

Renderer::Step Renderer::writeSilence(const std::optional<std::vector<qint16>>& silence) {
    if (!silence) {
        return Step::Ok; // a missing silence file: that pause is left out
    }
    const qint64 total = qint64(silence->size()) / m_channels;
    // Cut into blocks so that a stop is noticed during a long pause too: 10000 frames go out as
    // 4096, 4096 and 1808.
    for (qint64 at = 0; at < total; at += kBlockFrames) {
        const Step s = write(silence->data() + at * m_channels, std::min(kBlockFrames, total - at));
        if (s != Step::Ok) {
            return s;
        }
    }
    return Step::Ok;
}

Renderer::Step Renderer::writeClip(int row, const RenderItem& item, ClipKind kind) {
    // Carries the reason out of the lambda: Ended alone does not tell a stop from a failed write.
    Step step = Step::Ok;
    const QByteArray& clip = kind == ClipKind::Japanese ? item.japaneseClip : item.chineseClip;
    const Decoded d = decodeInto(clip, m_rate, m_channels, [&](const qint16* frames, qint64 count) {
        step = write(frames, count);
        return step == Step::Ok;
    });
    if (d == Decoded::NotASound) {
        // The item is named by its Japanese text even when the Chinese clip is the one that fails.
        fail(render::cannotRead(row, item.japaneseText, kind));
        return Step::Fail;
    }
    return step;
}

RenderResult Renderer::run() {
    if (m_options.writeLyrics) {
        m_lyrics.begin(m_request.lesson, m_request.book, m_request.homePage);
    }
    const std::optional<std::vector<qint16>> lead =
        decodeSilence(m_request.leadSilenceFile, m_rate, m_channels);
    const std::optional<std::vector<qint16>> pause = decodeSilence(m_request.pauseFile, m_rate, m_channels);
    // Lead and pause may be the same file, which is then listed once. A missing silence is a
    // warning and does not end the run.
    const auto missing = [this](const QString& file, bool found) {
        if (!found && !m_result.warnings.contains(file)) {
            m_result.warnings << file;
        }
    };
    missing(m_request.leadSilenceFile, lead.has_value());
    missing(m_request.pauseFile, pause.has_value());

    m_sink = m_request.makeSink ? m_request.makeSink() : makeMp3Sink();
    if (!QDir().mkpath(m_request.paths.folder) || !m_sink->create(m_request.paths.audio, m_options.audio)) {
        fail(render::cannotCreate(m_request.paths.audio));
        // The sink was not created, so finish neither closes it nor writes lyrics.
        finish(false);
        return m_result;
    }

    const std::vector<ClipKind> sequence = clipSequence(m_options);
    const int count = int(m_request.items.size());
    Step step = writeSilence(lead);
    for (int i = 0; i < count && step == Step::Ok; ++i) {
        const RenderItem& item = m_request.items[size_t(i)];
        if (m_control.itemStarted) {
            m_control.itemStarted(i + 1, count, lengthMs());
        }
        for (const ClipKind kind : sequence) {
            // Checked before the start time and the lyrics line are recorded, so a stop already
            // requested adds no entry for a clip that will not be written.
            if (stopRequested()) {
                step = Step::Stop;
                break;
            }
            const QByteArray& clip = kind == ClipKind::Japanese ? item.japaneseClip : item.chineseClip;
            if (clip.isEmpty()) {
                continue; // no recording: nothing to hear, no pause
            }
            if (kind == ClipKind::Japanese) {
                // Taken before the clip is written. With a lead of 1000 ms, a first clip of 2000
                // ms and a pause of 500 ms, the next clip starts at 3500.
                m_result.japaneseStartsMs.push_back(lengthMs());
                if (m_options.writeLyrics) {
                    m_lyrics.addLine(lengthMs(), item.japaneseText);
                }
            }
            step = writeClip(i + 1, item, kind);
            if (step == Step::Ok) {
                step = writeSilence(pause);
            }
            if (step != Step::Ok) {
                break;
            }
        }
        // An item counts once its clips and their pauses are all written; a stop within the third
        // item leaves 2. An item without recordings counts as well.
        if (step == Step::Ok) {
            m_result.itemsWritten = i + 1;
        }
    }
    // A failed step needs nothing here, because fail has already set the end and the message.
    if (step == Step::Stop) {
        m_result.end = RenderEnd::Stopped;
    }
    finish(true);
    return m_result;
}

// Stopped and failed runs come here with created true as well: the sink is closed, and the lyrics
// gathered so far are written with the credits at the length reached.
void Renderer::finish(bool created) {
    if (created && !m_sink->close()) {
        fail(render::cannotWrite(m_request.paths.audio));
    }
    m_result.lengthMs = lengthMs();
    if (!m_options.writeLyrics || !created) {
        return;
    }
    m_lyrics.addCredits(lengthMs(), m_request.homePage);
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier lyrics
    // file as it was.
    QSaveFile file(m_request.paths.lyrics);
    const QByteArray bytes = m_lyrics.encoded(m_options.lyricsEncoding);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fail(render::cannotCreate(m_request.paths.lyrics));
    }
}

} // namespace

std::unique_ptr<RenderSink> makeMp3Sink() {
    return std::make_unique<Mp3Sink>();
}

// The pause file follows from options.pauseSeconds, so that must be set before this call, and the
// call repeated if it changes.
void resolveSilenceFiles(RenderRequest& request) {
    request.leadSilenceFile = ProgramFolder::resolve(kLeadSilenceFileName);
    request.pauseFile = ProgramFolder::resolve(pauseFileName(request.options.pauseSeconds));
}

RenderResult renderLesson(const RenderRequest& request, RenderControl& control) {
    return Renderer(request, control).run();
}

} // namespace lb
