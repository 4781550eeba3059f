#include "audio/OutputMixer.h"

#include "audio/ClipRenderer.h"
#include "audio/Decoder.h"
#include "audio/HandOff.h"
#include "base/Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <functional>
#include <future>

namespace lb {

// The audio thread: makes the engine on itself (so the engine, its timer and the QAudioSink it opens all
// belong to it), runs its event loop, and deletes the engine there when asked to quit.
class AudioThread final : public QThread {
public:
    explicit AudioThread(std::function<MixEngine*()> make) : m_make(std::move(make)) {
        setObjectName(QStringLiteral("lingobird audio"));
    }

    // Starts the thread and returns its engine once it is made.
    MixEngine* startEngine() {
        std::future<MixEngine*> made = m_made.get_future();
        start(QThread::TimeCriticalPriority);
        return made.get();
    }

protected:
    void run() override {
        MixEngine* engine = m_make();
        m_make = nullptr;
        m_made.set_value(engine);
        exec();
        // What the owner did with the engine before it asked the thread to quit happened before this.
        takeOver(engine);
        delete engine;
    }

private:
    std::function<MixEngine*()> m_make;
    std::promise<MixEngine*> m_made;
};

// ---- Voice

Voice::Voice(OutputMixer& mixer, QObject* parent) : QObject(parent), m_mixer(mixer), m_id(mixer.addVoice(this)) {}

Voice::~Voice() {
    stop();
    m_mixer.removeVoice(m_id);
}

bool Voice::open(QByteArray bytes) {
    release();
    // A quick look at the header now, so that a clip that is no sound never counts as held.
    if (!SoundDecoder::fromMemory(bytes)) {
        return false;
    }
    m_bytes = std::move(bytes);
    m_state = State::Loaded;
    return true;
}

bool Voice::start() {
    if (m_state == State::Empty) {
        return false;
    }
    detachRender();
    ++m_serial;
    m_endFrame = 0;
    MixEngine* engine = &m_mixer.engine();
    // The job tells the engine when its first frames are ready, so they go out without waiting for the
    // pump. It runs on a worker; requestPump() is safe from any thread.
    m_render = startRender(m_bytes, m_tempo, [engine] { engine->requestPump(); });
    m_state = State::Playing;
    m_mixer.send([id = m_id, serial = m_serial, render = m_render, level = m_level](MixEngine& e) {
        e.play(id, serial, render, level);
    });
    return true;
}

void Voice::stop() {
    if (playing()) {
        detachRender();
        m_state = State::Loaded;
        m_mixer.send([id = m_id](MixEngine& e) { e.stop(id); });
    }
}

void Voice::release() {
    stop();
    m_bytes.clear();
    m_state = State::Empty;
}

void Voice::setLevel(int level) {
    m_level = std::clamp(level, 0, 100);
    if (playing()) {
        m_mixer.send([id = m_id, level = m_level](MixEngine& e) { e.setLevel(id, level); });
    }
}

void Voice::setTempo(double tempoChange) {
    m_tempo = std::clamp(tempoChange, -50.0, 50.0);
}

void Voice::waitUntilRendered() const {
    if (m_render) {
        m_render->waitUntilDone();
    }
}

void Voice::detachRender() {
    if (m_render) {
        m_render->setReadyCallback(nullptr);
        m_render->cancel();
        m_render.reset();
    }
}

// ---- OutputMixer

OutputMixer::OutputMixer(Output preferred, QObject* parent) : OutputMixer(preferred, nullptr, parent) {}

OutputMixer::OutputMixer(std::unique_ptr<OutputSink> device, QObject* parent)
    : OutputMixer(Output::Device, std::move(device), parent) {}

OutputMixer::OutputMixer(Output preferred, std::unique_ptr<OutputSink> device, QObject* parent) : QObject(parent) {
    const bool preferDevice = preferred == Output::Device;
    if (dynamic_cast<const ManualClock*>(&Clock::current()) != nullptr) {
        m_localEngine = std::make_unique<MixEngine>(preferDevice, std::move(device), nullptr, kStallMs);
        m_engine = m_localEngine.get();
    } else {
        // The steady clock, fixed now: the engine never looks at which clock is in force from its thread.
        const Clock* clock = &Clock::current();
        m_threadClock = clock;
        auto sink = std::make_shared<std::unique_ptr<OutputSink>>(std::move(device));
        m_thread = std::make_unique<AudioThread>([preferDevice, sink, clock] {
            return new MixEngine(preferDevice, std::move(*sink), clock, kStallMs);
        });
        m_engine = m_thread->startEngine();
    }
    // Queued from the audio thread; a direct call when the engine runs here.
    connect(m_engine, &MixEngine::voiceEvents, this, &OutputMixer::deliver);
}

OutputMixer::~OutputMixer() {
    // Let go of the engine's events here, on this side, before it goes on its own thread.
    disconnect(m_engine, nullptr, this, nullptr);
    if (m_thread) {
        // The engine stops the stream and closes the device on its own thread, then the thread ends.
        handOver(m_engine);
        m_thread->quit();
        m_thread->wait();
        m_thread.reset();
    }
    m_localEngine.reset();
    m_engine = nullptr;
}

OutputMixer& OutputMixer::shared() {
    static OutputMixer* mixer = nullptr;
    if (mixer == nullptr) {
        mixer = new OutputMixer(Output::Device);
        // Gone before the application object, after the player and recorder that use it.
        qAddPostRoutine([] {
            delete mixer;
            mixer = nullptr;
        });
    }
    return *mixer;
}

template <typename Command>
void OutputMixer::send(Command&& command) {
    MixEngine* engine = m_engine;
    if (!m_thread) {
        command(*engine);
        return;
    }
    // What the command carries was made on this thread; the audio thread takes it over.
    handOver(engine);
    QMetaObject::invokeMethod(
        engine,
        [engine, command = std::forward<Command>(command)]() mutable {
            takeOver(engine);
            command(*engine);
        },
        Qt::QueuedConnection);
}

void OutputMixer::setLingerMs(int ms) {
    send([ms](MixEngine& e) { e.setLingerMs(ms); });
}

void OutputMixer::captureOutput(std::vector<qint16>* into) {
    send([into](MixEngine& e) { e.captureOutput(into); });
}

bool OutputMixer::streamRunning() const {
    return m_engine->streamRunning();
}

bool OutputMixer::usingDevice() const {
    return m_engine->usingDevice();
}

QString OutputMixer::outputName() const {
    return m_engine->outputName();
}

qint64 OutputMixer::playedFrames() const {
    const qint64 played = m_engine->playedFrames();
    if (!m_thread || !m_engine->streamRunning()) {
        return played;
    }
    const qint64 since = std::max<qint64>(0, m_threadClock->tickCount() - m_engine->playedReadAt());
    return std::min(played + since * kMixRate / 1000, std::max(played, m_engine->handedFrames()));
}

int OutputMixer::addVoice(Voice* voice) {
    const int id = m_nextVoice++;
    m_voices.insert(id, voice);
    return id;
}

void OutputMixer::removeVoice(int id) {
    m_voices.remove(id);
}

void OutputMixer::deliver(const QList<lb::VoiceEvent>& events) {
    takeOver(m_engine);
    // Every state changes first, then the signals: a handler sees all the voices as they now are, and
    // may start, stop or delete voices (hence the guarded pointers).
    std::vector<QPointer<Voice>> firstFrames;
    std::vector<QPointer<Voice>> ended;
    for (const VoiceEvent& event : events) {
        Voice* voice = m_voices.value(event.voice);
        if (voice == nullptr || voice->m_serial != event.serial || !voice->playing()) {
            continue; // a play since stopped, restarted or replaced: old news
        }
        if (event.kind == VoiceEvent::Kind::FirstFrame) {
            firstFrames.emplace_back(voice);
        } else {
            voice->detachRender();
            voice->m_endFrame = event.endFrame;
            voice->m_state = Voice::State::Loaded;
            ended.emplace_back(voice);
        }
    }
    for (const QPointer<Voice>& voice : firstFrames) {
        if (voice) {
            Q_EMIT voice->firstFrameHanded();
        }
    }
    for (const QPointer<Voice>& voice : ended) {
        if (voice) {
            Q_EMIT voice->finished();
        }
    }
}

} // namespace lb
