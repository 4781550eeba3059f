#include "AudioFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace fixtures {

namespace {
struct Sink {
    QByteArray bytes;
    sf_count_t position = 0;
};
sf_count_t length(void* s) {
    return static_cast<Sink*>(s)->bytes.size();
}
sf_count_t seek(sf_count_t offset, int whence, void* s) {
    auto* sink = static_cast<Sink*>(s);
    const sf_count_t base = whence == SEEK_CUR ? sink->position : whence == SEEK_END ? sink->bytes.size() : 0;
    sink->position = std::max<sf_count_t>(0, base + offset);
    return sink->position;
}
sf_count_t read(void* out, sf_count_t count, void* s) {
    auto* sink = static_cast<Sink*>(s);
    const sf_count_t n = std::clamp<sf_count_t>(sink->bytes.size() - sink->position, 0, count);
    std::memcpy(out, sink->bytes.constData() + sink->position, static_cast<size_t>(n));
    sink->position += n;
    return n;
}
sf_count_t write(const void* in, sf_count_t count, void* s) {
    auto* sink = static_cast<Sink*>(s);
    if (sink->position + count > sink->bytes.size()) {
        sink->bytes.resize(static_cast<qsizetype>(sink->position + count));
    }
    std::memcpy(sink->bytes.data() + sink->position, in, static_cast<size_t>(count));
    sink->position += count;
    return count;
}
sf_count_t tell(void* s) {
    return static_cast<Sink*>(s)->position;
}

QByteArray make(Container container, int sampleRate, int channels, int ms, double frequency,
                double amplitude) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    switch (container) {
    case Container::Wav:
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        break;
    case Container::Mp3:
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        break;
    case Container::Ogg:
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        break;
    }
    Sink sink;
    SF_VIRTUAL_IO io{&length, &seek, &read, &write, &tell};
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (file == nullptr) {
        return {};
    }
    const sf_count_t frames = sf_count_t(sampleRate) * ms / 1000;
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (sf_count_t f = 0; f < frames; ++f) {
        const float v =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * f / sampleRate));
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<size_t>(f * channels + c)] = v;
        }
    }
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    return sink.bytes;
}
} // namespace

QByteArray sine(Container container, int sampleRate, int channels, int ms, double frequency,
                double amplitude) {
    return make(container, sampleRate, channels, ms, frequency, amplitude);
}

QByteArray silence(Container container, int sampleRate, int channels, int ms) {
    return make(container, sampleRate, channels, ms, 440.0, 0.0);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

double zeroCrossingFrequency(const qint16* interleaved, qint64 frames, int channels, int sampleRate) {
    qint64 first = -1;
    qint64 last = -1;
    qint64 crossings = 0;
    for (qint64 f = 1; f < frames; ++f) {
        if (interleaved[(f - 1) * channels] < 0 && interleaved[f * channels] >= 0) {
            if (first < 0) {
                first = f;
            }
            last = f;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    return double(crossings - 1) * sampleRate / double(last - first);
}

double rms(const qint16* samples, qint64 count) {
    if (count <= 0) {
        return 0.0;
    }
    double sum = 0.0;
    for (qint64 i = 0; i < count; ++i) {
        const double v = samples[i] / 32768.0;
        sum += v * v;
    }
    return std::sqrt(sum / count);
}

ToneSpan findTone(const std::vector<qint16>& interleaved, int channels, double threshold) {
    const qint64 frames = static_cast<qint64>(interleaved.size()) / channels;
    const int level = static_cast<int>(threshold * 32768.0);
    auto loud = [&](qint64 f) { return std::abs(int(interleaved[static_cast<size_t>(f * channels)])) >= level; };
    ToneSpan span;
    for (qint64 f = 0; f < frames; ++f) {
        if (loud(f)) {
            span.first = f;
            break;
        }
    }
    if (span.first < 0) {
        return span;
    }
    for (qint64 f = frames - 1; f >= span.first; --f) {
        if (loud(f)) {
            span.last = f;
            break;
        }
    }
    qint64 run = 0;
    for (qint64 f = span.first; f <= span.last; ++f) {
        run = loud(f) ? 0 : run + 1;
        span.longestQuietRun = std::max(span.longestQuietRun, run);
    }
    return span;
}

SourceRecording::~SourceRecording() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SourceRecording::start(const QString& source) {
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty()) {
        m_error = QStringLiteral("the parec command (pulseaudio-utils) is not installed");
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the recording");
        return false;
    }
    // Short fragments: the data reaches the file within a few milliseconds of being played.
    m_process.start(parec, {QStringLiteral("--device=") + source, QStringLiteral("--raw"),
                            QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                            QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=10"),
                            m_dir.filePath(QStringLiteral("monitor.raw"))});
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("parec did not start: ") + m_process.errorString();
        return false;
    }
    return true;
}

qint64 SourceRecording::bytesRecorded() const {
    return QFileInfo(m_dir.filePath(QStringLiteral("monitor.raw"))).size();
}

std::vector<qint16> SourceRecording::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QFile file(m_dir.filePath(QStringLiteral("monitor.raw")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    std::vector<qint16> frames(static_cast<size_t>(bytes.size() / 4) * 2);
    std::memcpy(frames.data(), bytes.constData(), frames.size() * sizeof(qint16));
    return frames;
}

} // namespace fixtures
