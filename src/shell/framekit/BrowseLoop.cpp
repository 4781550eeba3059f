#include "shell/framekit/BrowseLoop.h"

#include "audio/Player.h"
#include "shell/StudyContext.h"
#include "shell/framekit/BrowseButtons.h"
#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/FrameShell.h"
#include "shell/framekit/LoopSettingsPanel.h"
#include "shell/framekit/SpeedSlider.h"
#include "storage/SessionCursor.h"
#include "study/ItemClip.h"
#include "study/StudySettings.h"

#include <QPushButton>
#include <QWidget>

namespace lb {

BrowseLoop::BrowseLoop(const QString& section, const Parts& parts, QWidget* page)
    : QObject(page), m_page(page), m_context(parts.context), m_cursor(parts.cursor), m_buttons(parts.buttons),
      m_settings(parts.settings), m_speaker(parts.speaker), m_focusTarget(parts.focusTarget),
      m_foreignTimer(1, this), m_chineseTimer(1, this), m_nextTimer(1, this),
      m_loop(section, *this, m_foreignTimer, m_chineseTimer, m_nextTimer, this) {
    setObjectName(QStringLiteral("BrowseLoop"));
    m_foreignTimer.setObjectName(QStringLiteral("AutoSpeakTimer01"));
    m_chineseTimer.setObjectName(QStringLiteral("AutoSpeakTimer02"));
    m_nextTimer.setObjectName(QStringLiteral("AutoSpeakTimer03"));
    // "播 放" reads both counts as 1 when the section has none.
    m_loop.setCountDefaults(1, 1);

    // Made after the loop's own handlers, so these run once the clip was started.
    connect(&m_foreignTimer, &Timer::timeout, this, &BrowseLoop::loopClipDue);
    connect(&m_chineseTimer, &Timer::timeout, this, &BrowseLoop::loopClipDue);

    connect(m_buttons.play(), &QPushButton::clicked, this, &BrowseLoop::play);
    connect(m_buttons.stop(), &QPushButton::clicked, this, &BrowseLoop::stop);
    connect(m_buttons.previous(), &QPushButton::clicked, this, &BrowseLoop::previous);
    connect(m_buttons.next(), &QPushButton::clicked, this, &BrowseLoop::next);
}

void BrowseLoop::showLoaded() {
    m_buttons.showLoaded();
    m_buttons.updateNavigation(m_cursor, false);
    focusAfterAction();
    m_lastClickedRow = m_cursor.recordNumber();
}

void BrowseLoop::rowChanged() {
    const bool playing = frameshell::autoPlaying();
    m_buttons.updateNavigation(m_cursor, playing);
    if (!playing) {
        m_speaker.speakAfter(SpeakDelayMs);
    }
}

void BrowseLoop::focusAfterAction() {
    frameshell::focusFullScreenOr(m_page, m_focusTarget);
}

void BrowseLoop::stopLoopTimers() {
    m_foreignTimer.stop();
    m_chineseTimer.stop();
    m_nextTimer.stop();
}

void BrowseLoop::play() {
    Q_EMIT aboutToPlay();
    // An item a manual move is about to speak would replace the loop's first clip, whose end the loop
    // waits for: the loop speaks it itself.
    m_speaker.cancel();
    stopLoopTimers();
    // The loop reads its counts and pause from the settings, with defaults of its own: a box showing a
    // default of the page button would otherwise not be what the learner hears.
    m_settings.storeMissingCounts();
    m_buttons.showPlaying();
    m_settings.setEnabled(false);
    frameshell::setFullScreenMenuPlaying(m_page, true);
    focusAfterAction();
    m_loop.start();
}

void BrowseLoop::stop() {
    m_buttons.showStopped();
    m_buttons.updateNavigation(m_cursor, false);
    m_settings.setEnabled(true);
    frameshell::setAutoPlaying(false);
    // A step still pending from this run must not start a second chain when Play is pressed again.
    stopLoopTimers();
    m_context.player().stop(channel::Study);
    m_context.player().release(channel::Study);
    frameshell::setFullScreenMenuPlaying(m_page, false);
    focusAfterAction();
}

void BrowseLoop::pressStopIfPlaying() {
    if (frameshell::autoPlaying()) {
        m_buttons.stop()->click();
    }
}

bool BrowseLoop::running() const {
    return frameshell::autoPlaying() && m_buttons.stop()->isEnabled();
}

void BrowseLoop::pressPlay() {
    m_buttons.play()->click();
}

void BrowseLoop::pressPrevious() {
    m_buttons.previous()->click();
}

void BrowseLoop::pressNext() {
    m_buttons.next()->click();
}

void BrowseLoop::halt() {
    stopLoopTimers();
    m_speaker.cancel();
}

void BrowseLoop::previous() {
    m_cursor.prior();
    m_buttons.updateNavigation(m_cursor, frameshell::autoPlaying());
    focusAfterAction();
}

void BrowseLoop::next() {
    m_cursor.next();
    m_buttons.updateNavigation(m_cursor, frameshell::autoPlaying());
    focusAfterAction();
}

void BrowseLoop::gridClicked(int recordNumber) {
    if (recordNumber != m_lastClickedRow) {
        m_lastClickedRow = m_cursor.recordNumber(); // the row change speaks it
        return;
    }
    // The same row again: speak it at once (not while the loop plays: its clip would be cut short and
    // the loop would wait for an end that never comes).
    if (!frameshell::autoPlaying()) {
        m_speaker.speakNow();
    }
}

void BrowseLoop::playbackFinished() {
    m_loop.playbackFinished();
}

QByteArray BrowseLoop::currentClip(int kind) {
    return m_cursor.blob(kind == clipkind::Chinese ? "Sound_Chi" : "Sound_Lb");
}

bool BrowseLoop::clipsMuted() const {
    return m_settings.muted();
}

int BrowseLoop::clipTempo() const {
    return m_settings.speedSlider()->tempo();
}

void BrowseLoop::moveToNextItem() {
    if (!m_cursor.isLast()) {
        m_cursor.next();
        return;
    }
    // At the end of the list "LoopSpeak" decides, read as false when the file has no such key.
    if (LoopKeys(m_context.settings(), m_loop.section()).loopAtEnd()) {
        m_cursor.first();
    } else {
        m_buttons.stop()->click();
    }
}

bool BrowseLoop::autoPlaying() const {
    return frameshell::autoPlaying();
}

void BrowseLoop::setAutoPlaying(bool on) {
    frameshell::setAutoPlaying(on);
}

} // namespace lb
