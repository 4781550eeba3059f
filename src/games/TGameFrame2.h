#pragma once

#include "games/GameFrame.h"

namespace lb {

class MatchBoardView;
class MatchGame;

// The word matching game ("单词连线", component name "GameFrame2"): the words of a lesson of the word library
// page by page, up to seven on the left and their meanings in another order on the right; a word clicked
// with its meaning, in either order, is joined to it by a line, and a complete page gives the next one,
// against a countdown per page.
class TGameFrame2 final : public GameFrame {
    Q_OBJECT
public:
    TGameFrame2(StudyContext& context, QWidget* parent);

    // Without a balloon hint: this game shows none.
    void Start() override;

    MatchGame& game() const { return *m_game; }
    MatchBoardView& board() const { return *m_board; }

private:
    MatchBoardView* m_board;
    MatchGame* m_game;
};

} // namespace lb
