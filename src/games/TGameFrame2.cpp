/*
 * Joins the matching board and its game into one frame; the board is created first because the
 * game takes a reference to it.
 */
#include "games/TGameFrame2.h"

#include "games/MatchBoardView.h"
#include "games/MatchGame.h"

namespace lb {

TGameFrame2::TGameFrame2(StudyContext& context, QWidget* parent)
    : GameFrame(QStringLiteral("GameFrame2"), context, parent), m_board(new MatchBoardView(this)),
      m_game(new MatchGame(*topBar(), *m_board, isCurrentFrame(), this)) {
    setPlay(m_game, m_board);
}

void TGameFrame2::Start() {
    startGame();
}

} // namespace lb
