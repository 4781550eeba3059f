#pragma once

#include "base/Clock.h"
#include "games/GameArt.h"
#include "games/GamePlay.h"
#include "games/PictureBoard.h"

namespace lb {

class GameTopBar;
class PictureBoardView;
class SessionCursor;

// The picture word game's play below its frame: the start step's settings, the second half of the load step
// (fewer than 15 words: the message and no deal; otherwise the shuffled words and the deal a second later,
// `Timer2`), the deal, the tile clicks with their sounds and the spoken word, the countdown (`Timer4`)
// started by the first click with its time-out, the win step (`Timer5`) a second after the 15th pair, and the
// boxes of the top bar. The frame owns the lesson, the session table and `Timer1`, which loads it.
class PictureGame : public GamePlay {
    Q_OBJECT
public:
    static inline const QString Section = QStringLiteral("Game01");
    static constexpr int DealDelayMs = 1000;
    static constexpr int WinDelayMs = 1000;
    static inline const QString TooFewWords = QStringLiteral("当前单词数量少于15个，请重新选择词库");

    // `frameIsCurrent` tells the countdown whether the game's frame is still the current one.
    PictureGame(GameTopBar& bar, PictureBoardView& view, std::function<bool()> frameIsCurrent,
                QObject* parent = nullptr);

    // The start step's part: the boxes from section "Game01", the gauge, the slider at `Tempo`, an empty
    // board without icons.
    void start() override;
    // The load step after the lesson was copied into `WordTemp`: fewer than 15 words show the message and
    // deal nothing (the board on screen stays); otherwise the words are shuffled and dealt a second later.
    void lessonLoaded(SessionCursor& wordTemp) override;
    // The frame closes: nothing of the game fires any more.
    void halt() override;

    // A click on tile n (the view's clicks arrive here).
    void clickTile(int n);

    const PictureBoard& board() const { return m_board; }
    Timer& dealTimer() { return m_dealTimer; }
    Timer& winTimer() { return m_winTimer; }

private:
    void deal();
    void win();
    void showTile(int n);
    void speak(int pair);

    PictureBoardView& m_view;
    PictureBoard m_board;
    GameArt m_art;
    Timer m_dealTimer; // Timer2
    Timer m_winTimer;  // Timer5
};

} // namespace lb
