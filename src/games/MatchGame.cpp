/*
 * Runs a page-by-page matching game in which timers hand control from step to step and the board
 * decides every rule. lessonLoaded copies the word table and starts the deal timer; dealPage then
 * moves words out of the shared cursor onto the board. Each click goes to the board, whose answer
 * says what to speak, redraw or play. A new join leads to redrawLines, which checks for a complete
 * page and starts either the next deal or the win. lessonLoaded must come before any deal, and
 * halt ends the cycle by stopping the timers and dropping the cursor.
 */
#include "games/MatchGame.h"

#include "audio/Player.h"
#include "audio/SoundEffects.h"
#include "games/GameDraws.h"
#include "games/GameSteps.h"
#include "games/GameTopBar.h"
#include "games/MatchBoardView.h"
#include "storage/DatabaseSet.h"
#include "storage/SessionCursor.h"
#include "storage/SessionTables.h"
#include "storage/Statement.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QSlider>

namespace lb {

MatchGame::MatchGame(GameTopBar& bar, MatchBoardView& view, std::function<bool()> frameIsCurrent,
                     QObject* parent)
    : GamePlay(Section, bar, std::move(frameIsCurrent), UnlimitedStops::Nothing, parent), m_view(view),
      m_dealTimer(DealDelayMs, this), m_nextPageTimer(NextPageDelayMs, this), m_winTimer(WinDelayMs, this) {
    m_dealTimer.setObjectName(QStringLiteral("Timer2"));
    m_nextPageTimer.setObjectName(QStringLiteral("Timer3"));
    m_winTimer.setObjectName(QStringLiteral("Timer5"));
    connect(&m_bar, &GameTopBar::iconsToggled, &m_view, &MatchBoardView::setIconsShown);
    connect(&m_view, &MatchBoardView::labelClicked, this, &MatchGame::clickLabel);
    connect(&m_view, &MatchBoardView::resized, this, &MatchGame::redrawLines);
    connect(&m_dealTimer, &Timer::timeout, this, &MatchGame::dealPage);
    // Later pages go through the deal timer as the first one does, so dealPage has a single
    // trigger.
    connect(&m_nextPageTimer, &Timer::timeout, this, [this] {
        m_nextPageTimer.stop();
        m_dealTimer.start(DealDelayMs);
    });
    connect(&m_winTimer, &Timer::timeout, this, &MatchGame::win);
}

void MatchGame::start() {
    LoadingFlag::Scope loading(m_loading);
    const GameSettings s = startTopBar();
    m_randomOrder = s.randomOrder;
    m_view.setIconsShown(s.icons);
    m_board.clear();
    showLabels();
}

void MatchGame::lessonLoaded(SessionCursor& wordTemp) {
    // SoundTemp: every word of the lesson, which the pages take out of WordTemp one by one, for speaking.
    const Database& memory = databases().memory();
    // The copy has to be complete before the first deal: dealPage deletes rows from WordTemp, so a
    // later copy would lack the words already on the board.
    if (Status made = createSessionTable(memory, SessionTable::SoundTemp); made) {
        memory.exec(QStringLiteral("INSERT INTO SoundTemp SELECT * FROM WordTemp"));
    }
    // The cursor is borrowed, not owned. It has to stay valid until halt sets the pointer back to
    // null.
    m_words = &wordTemp;
    m_words->first();
    m_dealTimer.start(DealDelayMs);
}

// A missing or closed cursor counts as no words left, which redrawLines takes as the last page.
int MatchGame::wordsLeft() const {
    return m_words != nullptr && m_words->isOpen() ? m_words->recordCount() : 0;
}

void MatchGame::dealPage() {
    m_dealTimer.stop();
    m_countdown.reset(m_gameSeconds);
    m_bar.setGauge(m_gameSeconds, m_gameSeconds);
    QList<MatchBoard::Word> page;
    // The size test stands before first(), so a full page leaves the next word in the cursor.
    // Removing the row just read makes the following one the first. With seven rows, 17 words give
    // pages of 7, 7 and 3.
    while (m_words != nullptr && page.size() < MatchBoard::RowCount && m_words->first()) {
        page << MatchBoard::Word{m_words->text("FlStrDisp"), m_words->text("CiYi")};
        m_words->remove();
    }
    m_board.dealPage(page, games::random());
    showLabels();
    m_view.lines()->clear();
}

void MatchGame::showLabels() {
    for (int n = 1; n <= MatchBoard::LabelCount; ++n) {
        const MatchBoard::Label& label = m_board.label(n);
        m_view.showLabel(n, label, label.icon > 0 ? m_art.icon(label.icon) : QIcon());
    }
}

void MatchGame::clickLabel(int n) {
    const MatchBoard::Click c = m_board.click(n);
    if (!c.handled) {
        return;
    }
    // dealPage only resets the countdown; it starts when the board reports that this click calls
    // for it.
    if (c.startCountdown) {
        m_countdown.start();
    }
    if (!c.speak.isEmpty()) {
        speak(c.speak);
    }
    showLabels();
    if (c.joined) {
        redrawLines();
    }
    if (c.sound != MatchBoard::Sound::None && m_bar.soundBox()->isChecked()) {
        effects::play(c.sound == MatchBoard::Sound::Ok ? OkSound : FailSound, channel::Game);
    }
}

void MatchGame::speak(const QString& word) {
    if (!m_bar.speakBox()->isChecked()) {
        return;
    }
    // The word is looked up by its displayed text in the full copy, because its row has already
    // left WordTemp. When several rows share that text, the lowest ID supplies the clip.
    Statement find = databases().memory().prepare(
        QStringLiteral("SELECT Sound_Lb FROM SoundTemp WHERE FlStrDisp = :word ORDER BY ID LIMIT 1"));
    find.bind(":word", word);
    if (!find.next()) {
        return;
    }
    games::speakClip(find.blob(0), m_bar.speedSlider()->value());
}

void MatchGame::redrawLines() {
    // Resizes arrive here too; without this return, one on a board with no joins would go on to
    // the page check.
    if (m_board.joinedPairs().isEmpty()) {
        return;
    }
    m_view.drawJoins(m_board.joinedPairs());
    if (!m_board.pageComplete()) {
        return;
    }
    // This follows every drawing, so a resize during the pause plays the page sound again.
    if (wordsLeft() == 0) {
        // Words leave the cursor when they are dealt, not when they are joined, so zero on a
        // complete page means it was the last. With 17 words the count after each deal is 10, 3
        // and 0.
        m_winTimer.start(WinDelayMs);
    } else {
        effects::play(effects::Pass, channel::Effects, effects::StopFirst::Yes);
        m_nextPageTimer.start(NextPageDelayMs);
    }
}

void MatchGame::win() {
    m_winTimer.stop();
    m_board.clear();
    showLabels();
    m_view.lines()->clear();
    m_countdown.stop();
    m_bar.setGauge(m_gameSeconds, m_gameSeconds);
    effects::play(effects::Win, channel::Effects, effects::StopFirst::Yes);
    games::announceWin();
}

// With the pointer null, wordsLeft gives 0 and the loop in dealPage ends at once, so neither
// touches a cursor that the frame may have closed.
void MatchGame::halt() {
    m_dealTimer.stop();
    m_nextPageTimer.stop();
    m_winTimer.stop();
    m_countdown.stop();
    m_words = nullptr;
}

} // namespace lb
