#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QAudioSink;
class QIODevice;

namespace lb {

class Clock;

// Where the mixer's frames go (44100 Hz, two channels, 16-bit), counted on one timeline: frame 0 is the
// first frame written after start(), and playedFrames() is how far the listener has really heard.
class OutputSink {
public:
    virtual ~OutputSink() = default;

    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
    // The stream broke (the audio system went away); it plays nothing more.
    virtual bool failed() const = 0;
    virtual qint64 writableFrames() = 0;
    // Takes up to `frames` frames; returns how many it took.
    virtual qint64 write(const qint16* interleaved, qint64 frames) = 0;
    virtual qint64 playedFrames() = 0;
    virtual QString name() const = 0;
};

// Plays nothing but keeps real time by the program's clock (lb::Clock): used when there is no output
// device at all, so every clip still takes its time and its end is still reported. Under a manual clock
// it is the engine's test output. It can take over a timeline where a broken device left it.
class NullSink final : public OutputSink {
public:
    // `clock` keeps its time; nullptr: the clock in force at each call.
    explicit NullSink(int bufferMs = 100, const Clock* clock = nullptr);

    // Continues a timeline: `played` frames were heard and `written` frames handed over already.
    void continueFrom(qint64 played, qint64 written);

    bool start() override;
    void stop() override;
    bool running() const override { return m_running; }
    bool failed() const override { return false; }
    qint64 writableFrames() override;
    qint64 write(const qint16* interleaved, qint64 frames) override;
    qint64 playedFrames() override;
    QString name() const override;

private:
    qint64 now() const;

    qint64 m_bufferFrames;
    const Clock* m_clock;
    bool m_running = false;
    qint64 m_startTick = 0;
    qint64 m_playedAtStart = 0;
    qint64 m_written = 0;
};

// The default audio output device through Qt Multimedia (PulseAudio on Linux), in push mode with a
// 100 ms buffer. playedFrames() is the sink's processed time: what the audio system reports as played.
// Used on one thread only (the audio thread), which also makes and deletes its QAudioSink.
class DeviceSink final : public OutputSink {
public:
    explicit DeviceSink(int bufferMs = 100);
    ~DeviceSink() override;

    // Whether the system has an output device at all.
    static bool deviceAvailable();

    bool start() override;
    void stop() override;
    bool running() const override { return m_io != nullptr; }
    bool failed() const override;
    qint64 writableFrames() override;
    qint64 write(const qint16* interleaved, qint64 frames) override;
    qint64 playedFrames() override;
    QString name() const override;

private:
    int m_bufferMs;
    std::unique_ptr<QAudioSink> m_sink;
    QByteArray m_deviceId;
    QString m_deviceName;
    QIODevice* m_io = nullptr;
};

} // namespace lb
