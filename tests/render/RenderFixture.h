#pragma once

// What the renderer's tests share: a program folder with the silences, tone clips, and a look at where
// the sound is in a made file.

#include "AudioFixtures.h"

#include "audio/Decoder.h"
#include "base/ProgramFolder.h"
#include "render/LessonRenderer.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace lbtest {

// The tones of the clips: the Japanese recording at 440 Hz, the Chinese one at 880 Hz, so a look at the
// made file tells them apart.
constexpr double kJapaneseHz = 440.0;
constexpr double kChineseHz = 880.0;
constexpr int kJapaneseMs = 500;
constexpr int kChineseMs = 400;

inline QByteArray japaneseClip() {
    return fixtures::sine(fixtures::Container::Mp3, 22050, 1, kJapaneseMs, kJapaneseHz);
}
inline QByteArray chineseClip() {
    return fixtures::sine(fixtures::Container::Mp3, 22050, 1, kChineseMs, kChineseHz);
}

inline std::vector<lb::RenderItem> toneItems(int count) {
    std::vector<lb::RenderItem> items;
    for (int i = 1; i <= count; ++i) {
        items.push_back({QStringLiteral("言葉%1 『ことば%1』").arg(i), japaneseClip(), chineseClip()});
    }
    return items;
}

// A program folder holding "MuteData\1.MP3" .. "5.MP3", silent MP3s of 1 to 5 seconds as delivered.
class ProgramWithSilences {
public:
    ProgramWithSilences() {
        QDir(m_dir.path()).mkpath(QStringLiteral("MuteData"));
        for (int s = 1; s <= 5; ++s) {
            fixtures::writeFile(folder().filePath(QStringLiteral("MuteData/%1.MP3").arg(s)),
                                fixtures::silence(fixtures::Container::Mp3, 22050, 1, s * 1000));
        }
        lb::ProgramFolder::setPath(m_dir.path());
    }
    ~ProgramWithSilences() { lb::ProgramFolder::reset(); }
    QDir folder() const { return QDir(m_dir.path()); }
    QString path(const QString& name) const { return folder().filePath(name); }

private:
    QTemporaryDir m_dir;
};

struct DecodedFile {
    int sampleRate = 0;
    int channels = 0;
    std::vector<qint16> samples;
    qint64 frames() const { return channels > 0 ? qint64(samples.size()) / channels : 0; }
    qint64 lengthMs() const { return sampleRate > 0 ? frames() * 1000 / sampleRate : 0; }
};

inline DecodedFile decodeFile(const QString& path) {
    DecodedFile d;
    std::unique_ptr<lb::SoundDecoder> decoder = lb::SoundDecoder::fromFile(path);
    if (!decoder) {
        return d;
    }
    d.sampleRate = decoder->info().sampleRate;
    d.channels = decoder->info().channels;
    std::vector<qint16> block(size_t(4096 * d.channels));
    for (qint64 got; (got = decoder->readShort(block.data(), 4096)) > 0;) {
        d.samples.insert(d.samples.end(), block.begin(), block.begin() + got * d.channels);
    }
    return d;
}

// A stretch of sound between silences, and its tone.
struct Segment {
    qint64 startMs;
    qint64 endMs;
    double hz;
};

// The stretches where the 10-ms windows are louder than about -40 dB, with their tones.
inline std::vector<Segment> soundSegments(const DecodedFile& d) {
    std::vector<Segment> segments;
    const qint64 window = d.sampleRate / 100;
    const qint64 windows = d.frames() / window;
    qint64 start = -1;
    const auto close = [&](qint64 end) {
        // The tone of the middle of the stretch: its edges carry the encoder's spread.
        const qint64 from = start * window + (end - start) * window / 5;
        const qint64 to = end * window - (end - start) * window / 5;
        const double hz = fixtures::zeroCrossingFrequency(d.samples.data() + from * d.channels, to - from,
                                                          d.channels, d.sampleRate);
        segments.push_back({start * 10, end * 10, hz});
        start = -1;
    };
    for (qint64 w = 0; w < windows; ++w) {
        const double level = fixtures::rms(d.samples.data() + w * window * d.channels, window * d.channels);
        const bool loud = level > 0.01;
        if (loud && start < 0) {
            start = w;
        } else if (!loud && start >= 0) {
            close(w);
        }
    }
    if (start >= 0) {
        close(windows);
    }
    return segments;
}

} // namespace lbtest
