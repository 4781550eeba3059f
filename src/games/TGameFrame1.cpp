/*
 * Joins the picture board and its game into one frame and leaves the running of both to GameFrame.
 */
#include "games/TGameFrame1.h"

#include "games/GameTopBar.h"
#include "games/PictureBoardView.h"
#include "games/PictureGame.h"
#include "shell/framekit/LessonLabel.h"

namespace lb {

// The board is declared, and so created, before the game, which takes a reference to it. Both have
// the frame as parent.
TGameFrame1::TGameFrame1(StudyContext& context, QWidget* parent)
    : GameFrame(QStringLiteral("GameFrame1"), context, parent), m_board(new PictureBoardView(this)),
      m_game(new PictureGame(*topBar(), *m_board, isCurrentFrame(), this)) {
    setPlay(m_game, m_board);
}

void TGameFrame1::Start() {
    startGame();
    topBar()->lessonLabel()->armStartHint(); // the choose-lesson balloon, on the runs `HintCountdown` allows
}

} // namespace lb
