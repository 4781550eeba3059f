#include "audio/OutputSink.h"

#include "audio/ClipRenderer.h"
#include "base/Clock.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>

namespace lb {

namespace {
constexpr int kBytesPerFrame = kMixChannels * 2;

QAudioFormat mixFormat() {
    QAudioFormat format;
    format.setSampleRate(kMixRate);
    format.setChannelCount(kMixChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}
} // namespace

NullSink::NullSink(int bufferMs, const Clock* clock)
    : m_bufferFrames(qint64(kMixRate) * bufferMs / 1000), m_clock(clock) {}

qint64 NullSink::now() const {
    return m_clock != nullptr ? m_clock->tickCount() : Clock::current().tickCount();
}

void NullSink::continueFrom(qint64 played, qint64 written) {
    m_playedAtStart = played;
    m_written = std::max(written, played);
}

bool NullSink::start() {
    m_running = true;
    m_startTick = now();
    return true;
}

void NullSink::stop() {
    m_running = false;
    m_playedAtStart = 0;
    m_written = 0;
}

qint64 NullSink::playedFrames() {
    if (!m_running) {
        return 0;
    }
    const qint64 elapsed = (now() - m_startTick) * kMixRate / 1000;
    // Like a real stream, it cannot play what it has not been given.
    return std::min(m_playedAtStart + elapsed, m_written);
}

qint64 NullSink::writableFrames() {
    if (!m_running) {
        return 0;
    }
    return std::max<qint64>(0, m_bufferFrames - (m_written - playedFrames()));
}

qint64 NullSink::write(const qint16*, qint64 frames) {
    if (!m_running) {
        return 0;
    }
    // A write after a gap starts from now: time that passed with nothing to play is not made up later.
    const qint64 played = playedFrames();
    if (played == m_written) {
        const qint64 elapsed = (now() - m_startTick) * kMixRate / 1000;
        m_playedAtStart = m_written - elapsed;
    }
    const qint64 taken = std::clamp<qint64>(frames, 0, writableFrames());
    m_written += taken;
    return taken;
}

QString NullSink::name() const {
    return QStringLiteral("null output");
}

DeviceSink::DeviceSink(int bufferMs) : m_bufferMs(bufferMs) {}

DeviceSink::~DeviceSink() {
    if (m_sink) {
        m_sink->stop();
    }
}

bool DeviceSink::deviceAvailable() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool DeviceSink::start() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return false;
    }
    if (!m_sink || device.id() != m_deviceId) {
        // A sink is only replaced between streams; deleting it runs pending events, so do it outside the
        // pump.
        m_sink = std::make_unique<QAudioSink>(device, mixFormat());
        m_deviceId = device.id();
        m_deviceName = device.description();
    }
    m_sink->setBufferSize(qsizetype(kMixRate) * m_bufferMs / 1000 * kBytesPerFrame);
    m_io = m_sink->start();
    if (m_io == nullptr || m_sink->error() == QAudio::OpenError || m_sink->error() == QAudio::FatalError) {
        m_io = nullptr;
        return false;
    }
    return true;
}

void DeviceSink::stop() {
    if (m_sink) {
        m_sink->stop();
    }
    m_io = nullptr;
}

bool DeviceSink::failed() const {
    if (!m_sink || m_io == nullptr) {
        return false;
    }
    const QAudio::Error error = m_sink->error();
    return error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError ||
           m_sink->state() == QAudio::StoppedState;
}

qint64 DeviceSink::writableFrames() {
    if (m_io == nullptr) {
        return 0;
    }
    return m_sink->bytesFree() / kBytesPerFrame;
}

qint64 DeviceSink::write(const qint16* interleaved, qint64 frames) {
    if (m_io == nullptr || frames <= 0) {
        return 0;
    }
    const qint64 bytes = m_io->write(reinterpret_cast<const char*>(interleaved), frames * kBytesPerFrame);
    return std::max<qint64>(bytes, 0) / kBytesPerFrame;
}

qint64 DeviceSink::playedFrames() {
    if (m_io == nullptr) {
        return 0;
    }
    return m_sink->processedUSecs() * kMixRate / 1000000;
}

QString DeviceSink::name() const {
    return m_deviceName;
}

} // namespace lb
