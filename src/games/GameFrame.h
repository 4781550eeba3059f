#pragma once

#include "base/Clock.h"
#include "shell/StudyFrame.h"
#include "storage/SessionCursor.h"

#include <functional>

namespace lb {

class GamePlay;
class GameTopBar;

// What the two word games' frames share: the lesson of the word library they play (the shell's word menu
// chooses it and stores it in the game's section), the top bar above the board, the session table
// `WordTemp` with its cursor, and `Timer1`, which loads the lesson (after the start, a lesson chosen and a
// time-out) and hands it to the game's play.
class GameFrame : public StudyFrame {
    Q_OBJECT
public:
    static constexpr int LoadDelayMs = 1;

    // The frame contract.
    Lesson* currentLesson(Library library) override;
    QLabel* lessonLabel() override;
    Timer* loadTimer() override { return &m_timer1; }
    // Another lesson was chosen: nothing of the board before fires any more, and the gauge shows 0 until the
    // load step fills it again.
    void prepareForLessonChange() override;
    void closeFrame() override;

    GameTopBar* topBar() const { return m_bar; }

protected:
    GameFrame(const QString& componentName, StudyContext& context, QWidget* parent);

    // The frame's play, made by the derived frame's constructor with the board it shows below the top bar.
    void setPlay(GamePlay* play, QWidget* board);
    // Whether this frame is still the main window's current frame (a frame shown on its own always is): the
    // countdown stops by itself once another frame is current.
    std::function<bool()> isCurrentFrame() const;
    // The start step: the lesson stored in the game's section (or the games' default lesson) on the lesson
    // label, its book's word database connected, the game's start, then `Timer1`.
    void startGame();

private:
    // Timer1: the game's load step before the lesson is read, the lesson into `WordTemp`, the rest of it.
    void loadLesson();

    GameTopBar* m_bar;
    GamePlay* m_play = nullptr;
    Lesson m_lesson;
    SessionCursor m_cursor;
    Timer m_timer1;
    bool m_closed = false;
};

} // namespace lb
