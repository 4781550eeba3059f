/*
 * Connects the shared top bar, the countdown and the stored settings for both games. A countdown
 * tick moves the gauge, and a time-out ends in reloadWanted, which asks for the lesson again. The
 * allowed time is read at the start and again before each load, and it is both the gauge's maximum
 * and its full value.
 */
#include "games/GamePlay.h"

#include "games/GameSteps.h"
#include "games/GameTopBar.h"

#include <QCheckBox>

namespace lb {

GamePlay::GamePlay(const QString& section, GameTopBar& bar, std::function<bool()> frameIsCurrent,
                   UnlimitedStops unlimitedStops, QObject* parent)
    : QObject(parent), m_bar(bar), m_countdown(std::move(frameIsCurrent), this), m_section(section),
      m_unlimitedStops(unlimitedStops) {
    // The bar keeps a reference to the loading flag, so the flag must live as long as the boxes
    // can toggle.
    m_bar.bindSettings(m_section, m_loading);
    connect(m_bar.unlimitedBox(), &QCheckBox::toggled, this, &GamePlay::unlimitedToggled);
    connect(&m_countdown, &GameCountdown::secondsLeftChanged, &m_bar, &GameTopBar::setGaugeProgress);
    connect(&m_countdown, &GameCountdown::timeUp, this, &GamePlay::timeUp);
}

GameSettings GamePlay::startTopBar() {
    const GameSettings s = GameSettings::read(m_section);
    m_gameSeconds = s.gameSeconds;
    m_bar.setGauge(m_gameSeconds, m_gameSeconds);
    m_bar.startSliderAtSharedTempo();
    m_bar.showSettings(s.speak, s.sound, s.icons);
    m_bar.unlimitedBox()->setEnabled(true);
    // The tick survives a restart and setEnabled emits no toggled signal, so the countdown is told
    // the state here.
    m_countdown.setUnlimited(m_bar.unlimitedBox()->isChecked());
    return s;
}

void GamePlay::beforeLoad() {
    for (QCheckBox* box : {m_bar.soundBox(), m_bar.iconsBox(), m_bar.unlimitedBox()}) {
        box->setEnabled(true);
    }
    m_countdown.stop();
    m_gameSeconds = GameSettings::readGameSeconds(m_section);
    m_bar.setGauge(m_gameSeconds, m_gameSeconds);
}

void GamePlay::unlimitedToggled(bool on) {
    m_countdown.setUnlimited(on);
    if (!on) {
        return; // a running countdown goes on from where it was
    }
    m_bar.unlimitedBox()->setEnabled(false); // until the next load step (or the picture game's win)
    if (m_unlimitedStops == UnlimitedStops::Countdown) {
        m_countdown.stop();
    }
    m_bar.setGauge(m_gameSeconds, m_gameSeconds);
}

void GamePlay::timeUp() {
    games::announceTimeUp();
    // The gauge is full again before the reload is requested.
    m_bar.setGaugeProgress(m_gameSeconds);
    Q_EMIT reloadWanted();
}

} // namespace lb
