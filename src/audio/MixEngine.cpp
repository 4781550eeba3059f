#include "audio/MixEngine.h"

#include "audio/ClipRenderer.h"
#include "audio/HandOff.h"
#include "base/Clock.h"

#include <QMutexLocker>
#include <QTimer>

#include <algorithm>

namespace lb {

namespace {
constexpr int kPumpIntervalMs = 10;
// While a clip plays the output's buffer is kept full, so the audio thread may be kept from running for
// that long (the machine busy elsewhere) without a break in the sound. Between clips only half of it holds
// silence, so that a new clip's first frames find room at once (and are heard sooner).
constexpr int kBufferMs = 100;
constexpr qint64 kIdleQueueFrames = qint64(kMixRate) * 50 / 1000;
} // namespace

MixEngine::MixEngine(bool preferDevice, std::unique_ptr<OutputSink> device, const Clock* clock, int stallMs)
    : m_clock(clock),
      m_preferDevice(preferDevice),
      m_stallMs(stallMs),
      m_sinkDevice(std::move(device)),
      m_sinkNull(kBufferMs, clock) {
    qRegisterMetaType<lb::VoiceEvent>();
    qRegisterMetaType<QList<lb::VoiceEvent>>();
    if (m_clock == nullptr) {
        m_clockTimer = new Timer(kPumpIntervalMs, this);
        m_clockTimer->setSingleShot(false);
        connect(m_clockTimer, &Timer::timeout, this, &MixEngine::pump);
    } else {
        m_threadTimer = new QTimer(this);
        m_threadTimer->setTimerType(Qt::PreciseTimer);
        m_threadTimer->setInterval(kPumpIntervalMs);
        connect(m_threadTimer, &QTimer::timeout, this, &MixEngine::pump);
    }
}

MixEngine::~MixEngine() {
    stopStream();
    // The device's QAudioSink goes here, on the thread that made it.
    m_sinkDevice.reset();
}

qint64 MixEngine::now() const {
    return m_clock != nullptr ? m_clock->tickCount() : Clock::current().tickCount();
}

QString MixEngine::outputName() const {
    QMutexLocker lock(&m_nameMutex);
    return m_statusName;
}

MixEngine::Playing* MixEngine::find(int voice) {
    auto it = std::lower_bound(m_playing.begin(), m_playing.end(), voice,
                               [](const Playing& p, int v) { return p.voice < v; });
    return it != m_playing.end() && it->voice == voice ? &*it : nullptr;
}

void MixEngine::play(int voice, quint64 serial, std::shared_ptr<RenderBuffer> render, int level) {
    Playing entry;
    entry.voice = voice;
    entry.serial = serial;
    entry.render = std::move(render);
    entry.level = std::clamp(level, 0, 100);
    if (Playing* existing = find(voice)) {
        *existing = std::move(entry);
    } else {
        auto at = std::lower_bound(m_playing.begin(), m_playing.end(), voice,
                                   [](const Playing& p, int v) { return p.voice < v; });
        m_playing.insert(at, std::move(entry));
    }
    m_idleSinceTick = -1;
    if (ensureStream()) {
        requestPump();
    }
}

void MixEngine::stop(int voice) {
    std::erase_if(m_playing, [voice](const Playing& p) { return p.voice == voice; });
}

void MixEngine::setLevel(int voice, int level) {
    if (Playing* p = find(voice)) {
        p->level = std::clamp(level, 0, 100);
    }
}

void MixEngine::requestPump() {
    if (m_pumpRequested.exchange(true)) {
        return;
    }
    // By name: nothing made on the calling thread travels with the call.
    QMetaObject::invokeMethod(this, "pumpRequested", Qt::QueuedConnection);
}

void MixEngine::pumpRequested() {
    m_pumpRequested = false;
    pump();
}

void MixEngine::startPumpTimer() {
    if (m_clockTimer != nullptr) {
        m_clockTimer->start();
    } else {
        m_threadTimer->start();
    }
}

void MixEngine::stopPumpTimer() {
    if (m_clockTimer != nullptr) {
        m_clockTimer->stop();
    } else {
        m_threadTimer->stop();
    }
}

void MixEngine::publishStatus() {
    const bool running = m_sink != nullptr && m_sink->running();
    m_statusRunning = running;
    m_statusDevice = running && m_sinkDevice != nullptr && m_sink == m_sinkDevice.get();
    m_statusPlayed = m_lastPlayed;
    m_statusReadAt = now();
    m_statusHanded = m_mixed - static_cast<qint64>(m_pending.size()) / kMixChannels;
    const QString name = m_sink != nullptr ? m_sink->name() : QString();
    QMutexLocker lock(&m_nameMutex);
    m_statusName = name;
}

bool MixEngine::ensureStream() {
    if (m_sink != nullptr && m_sink->running()) {
        return true;
    }
    m_mixed = 0;
    m_lastPlayed = 0;
    m_lastProgressTick = now();
    m_pending.clear();
    m_sink = nullptr;
    if (m_preferDevice) {
        if (!m_sinkDevice) {
            m_sinkDevice = std::make_unique<DeviceSink>(kBufferMs);
        }
        // Without any output device this fails at once and the null output plays instead.
        if (m_sinkDevice->start()) {
            m_sink = m_sinkDevice.get();
        }
    }
    if (m_sink == nullptr) {
        m_sinkNull.stop();
        m_sinkNull.start();
        m_sink = &m_sinkNull;
    }
    startPumpTimer();
    publishStatus();
    return true;
}

void MixEngine::stopStream() {
    stopPumpTimer();
    if (m_sink != nullptr) {
        m_sink->stop();
        m_sink = nullptr;
    }
    m_pending.clear();
    m_mixed = 0;
    m_lastPlayed = 0;
    publishStatus();
}

void MixEngine::switchToNullOutput() {
    // Frames handed to the broken device but never heard are played again by the clock, so clips keep
    // their time and still end.
    const qint64 handed = m_mixed - static_cast<qint64>(m_pending.size()) / kMixChannels;
    m_sink->stop();
    m_sinkNull.stop();
    m_sinkNull.start();
    m_sinkNull.continueFrom(m_lastPlayed, handed);
    m_sink = &m_sinkNull;
}

void MixEngine::pump() {
    if (m_inPump || m_sink == nullptr || !m_sink->running()) {
        return;
    }
    m_inPump = true;
    const qint64 tick = now();
    const bool active = !m_playing.empty();
    if (m_sink != &m_sinkNull) {
        if (m_sink->failed() || (active && tick - m_lastProgressTick > m_stallMs)) {
            switchToNullOutput();
        }
    }
    const qint64 played = std::max(m_sink->playedFrames(), m_lastPlayed);
    if (played > m_lastPlayed || !active) {
        m_lastProgressTick = tick;
    }
    m_lastPlayed = played;

    QList<VoiceEvent> ended;
    std::erase_if(m_playing, [&](const Playing& p) {
        if (p.draining && played >= p.endFrame) {
            ended.append({p.voice, p.serial, VoiceEvent::Kind::Ended, p.endFrame});
            return true;
        }
        return false;
    });

    // What the output did not take last time goes first.
    if (!m_pending.empty()) {
        const qint64 frames = static_cast<qint64>(m_pending.size()) / kMixChannels;
        const qint64 taken = m_sink->write(m_pending.data(), frames);
        m_pending.erase(m_pending.begin(), m_pending.begin() + taken * kMixChannels);
    }
    QList<VoiceEvent> events;
    if (m_pending.empty()) {
        qint64 writable = m_sink->writableFrames();
        const bool feeding = std::any_of(m_playing.begin(), m_playing.end(),
                                         [](const Playing& p) { return !p.draining && p.readPos > 0; });
        if (!feeding) {
            writable = std::min(writable, kIdleQueueFrames - (m_mixed - played));
        }
        if (writable > 0) {
            mix(writable, events);
        }
    }

    if (!m_playing.empty()) {
        m_idleSinceTick = -1;
    } else if (m_idleSinceTick < 0) {
        m_idleSinceTick = tick;
    } else if (tick - m_idleSinceTick >= m_lingerMs) {
        stopStream();
    }
    publishStatus();
    m_inPump = false;

    events.append(ended);
    if (!events.isEmpty()) {
        handOver(this); // the events were made here; the receiver takes them over
        Q_EMIT voiceEvents(events);
    }
}

void MixEngine::mix(qint64 frames, QList<VoiceEvent>& events) {
    const size_t samples = static_cast<size_t>(frames) * kMixChannels;
    m_sums.assign(samples, 0);
    m_voiceBuffer.resize(samples);
    for (Playing& p : m_playing) {
        if (p.draining || !p.render) {
            continue;
        }
        // Read "done" before copying: a job that was done cannot add frames behind our back.
        const bool done = p.render->done();
        const qint64 got = p.render->copy(p.readPos, frames, m_voiceBuffer.data());
        if (got > 0 && p.level > 0) {
            const int level = p.level;
            for (size_t i = 0; i < static_cast<size_t>(got) * kMixChannels; ++i) {
                m_sums[i] += level == 100 ? m_voiceBuffer[i] : m_voiceBuffer[i] * level / 100;
            }
        }
        if (got > 0 && p.readPos == 0) {
            events.append({p.voice, p.serial, VoiceEvent::Kind::FirstFrame, 0});
        }
        p.readPos += got;
        if (done && p.readPos >= p.render->readyFrames()) {
            p.draining = true;
            p.endFrame = m_mixed + got;
            // The clip's frames are all handed over; the buffer is not needed any more.
            p.render.reset();
        }
    }
    m_mixBuffer.resize(samples);
    for (size_t i = 0; i < samples; ++i) {
        m_mixBuffer[i] = static_cast<qint16>(std::clamp(m_sums[i], -32768, 32767));
    }
    if (m_capture != nullptr) {
        m_capture->insert(m_capture->end(), m_mixBuffer.begin(), m_mixBuffer.end());
    }
    m_mixed += frames;
    const qint64 taken = m_sink->write(m_mixBuffer.data(), frames);
    if (taken < frames) {
        m_pending.assign(m_mixBuffer.begin() + taken * kMixChannels, m_mixBuffer.end());
    }
}

} // namespace lb
