#include "audio/AudioPlayer.h"

#include "audio/HandOff.h"

#include <QCoreApplication>
#include <QFile>

namespace lb {

AudioPlayer::AudioPlayer(OutputMixer& mixer, QObject* parent) : Player(parent), m_mixer(mixer) {
    for (int c = 0; c < channel::Count; ++c) {
        m_voices[c] = new Voice(m_mixer, this);
        connect(m_voices[c], &Voice::finished, this, [this, c] { Q_EMIT playbackFinished(c); });
    }
}

AudioPlayer::~AudioPlayer() {
    // The voices leave the mixer before the mixer may go.
    for (Voice*& voice : m_voices) {
        delete voice;
        voice = nullptr;
    }
}

Voice* AudioPlayer::voice(int channel) const {
    return channel >= 0 && channel < channel::Count ? m_voices[channel] : nullptr;
}

bool AudioPlayer::openFile(int channel, const QString& path) {
    Voice* v = voice(channel);
    if (v == nullptr) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        v->release();
        return false;
    }
    return v->open(file.readAll());
}

bool AudioPlayer::openBuffer(int channel, const QByteArray& bytes) {
    Voice* v = voice(channel);
    return v != nullptr && v->open(bytes);
}

bool AudioPlayer::start(int channel) {
    Voice* v = voice(channel);
    return v != nullptr && v->start();
}

void AudioPlayer::stop(int channel) {
    if (Voice* v = voice(channel)) {
        v->stop();
    }
}

void AudioPlayer::release(int channel) {
    if (Voice* v = voice(channel)) {
        v->release();
    }
}

bool AudioPlayer::busy(int channel) const {
    Voice* v = voice(channel);
    return v != nullptr && v->holdsClip();
}

bool AudioPlayer::playing(int channel) const {
    Voice* v = voice(channel);
    return v != nullptr && v->playing();
}

void AudioPlayer::setLevel(int channel, int level) {
    if (Voice* v = voice(channel)) {
        v->setLevel(level);
    }
}

int AudioPlayer::level(int channel) const {
    Voice* v = voice(channel);
    return v != nullptr ? v->level() : 0;
}

void AudioPlayer::setTempo(int channel, double tempoChange) {
    if (Voice* v = voice(channel)) {
        v->setTempo(tempoChange);
    }
}

double AudioPlayer::tempo(int channel) const {
    Voice* v = voice(channel);
    return v != nullptr ? v->tempo() : 0.0;
}

bool AudioPlayer::analyseWaveform(int channel) {
    Voice* v = voice(channel);
    if (v == nullptr || !v->holdsClip()) {
        return false;
    }
    // Only the newest analysis of a channel reports; an older one still running is ignored when it ends.
    const int serial = ++m_analysisSerial[channel];
    // The worker only carries the player's life token; the player itself is looked at on its own thread,
    // where it is also deleted, and only while the token says it is there.
    AudioPlayer* self = this;
    startOnPool([self, alive = std::weak_ptr<const int>(m_alive), clip = v->clip(), channel, serial] {
        std::optional<WaveformData> data = lb::analyseWaveform(clip);
        // The player lives on the user-interface thread; the result goes there as a queued call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, alive, channel, serial, data = std::move(data)] {
                if (alive.expired() || self->m_analysisSerial[channel] != serial) {
                    return;
                }
                self->m_waveforms[channel] = data.value_or(WaveformData{});
                Q_EMIT self->waveAnalysisStopped(channel, data.has_value());
            },
            Qt::QueuedConnection);
    });
    return true;
}

WaveformData AudioPlayer::waveform(int channel) const {
    return channel >= 0 && channel < channel::Count ? m_waveforms[channel] : WaveformData{};
}

} // namespace lb
