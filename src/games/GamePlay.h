#pragma once

#include "games/GameCountdown.h"
#include "games/GameSettings.h"
#include "shell/framekit/LoadingFlag.h"

#include <QObject>

#include <functional>

namespace lb {

class GameTopBar;
class SessionCursor;

// What both games do alike with their top bar and their countdown (`Timer4`): the boxes stored in the game's
// section, the start's settings, the load step's first part, "不限时间", the gauge that follows the
// countdown, and the time-out, after which the frame loads the lesson again.
class GamePlay : public QObject {
    Q_OBJECT
public:
    // The start step's part (the game's settings into its top bar, an empty board).
    virtual void start() = 0;
    // The load step's part after the lesson was copied into `WordTemp`.
    virtual void lessonLoaded(SessionCursor& wordTemp) = 0;
    // Nothing of the game fires any more (the frame closes, or another lesson is about to load).
    virtual void halt() = 0;
    // Whether the frame loads the lesson in random order (the matching game's "RandomOrder"; the picture
    // game shuffles the words itself).
    virtual bool randomOrder() const { return false; }

    const QString& section() const { return m_section; }

    // The load step's part before the lesson is read: "声音提示", "图标提示" and "不限时间" enabled, the
    // countdown stopped, "GameTime" read again and the gauge full.
    void beforeLoad();

    GameCountdown& countdown() { return m_countdown; }
    bool loading() const { return m_loading.isSet(); }
    int gameSeconds() const { return m_gameSeconds; }

Q_SIGNALS:
    // Time is up and its message was closed: the frame loads the lesson again (`Timer1`).
    void reloadWanted();

protected:
    // Ticking "不限时间" stops the countdown (the picture game) or leaves it running idle (the matching
    // game).
    enum class UnlimitedStops { Countdown, Nothing };

    GamePlay(const QString& section, GameTopBar& bar, std::function<bool()> frameIsCurrent,
             UnlimitedStops unlimitedStops, QObject* parent);

    // The start step's part, while the game is loading: the section's settings into the boxes, the gauge full
    // at "GameTime", the slider at `Tempo`, "不限时间" enabled (keeping its tick). Returns the settings.
    GameSettings startTopBar();

    GameTopBar& m_bar;
    GameCountdown m_countdown;
    LoadingFlag m_loading;
    int m_gameSeconds = GameSettings::DefaultGameTime;
    const QString m_section;

private:
    void unlimitedToggled(bool on);
    void timeUp();

    UnlimitedStops m_unlimitedStops;
};

} // namespace lb
