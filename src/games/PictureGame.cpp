/*
 * Carries a picture pairing game from a loaded lesson to its win, translating between the board's
 * rules and the widgets. lessonLoaded copies the rows into the board and starts the deal timer,
 * and deal fills the view. Each click is judged by the board, and its answer drives the countdown,
 * speech, redrawing and effects. The last pair starts the win timer. The board is the only holder
 * of tile state, so every change to it must be followed by showTile for the tiles concerned.
 */
#include "games/PictureGame.h"

#include "audio/Player.h"
#include "audio/SoundEffects.h"
#include "base/TextRoutines.h"
#include "games/GameDraws.h"
#include "games/GameSteps.h"
#include "games/GameTopBar.h"
#include "games/PictureBoardView.h"
#include "storage/SessionCursor.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QSlider>

namespace lb {

namespace {

const QString& effectOf(PictureBoard::Sound sound) {
    // The result is a reference, so the fallback string has to outlive the call.
    static const QString none;
    switch (sound) {
    case PictureBoard::Sound::Click:
        return effects::Click;
    case PictureBoard::Sound::Ok:
        return effects::Ok;
    case PictureBoard::Sound::Fail:
        return effects::Fail;
    case PictureBoard::Sound::None:
        break;
    }
    return none;
}

} // namespace

PictureGame::PictureGame(GameTopBar& bar, PictureBoardView& view, std::function<bool()> frameIsCurrent,
                         QObject* parent)
    : GamePlay(Section, bar, std::move(frameIsCurrent), UnlimitedStops::Countdown, parent), m_view(view),
      m_dealTimer(DealDelayMs, this), m_winTimer(WinDelayMs, this) {
    m_dealTimer.setObjectName(QStringLiteral("Timer2"));
    m_winTimer.setObjectName(QStringLiteral("Timer5"));
    connect(&m_bar, &GameTopBar::iconsToggled, &m_view, &PictureBoardView::setIconsShown);
    connect(&m_view, &PictureBoardView::tileClicked, this, &PictureGame::clickTile);
    connect(&m_dealTimer, &Timer::timeout, this, &PictureGame::deal);
    connect(&m_winTimer, &Timer::timeout, this, &PictureGame::win);
}

void PictureGame::start() {
    LoadingFlag::Scope loading(m_loading);
    startTopBar();
    m_board.reset();
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        showTile(n);
    }
    // Comes after the top bar is set up, so the strips stay hidden until deal reads the icons box.
    m_view.setIconsShown(false);
}

void PictureGame::lessonLoaded(SessionCursor& wordTemp) {
    // Returning before setWords and the timer leaves the current board as it was. A lesson of 14
    // words stops here; one of 15 goes on.
    if (wordTemp.recordCount() < PictureBoard::PairCount) {
        dialogs().message(QStringLiteral("提示"), TooFewWords, Dialogs::Icon::Information,
                          Dialogs::Buttons::Ok);
        return;
    }
    QList<GameWord> words;
    words.reserve(wordTemp.recordCount());
    for (bool more = wordTemp.first(); more; more = wordTemp.next()) {
        // The tile shows the word without what its brackets hold; the clip stays the word's own, so a
        // shortened word is still spoken.
        words << GameWord{StripBracketed(wordTemp.text("FlStrDisp")), wordTemp.text("CiYi"),
                          wordTemp.blob("Sound_Lb")};
    }
    // The loop has run past the last row, so the shared cursor is put back on the first.
    wordTemp.first();
    // The board now holds its own copy of each text, meaning and clip, so the game keeps no
    // pointer to the cursor.
    m_board.setWords(words, games::random());
    m_dealTimer.start(DealDelayMs);
}

void PictureGame::deal() {
    m_dealTimer.stop();
    // The countdown is only reset here and waits for the first handled click.
    m_countdown.reset(m_gameSeconds);
    m_board.deal(games::random());
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        showTile(n);
    }
    m_view.setIconsShown(m_bar.iconsBox()->isChecked());
    m_view.setBackground(m_art.picture(m_board.pictureRecord()));
}

void PictureGame::showTile(int n) {
    const PictureBoard::Tile& tile = m_board.tile(n);
    m_view.showTile(n, tile, tile.icon > 0 ? m_art.icon(tile.icon) : QIcon());
}

void PictureGame::clickTile(int n) {
    if (n < 1 || n > PictureBoard::TileCount || m_board.tile(n).side == PictureBoard::Side::None) {
        return; // nothing dealt there: a board that was never dealt does not start its countdown
    }
    // Stops what the game channel is still playing, so a quick second click does not wait for the
    // sound of the first.
    player().stop(channel::Game);
    player().release(channel::Game);
    // Read before click(), which clears or replaces the selection. If tile 4 was selected and 9
    // completes the pair, both need redrawing, and afterwards the board no longer knows about 4.
    const int selectedBefore = m_board.selectedTile();
    const PictureBoard::Click c = m_board.click(n);
    if (!c.handled) {
        return;
    }
    if (c.startCountdown) {
        m_countdown.start();
    }
    if (c.speakPair >= 0) {
        speak(c.speakPair);
    }
    showTile(n);
    if (selectedBefore > 0 && selectedBefore != n) {
        showTile(selectedBefore);
    }
    if (c.sound != PictureBoard::Sound::None && m_bar.soundBox()->isChecked()) {
        effects::play(effectOf(c.sound), channel::Game);
    }
    if (c.won) {
        // Stopped at once rather than in win, so time cannot run out during the pause before the
        // win.
        m_countdown.stop();
        m_winTimer.start(WinDelayMs);
    }
}

void PictureGame::speak(int pair) {
    if (!m_bar.speakBox()->isChecked() || pair < 0 || pair >= m_board.words().size()) {
        return;
    }
    games::speakClip(m_board.words()[pair].clip, m_bar.speedSlider()->value());
}

void PictureGame::win() {
    m_winTimer.stop();
    effects::play(effects::Pass, channel::Game, effects::StopFirst::Yes);
    m_bar.unlimitedBox()->setEnabled(true);
    // The length is read again before the gauge is filled, so the gauge shows the stored setting
    // even if m_gameSeconds held another value.
    m_gameSeconds = GameSettings::readGameSeconds(Section);
    m_bar.setGauge(m_gameSeconds, m_gameSeconds);
    games::announceWin();
}

// A deal or a win may still be pending when the frame closes, so both timers are stopped along
// with the countdown.
void PictureGame::halt() {
    m_dealTimer.stop();
    m_winTimer.stop();
    m_countdown.stop();
}

} // namespace lb
