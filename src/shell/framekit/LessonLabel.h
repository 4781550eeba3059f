#pragma once

#include "base/Clock.h"
#include "shell/StudyFrame.h"
#include "ui/BalloonHint.h"

#include <QLabel>

namespace lb {

// SelLessonLabel: shows the lesson's name; a click hides the balloon hint and opens the shell's lesson
// menu of the frame's library at the mouse position. It also owns the frame's choose-lesson balloon
// (`Timer_Hint`): "点击这里，选择学习课程！", pointing at a third of the way along the label.
class LessonLabel : public QLabel {
    Q_OBJECT
public:
    static inline const QString HintTitle = QStringLiteral("提示：");
    static inline const QString HintText = QStringLiteral("点击这里，选择学习课程！");
    static constexpr int StartHintDelayMs = 2000;

    explicit LessonLabel(StudyFrame::Library library, QWidget* parent = nullptr);

    StudyFrame::Library library() const { return m_library; }
    // The frames that show a lesson of either library (the voice repeater, the MP3 maker) open the menu of
    // the one on show.
    void setLibrary(StudyFrame::Library library) { m_library = library; }
    void setHintDirection(BalloonHint::Direction direction) { m_direction = direction; }

    // At the end of a frame's start: the balloon 2000 ms later, but only on the runs the shell's
    // `HintCountdown` allows.
    void armStartHint();
    // The balloon after the given delay, whatever `HintCountdown` says (the learner asked for a new lesson).
    void showHintAfter(int ms);
    // Timer_Hint fired: the balloon, unless the full-screen window shows.
    void showHintNow();
    Timer& hintTimer() { return m_hintTimer; }
    // Where the balloon's tail points, in global coordinates, and from which side: the balloon goes
    // below the label instead when the screen has no room above it.
    BalloonHint::Direction hintDirection() const;
    QPoint hintAnchor() const;

    // The click, as the mouse gives it.
    void click(QPoint globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StudyFrame::Library m_library;
    BalloonHint::Direction m_direction = BalloonHint::Direction::DownRight;
    Timer m_hintTimer;
};

} // namespace lb
