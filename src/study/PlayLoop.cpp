#include "study/PlayLoop.h"

#include "base/Clock.h"
#include "base/Settings.h"
#include "study/ItemClip.h"
#include "study/StudySettings.h"

namespace lb {

PlayLoop::PlayLoop(QString section, PlayLoopHost& host, Timer& foreignTimer, Timer& chineseTimer,
                   Timer& nextTimer, QObject* parent)
    : QObject(parent), m_section(std::move(section)), m_host(host), m_foreignTimer(foreignTimer),
      m_chineseTimer(chineseTimer), m_nextTimer(nextTimer) {
    connect(&m_foreignTimer, &Timer::timeout, this, [this] { playClip(m_foreignTimer, clipkind::Japanese); });
    connect(&m_chineseTimer, &Timer::timeout, this, [this] { playClip(m_chineseTimer, clipkind::Chinese); });
    connect(&m_nextTimer, &Timer::timeout, this, &PlayLoop::nextItem);
}

void PlayLoop::setCountDefaults(int foreignPlays, int chinesePlays) {
    m_defaultForeign = foreignPlays;
    m_defaultChinese = chinesePlays;
}

void PlayLoop::readCounts() {
    // A count outside its range (a hand-edited file) is the nearest end of it: below 1 the clip plays once.
    const LoopKeys keys(settings(), m_section);
    m_foreignLeft = keys.foreignPlays(m_defaultForeign);
    m_chineseLeft = keys.chinesePlays(m_defaultChinese);
}

void PlayLoop::start() {
    readCounts();
    m_host.setAutoPlaying(true);
    m_foreignTimer.start(1);
}

void PlayLoop::playClip(Timer& timer, int kind) {
    timer.stop();
    if (!m_host.autoPlaying()) {
        return;
    }
    m_lastKind = kind;
    ItemClipOptions options;
    options.muted = m_host.clipsMuted();
    options.tempo = m_host.clipTempo();
    if (!playItemClip(m_host.currentClip(kind), options)) {
        // An empty clip (or one that is no sound) plays nothing and brings no notification: count it as
        // played at once, so the loop keeps going after the usual pause instead of waiting forever.
        QMetaObject::invokeMethod(this, &PlayLoop::playbackFinished, Qt::QueuedConnection);
    }
}

void PlayLoop::playbackFinished() {
    if (!m_host.autoPlaying()) {
        return;
    }
    const LoopKeys keys(settings(), m_section);
    // Within its range, so that a hand-edited pause can neither overflow nor stop the loop for ever.
    const int pauseMs = keys.pauseSeconds() * 1000;
    Timer* next = nullptr;
    if (m_lastKind == clipkind::Japanese) {
        if (m_foreignLeft <= 1) {
            // Read at every clip end: the learner may tick the box while the loop runs.
            next = keys.speakChinese() ? &m_chineseTimer : &m_nextTimer;
        } else {
            --m_foreignLeft;
            next = &m_foreignTimer;
        }
    } else if (m_lastKind == clipkind::Chinese) {
        if (m_chineseLeft <= 1) {
            next = &m_nextTimer;
        } else {
            --m_chineseLeft;
            next = &m_chineseTimer;
        }
    }
    if (next != nullptr) {
        next->setInterval(pauseMs);
        next->start();
    }
}

void PlayLoop::nextItem() {
    m_nextTimer.stop();
    if (!m_host.autoPlaying()) {
        return;
    }
    m_host.moveToNextItem();
    readCounts();
    m_foreignTimer.start(1);
}

} // namespace lb
