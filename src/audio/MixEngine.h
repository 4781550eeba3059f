#pragma once

#include "audio/OutputSink.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QTimer;

namespace lb {

class Clock;
class RenderBuffer;
class Timer;

// What the mixing side tells the voices: the first frame of a play was handed to the output, or the play
// has been heard to its end. `serial` names the play, so a report about a play the voice has since
// stopped or restarted is recognised as old news.
struct VoiceEvent {
    enum class Kind { FirstFrame, Ended };
    int voice = 0;
    quint64 serial = 0;
    Kind kind = Kind::FirstFrame;
    qint64 endFrame = 0; // Ended: where the clip's last frame ends on the output's timeline
};

// The mixing side of the output: sums every playing voice into one stream and keeps the output sink fed.
// In the program it lives on the audio thread, which owns the sink (and so the QAudioSink): a busy
// user-interface thread cannot starve the sound card. It is told what to play by OutputMixer, by queued
// calls, and answers with voiceEvents. Every function below is called on the engine's own thread, except
// requestPump() and the status readers, which any thread may call.
//
// The stream starts with the first clip and keeps running (fed with silence) until no clip has played for
// a while, so clips follow each other without opening a new stream each time. The output is the default
// device, or the null output when there is none (or when asked for, in tests). A device that breaks while
// playing, or stops playing for longer than any audio system pauses, is replaced by the null output, so
// every clip still ends.
class MixEngine : public QObject {
    Q_OBJECT
public:
    // `clock` times the null output, the stall check and the lingering; nullptr means the clock in force
    // at each use (the manual clock of the logic tests, advanced on the engine's own thread).
    MixEngine(bool preferDevice, std::unique_ptr<OutputSink> device, const Clock* clock, int stallMs);
    ~MixEngine() override;

    // Plays a clip being rendered into `render` as voice `voice`'s play `serial` (replacing what the voice
    // played before).
    void play(int voice, quint64 serial, std::shared_ptr<RenderBuffer> render, int level);
    // Forgets the voice's play; nothing more is reported about it.
    void stop(int voice);
    void setLevel(int voice, int level);
    void setLingerMs(int ms) { m_lingerMs = ms; }
    // Keeps a copy of every frame mixed from now on; nullptr stops it. The vector is written on the engine's
    // thread (tests read it on the same thread, under the manual clock).
    void captureOutput(std::vector<qint16>* into) { m_capture = into; }
    // Feeds the output now (the pump timer does this every few milliseconds).
    void pump();

    // Any thread: a pump soon (a render job has new frames, a clip was started).
    void requestPump();

    // Any thread: the stream's state as the engine last saw it.
    bool streamRunning() const { return m_statusRunning.load(); }
    bool usingDevice() const { return m_statusDevice.load(); }
    QString outputName() const;
    // Frames played on the current stream's timeline, as read at the last pump.
    qint64 playedFrames() const { return m_statusPlayed.load(); }
    // The engine's tick count of that reading.
    qint64 playedReadAt() const { return m_statusReadAt.load(); }
    // Frames handed to the output so far on the current timeline (played ones included).
    qint64 handedFrames() const { return m_statusHanded.load(); }

Q_SIGNALS:
    // After a pump, what it found, in order: first frames handed, then plays heard to their end.
    void voiceEvents(const QList<lb::VoiceEvent>& events);

private Q_SLOTS:
    void pumpRequested();

private:
    struct Playing {
        int voice = 0;
        quint64 serial = 0;
        std::shared_ptr<RenderBuffer> render;
        int level = 100;
        qint64 readPos = 0;
        bool draining = false; // every frame handed over; waiting for the output to play them
        qint64 endFrame = 0;
    };

    qint64 now() const;
    Playing* find(int voice);
    bool ensureStream();
    void stopStream();
    void switchToNullOutput();
    void mix(qint64 frames, QList<VoiceEvent>& events);
    void startPumpTimer();
    void stopPumpTimer();
    void publishStatus();

    const Clock* m_clock;
    const bool m_preferDevice;
    const int m_stallMs;
    std::unique_ptr<OutputSink> m_sinkDevice;
    NullSink m_sinkNull;
    OutputSink* m_sink = nullptr; // one of the two while a stream runs
    Timer* m_clockTimer = nullptr; // the pump under the manual clock
    QTimer* m_threadTimer = nullptr; // the pump on the audio thread
    std::vector<Playing> m_playing;  // ordered by voice
    qint64 m_mixed = 0;              // frames handed on the current timeline (including m_pending)
    std::vector<qint16> m_pending;   // mixed frames the output has not taken yet
    std::vector<int> m_sums;
    std::vector<qint16> m_mixBuffer;
    std::vector<qint16> m_voiceBuffer;
    qint64 m_lastPlayed = 0;
    qint64 m_lastProgressTick = 0;
    qint64 m_idleSinceTick = -1;
    int m_lingerMs = 15000;
    std::vector<qint16>* m_capture = nullptr;
    bool m_inPump = false;
    std::atomic<bool> m_pumpRequested{false};

    std::atomic<bool> m_statusRunning{false};
    std::atomic<bool> m_statusDevice{false};
    std::atomic<qint64> m_statusPlayed{0};
    std::atomic<qint64> m_statusReadAt{0};
    std::atomic<qint64> m_statusHanded{0};
    mutable QMutex m_nameMutex; // held only to copy the name, never around a call into Qt Multimedia
    QString m_statusName;
};

} // namespace lb

Q_DECLARE_METATYPE(lb::VoiceEvent)
