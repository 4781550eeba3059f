#pragma once

#include "base/Clock.h"

#include <QObject>

#include <functional>

namespace lb {

// A game's countdown (`Timer4`, once a second while it runs): the allowed time of a board or page
// ("GameTime"), the seconds left, and the "不限时间" box. It starts at the board's first click, never at the
// deal. Each second it stops when its frame is no longer the current one, does nothing while the box is
// ticked, counts one second down while time is left, and reports the time-out on the second after the last.
class GameCountdown : public QObject {
    Q_OBJECT
public:
    static constexpr int TickMs = 1000;

    // `frameIsCurrent` says whether the game's frame is still the main window's current frame.
    explicit GameCountdown(std::function<bool()> frameIsCurrent, QObject* parent = nullptr);

    // The allowed time; SecondsLeft := it. The countdown stops.
    void reset(int gameSeconds);
    int gameSeconds() const { return m_gameSeconds; }
    int secondsLeft() const { return m_secondsLeft; }

    void start();
    void stop();
    bool running() const { return m_timer.isActive(); }
    Timer& timer() { return m_timer; }

    // "不限时间" ticked: the ticks do nothing (SecondsLeft stays where it was).
    void setUnlimited(bool unlimited) { m_unlimited = unlimited; }
    bool unlimited() const { return m_unlimited; }

Q_SIGNALS:
    void secondsLeftChanged(int secondsLeft);
    // Time is up: the countdown has stopped itself.
    void timeUp();

private:
    void tick();

    std::function<bool()> m_frameIsCurrent;
    Timer m_timer;
    int m_gameSeconds = 0;
    int m_secondsLeft = 0;
    bool m_unlimited = false;
};

} // namespace lb
