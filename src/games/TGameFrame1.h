#pragma once

#include "games/GameFrame.h"

namespace lb {

class PictureBoardView;
class PictureGame;

// The picture word game ("单词拆图", component name "GameFrame1"): 15 words of a lesson of the word library
// dealt onto a board of 30 tiles over a picture, each word once in Japanese and once as its meaning; a pair
// clicked in either order leaves the board and uncovers more of the picture, against a countdown per board.
class TGameFrame1 final : public GameFrame {
    Q_OBJECT
public:
    TGameFrame1(StudyContext& context, QWidget* parent);

    void Start() override;

    PictureGame& game() const { return *m_game; }
    PictureBoardView& board() const { return *m_board; }

private:
    PictureBoardView* m_board;
    PictureGame* m_game;
};

} // namespace lb
