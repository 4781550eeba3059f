#pragma once

#include "base/Clock.h"
#include "games/GameArt.h"
#include "games/GamePlay.h"
#include "games/MatchBoard.h"

namespace lb {

class GameTopBar;
class MatchBoardView;
class SessionCursor;

// The word matching game's play below its frame: the start step's settings, the pages dealt from `WordTemp`
// (`Timer2`), the clicks that join a word to its meaning with their sounds and the spoken word (looked up in
// `SoundTemp`, which keeps every word of the lesson), the lines drawn again after each join and on every
// resize with the page-complete check that follows each drawing, the next page 1.5 s after a complete one
// (`Timer3`), the win 1.5 s after the last (`Timer5`), and the countdown of each page (`Timer4`). The frame
// owns the lesson, the session tables and `Timer1`, which loads them.
class MatchGame : public GamePlay {
    Q_OBJECT
public:
    static inline const QString Section = QStringLiteral("Game02");
    static constexpr int DealDelayMs = 1;
    static constexpr int NextPageDelayMs = 1500;
    static constexpr int WinDelayMs = 1500;
    static inline const QString OkSound = QStringLiteral("OK.wav");
    static inline const QString FailSound = QStringLiteral("Fail.wav");

    MatchGame(GameTopBar& bar, MatchBoardView& view, std::function<bool()> frameIsCurrent,
              QObject* parent = nullptr);

    // The start step's part: the boxes from section "Game02", "RandomOrder", the gauge, the slider, the
    // icons.
    void start() override;
    bool randomOrder() const override { return m_randomOrder; }
    // The lesson was copied into `WordTemp` (in the order "RandomOrder" asks for): `SoundTemp` becomes a copy
    // of it and the first page is dealt (`Timer2`).
    void lessonLoaded(SessionCursor& wordTemp) override;
    void halt() override;

    void clickLabel(int n);

    const MatchBoard& board() const { return m_board; }
    Timer& dealTimer() { return m_dealTimer; }
    Timer& nextPageTimer() { return m_nextPageTimer; }
    Timer& winTimer() { return m_winTimer; }
    // Words not dealt yet.
    int wordsLeft() const;

private:
    void dealPage();
    void redrawLines();
    void win();
    void showLabels();
    void speak(const QString& word);

    MatchBoardView& m_view;
    MatchBoard m_board;
    GameArt m_art;
    SessionCursor* m_words = nullptr; // WordTemp: the words not dealt yet
    Timer m_dealTimer;                // Timer2
    Timer m_nextPageTimer;            // Timer3
    Timer m_winTimer;                 // Timer5
    bool m_randomOrder = true;
};

} // namespace lb
