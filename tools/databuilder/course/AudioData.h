#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace lb::databuilder {

// Sound in memory as the builder handles it: interleaved 16-bit samples.
struct Pcm {
    int sampleRate = 0;
    int channels = 0;
    std::vector<qint16> samples;
    qint64 frames() const { return channels > 0 ? qint64(samples.size()) / channels : 0; }
    qint64 durationMs() const { return sampleRate > 0 ? frames() * 1000 / sampleRate : 0; }
};

// The samples of a 16-bit PCM WAV, including one whose sizes are not filled in (espeak-ng writing to a
// pipe): the data then runs to the end of the bytes.
std::optional<Pcm> pcmFromWav(const QByteArray& wav, QString* error = nullptr);
// Any sound the program's decoder reads (WAV, MP3, OGG, FLAC).
std::optional<Pcm> decodeSound(const QByteArray& bytes, QString* error = nullptr);
// The sample rates a delivered sound may have: a rate outside them is a damaged header (a "1 Hz" clip would
// count as hours long), not a sound.
inline constexpr int kLowestSampleRate = 8000;
inline constexpr int kHighestSampleRate = 192000;
// The length of a sound as the program's decoder decodes it (every frame), in milliseconds; nullopt when it
// is no sound, holds none, or has a sample rate outside 8..192 kHz.
std::optional<qint64> soundDurationMs(const QByteArray& bytes, QString* error = nullptr);

// A 16-bit PCM WAV file.
QByteArray wavFromPcm(const Pcm& pcm);

// The MP3 encoding of the course clips and of the silences.
struct Mp3Format {
    int sampleRate = 22050;
    int bitrateKbps = 64;
    int channels = 1;
    QString describe() const;
};
inline constexpr Mp3Format kClipMp3{22050, 64, 1};
inline constexpr Mp3Format kSilenceMp3{44100, 128, 2};

// An MP3 file written by the program's audio-file writer (constant bit rate, with the LAME Info frame that
// tells decoders the encoder's delay and padding, so the decoded length is the length encoded). The input is
// converted to the format's rate and channels.
std::optional<QByteArray> mp3FromPcm(const Pcm& pcm, const Mp3Format& format, QString* error = nullptr);

} // namespace lb::databuilder
