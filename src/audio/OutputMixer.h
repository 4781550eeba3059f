#pragma once

#include "audio/MixEngine.h"
#include "audio/OutputSink.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <memory>
#include <vector>

namespace lb {

class AudioThread;
class Clock;
class RenderBuffer;
class OutputMixer;

// One clip slot of the mixer: a player channel or the recorder's playback. It holds a clip (the encoded
// bytes), plays it from the start on start(), and reports finished() once per start, after the clip's
// last frame has been played by the output — muted clips included, since muting only scales the samples.
// A clip stopped, replaced or released before its end reports nothing. A voice belongs to the thread of
// its mixer's owner (the user-interface thread); the mixing itself happens on the audio thread.
class Voice : public QObject {
    Q_OBJECT
public:
    explicit Voice(OutputMixer& mixer, QObject* parent = nullptr);
    ~Voice() override;

    // Takes the clip; false (and holding nothing) when the bytes are not a sound the decoder reads.
    bool open(QByteArray bytes);
    // Plays the held clip from its start at the current tempo; false when nothing is held.
    bool start();
    void stop();
    void release();

    bool holdsClip() const { return m_state != State::Empty; }
    bool playing() const { return m_state == State::Playing; }
    const QByteArray& clip() const { return m_bytes; }

    // 0..100; applies from the next frames mixed.
    void setLevel(int level);
    int level() const { return m_level; }
    // −50..50; applies from the next start.
    void setTempo(double tempoChange);
    double tempo() const { return m_tempo; }

    // Where the last finished play's last frame ends on the output's timeline (benchmarks compare it with
    // OutputMixer::playedFrames()).
    qint64 endFrame() const { return m_endFrame; }
    // Waits for the current play's render job (tests and benchmarks).
    void waitUntilRendered() const;

Q_SIGNALS:
    void finished();
    // The first frame of the current play has been handed to the output (benchmarks).
    void firstFrameHanded();

private:
    friend class OutputMixer;
    enum class State { Empty, Loaded, Playing };
    void detachRender();

    OutputMixer& m_mixer;
    int m_id;
    quint64 m_serial = 0; // the current play; reports about older plays are ignored
    State m_state = State::Empty;
    QByteArray m_bytes;
    int m_level = 100;
    double m_tempo = 0.0;
    std::shared_ptr<RenderBuffer> m_render;
    qint64 m_endFrame = 0;
};

// The program's output: the voices on this side, the mixing engine (MixEngine) and the output device on an
// audio thread of its own, so that the user-interface thread only sends commands (play, stop, level) and
// receives events (first frames handed, plays heard to their end) as queued calls. A busy user-interface
// thread then never starves the sound card.
//
// Under the manual clock of the logic tests the engine runs on the thread that made the mixer instead,
// pumped by that clock's timers: a test that advances the clock sees every event at once, as it happens,
// without waiting on another thread. Which of the two is decided when the mixer is made.
class OutputMixer : public QObject {
    Q_OBJECT
public:
    enum class Output { Device, Null };
    explicit OutputMixer(Output preferred = Output::Device, QObject* parent = nullptr);
    // Uses the given output in place of the default device (tests of a device that breaks or stalls). On
    // the audio thread it is used there only.
    explicit OutputMixer(std::unique_ptr<OutputSink> device, QObject* parent = nullptr);
    // Stops the stream and joins the audio thread. The voices go first.
    ~OutputMixer() override;

    // The program's mixer, shared by the player and the recorder (created on first use).
    static OutputMixer& shared();

    // How long the stream keeps running after the last clip ended.
    void setLingerMs(int ms);
    // How long the device may play nothing while clips wait before the null output takes over. Longer
    // than the two seconds a freshly woken PulseAudio null sink takes to start.
    static constexpr int kStallMs = 4000;

    // The engine runs on an audio thread of its own (false: on this thread, under the manual clock).
    bool onAudioThread() const { return m_thread != nullptr; }
    // The stream's state as the engine last reported it.
    bool streamRunning() const;
    // The running stream goes to an audio device (not the null output).
    bool usingDevice() const;
    QString outputName() const;
    // Frames the output has played on the current stream's timeline (on the audio thread: as read at its
    // last pump, carried forward by the time since, never past what was handed over).
    qint64 playedFrames() const;
    // Keeps a copy of every frame mixed from now on (tests of levels and mixing, under the manual clock);
    // nullptr stops it.
    void captureOutput(std::vector<qint16>* into);

    // The mixing engine (tests watch its events as they leave the audio thread).
    MixEngine& engine() const { return *m_engine; }

private:
    friend class Voice;
    OutputMixer(Output preferred, std::unique_ptr<OutputSink> device, QObject* parent);
    int addVoice(Voice* voice);
    void removeVoice(int id);
    // Runs `command` on the engine: queued to the audio thread, or at once on the manual clock's thread.
    template <typename Command>
    void send(Command&& command);
    void deliver(const QList<lb::VoiceEvent>& events);

    std::unique_ptr<AudioThread> m_thread;
    const Clock* m_threadClock = nullptr; // the audio thread's clock
    std::unique_ptr<MixEngine> m_localEngine; // the engine when it runs on this thread
    MixEngine* m_engine = nullptr;
    QHash<int, Voice*> m_voices;
    int m_nextVoice = 1;
};

} // namespace lb
