#pragma once

// Small sounds made by the tests themselves (sine tones written with libsndfile), and measurements of
// what came out.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace fixtures {

enum class Container { Wav, Mp3, Ogg };

// A sine tone as a whole sound file in memory.
QByteArray sine(Container container, int sampleRate, int channels, int ms, double frequency = 440.0,
                double amplitude = 0.5);
// Silence, for muted-looking clips that are still real sounds.
QByteArray silence(Container container, int sampleRate, int channels, int ms);

bool writeFile(const QString& path, const QByteArray& bytes);

// The frequency of a tone found by counting rising zero crossings of the first channel.
double zeroCrossingFrequency(const qint16* interleaved, qint64 frames, int channels, int sampleRate);
inline double zeroCrossingFrequency(const std::vector<qint16>& interleaved, int channels, int sampleRate) {
    return zeroCrossingFrequency(interleaved.data(), static_cast<qint64>(interleaved.size()) / channels,
                                 channels, sampleRate);
}
// Root mean square of all samples, 0..1 of full scale.
double rms(const qint16* samples, qint64 count);

// Where a tone lies in a recording and whether it broke off on the way: the first and the last frame whose
// first-channel sample reaches `threshold` (0..1 of full scale), and the longest run of frames between them
// that stays below it. A steady sine dips under a small threshold only for a frame or two around each zero
// crossing; a stretch the output was starved of is silence, and shows as a long quiet run.
struct ToneSpan {
    qint64 first = -1;
    qint64 last = -1;
    qint64 longestQuietRun = 0;
};
ToneSpan findTone(const std::vector<qint16>& interleaved, int channels, double threshold);

// What a PulseAudio source (a sink's monitor: what the sink played) delivers, recorded by the parec command
// into a file: a process of its own, so nothing the test's own threads do can make it lose anything.
// 44100 Hz, two channels, 16-bit.
class SourceRecording {
public:
    SourceRecording() = default;
    ~SourceRecording();
    SourceRecording(const SourceRecording&) = delete;
    SourceRecording& operator=(const SourceRecording&) = delete;

    // False, with the reason in error(), when parec is not installed or does not start.
    bool start(const QString& source);
    // Bytes written so far (more than zero once the source really delivers).
    qint64 bytesRecorded() const;
    // Ends the recording and returns it (interleaved frames).
    std::vector<qint16> stop();
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_error;
};

} // namespace fixtures
