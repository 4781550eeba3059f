#include "games/GameCountdown.h"

namespace lb {

GameCountdown::GameCountdown(std::function<bool()> frameIsCurrent, QObject* parent)
    : QObject(parent), m_frameIsCurrent(std::move(frameIsCurrent)), m_timer(TickMs, this) {
    m_timer.setObjectName(QStringLiteral("Timer4"));
    m_timer.setSingleShot(false);
    connect(&m_timer, &Timer::timeout, this, &GameCountdown::tick);
}

void GameCountdown::reset(int gameSeconds) {
    m_timer.stop();
    m_gameSeconds = gameSeconds;
    m_secondsLeft = gameSeconds;
}

void GameCountdown::start() {
    m_timer.start(TickMs);
}

void GameCountdown::stop() {
    m_timer.stop();
}

void GameCountdown::tick() {
    if (m_frameIsCurrent && !m_frameIsCurrent()) {
        m_timer.stop();
        return;
    }
    if (m_unlimited) {
        return;
    }
    if (m_secondsLeft > 0) {
        --m_secondsLeft;
        Q_EMIT secondsLeftChanged(m_secondsLeft);
        return;
    }
    m_timer.stop();
    Q_EMIT timeUp();
}

} // namespace lb
