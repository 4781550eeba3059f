#include "shell/framekit/ClipSpeaker.h"

#include "study/ItemClip.h"

namespace lb {

ClipSpeaker::ClipSpeaker(Source source, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_timer(500, this) {
    m_timer.setObjectName(QStringLiteral("Speak_Timer"));
    connect(&m_timer, &Timer::timeout, this, [this] { speakNow(); });
}

void ClipSpeaker::speakAfter(int ms) {
    m_timer.start(ms);
}

bool ClipSpeaker::speakNow() {
    return speakNow(clipkind::Japanese);
}

bool ClipSpeaker::speakNow(int kind) {
    m_timer.stop();
    ItemClipOptions options;
    options.muted = m_source.muted ? m_source.muted() : false;
    options.tempo = m_source.tempo ? m_source.tempo() : 0;
    return playItemClip(m_source.clip ? m_source.clip(kind) : QByteArray(), options);
}

} // namespace lb
