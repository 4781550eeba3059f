#include "audio/ClipRenderer.h"

#include "audio/Decoder.h"
#include "audio/FormatConverter.h"
#include "audio/HandOff.h"
#include "audio/TempoStretcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lb {

qint64 RenderBuffer::copy(qint64 from, qint64 maxFrames, qint16* out) const {
    std::lock_guard lock(m_mutex);
    const qint64 ready = static_cast<qint64>(m_samples.size()) / kMixChannels;
    const qint64 n = std::clamp<qint64>(ready - from, 0, maxFrames);
    if (n > 0) {
        std::memcpy(out, m_samples.data() + from * kMixChannels, static_cast<size_t>(n) * kMixChannels * 2);
    }
    return n;
}

qint64 RenderBuffer::readyFrames() const {
    std::lock_guard lock(m_mutex);
    return static_cast<qint64>(m_samples.size()) / kMixChannels;
}

bool RenderBuffer::done() const {
    std::lock_guard lock(m_mutex);
    return m_done;
}

bool RenderBuffer::failed() const {
    std::lock_guard lock(m_mutex);
    return m_failed;
}

void RenderBuffer::waitUntilDone() const {
    std::unique_lock lock(m_mutex);
    m_doneCondition.wait(lock, [this] { return m_done; });
}

void RenderBuffer::setReadyCallback(std::function<void()> callback) {
    std::lock_guard lock(m_mutex);
    m_readyCallback = std::move(callback);
}

void RenderBuffer::append(const float* interleaved, size_t frames) {
    if (frames == 0) {
        return;
    }
    std::lock_guard lock(m_mutex);
    const size_t base = m_samples.size();
    m_samples.resize(base + frames * kMixChannels);
    for (size_t i = 0; i < frames * kMixChannels; ++i) {
        const float v = std::clamp(interleaved[i], -1.0f, 1.0f);
        m_samples[base + i] = static_cast<qint16>(std::lrint(v * 32767.0f));
    }
    notifyLocked();
}

void RenderBuffer::finish(bool failed) {
    std::lock_guard lock(m_mutex);
    m_done = true;
    m_failed = failed;
    m_doneCondition.notify_all();
    m_notified = false; // the end is news too
    notifyLocked();
}

void RenderBuffer::notifyLocked() {
    if (!m_notified && m_readyCallback) {
        m_notified = true;
        m_readyCallback();
    }
}

void renderClip(const QByteArray& bytes, double tempoChange, RenderBuffer& out) {
    auto decoder = SoundDecoder::fromMemory(bytes);
    if (!decoder) {
        out.finish(true);
        return;
    }
    const SoundInfo info = decoder->info();
    FormatConverter converter(info.sampleRate, info.channels, kMixRate, kMixChannels);
    TempoStretcher stretcher(kMixRate, kMixChannels, tempoChange);
    if (!converter.ok()) {
        out.finish(true);
        return;
    }
    // Small first chunks let playing start early; larger ones after that cost less.
    qint64 chunk = 1024;
    std::vector<float> decoded;
    std::vector<float> converted;
    std::vector<float> stretched;
    for (;;) {
        if (out.cancelled()) {
            out.finish(true);
            return;
        }
        decoded.resize(static_cast<size_t>(chunk * info.channels));
        const qint64 got = decoder->readFloat(decoded.data(), chunk);
        converted.clear();
        stretched.clear();
        if (got > 0) {
            converter.process(decoded.data(), static_cast<long>(got), converted);
        } else {
            converter.finish(converted);
        }
        stretcher.process(converted.data(), static_cast<int>(converted.size() / kMixChannels), stretched);
        if (got <= 0) {
            stretcher.finish(stretched);
        }
        out.append(stretched.data(), stretched.size() / kMixChannels);
        if (got <= 0) {
            break;
        }
        chunk = std::min<qint64>(chunk * 2, 16384);
    }
    out.finish(false);
}

std::shared_ptr<RenderBuffer> startRender(QByteArray bytes, double tempoChange,
                                          std::function<void()> onReady) {
    auto buffer = std::make_shared<RenderBuffer>();
    buffer->setReadyCallback(std::move(onReady));
    startOnPool([buffer, bytes = std::move(bytes), tempoChange] { renderClip(bytes, tempoChange, *buffer); });
    return buffer;
}

std::optional<std::vector<qint16>> renderClipNow(const QByteArray& bytes, double tempoChange) {
    RenderBuffer buffer;
    renderClip(bytes, tempoChange, buffer);
    if (buffer.failed()) {
        return std::nullopt;
    }
    std::vector<qint16> frames(static_cast<size_t>(buffer.readyFrames()) * kMixChannels);
    buffer.copy(0, buffer.readyFrames(), frames.data());
    return frames;
}

} // namespace lb
