#pragma once

#include <QString>

namespace lb {

class ClipSpeaker;
class SessionCursor;
class StudyContext;

// What the pages of a lesson frame (word first memorisation, word review, sentence reading) share with their
// frame: the study context, the session table and its cursor, the lesson, the loading flag, the speaker,
// and the frame's own steps the pages ask for. LessonFrame implements it; a frame adds its own steps.
class LessonStudy {
public:
    virtual ~LessonStudy() = default;

    virtual StudyContext& studyContext() const = 0;
    // The frame's section of "Config.ini" ("WordSteno", "WordReview", "Sentence").
    virtual const QString& settingsSection() const = 0;
    virtual SessionCursor& cursor() = 0;
    // Rows loaded into the session table by the last load (after a resume: rows copied back).
    virtual int total() const = 0;
    virtual bool isLoading() const = 0;
    virtual QString lessonName() const = 0;
    // `Speak_Timer`: the current item's clip once.
    virtual ClipSpeaker& speaker() = 0;

    // Reloads the lesson (`Timer1`).
    virtual void reloadLesson() = 0;
    // Presses the frame's mode or page button 0.. ("浏览记忆" … "拼写记忆", "浏览句子", "输入练习").
    virtual void pressModeButton(int page) = 0;
    // The mode's caption on the right of the mode buttons (the frames that have one).
    virtual void setModeLabel(const QString& text) {}
    // The choose-lesson balloon after the delay.
    virtual void showChooseLessonHint(int afterMs) = 0;
    // The texts or the position the full-screen window mirrors changed.
    virtual void notifyDisplayChanged() = 0;

    // Removes the current row (learned, or answered right); the next row shows by the row change.
    virtual void removeCurrentItem() = 0;
    // Moves the current row to the end of the table with all its values (clips included) and shows the
    // first row, as one change.
    virtual void moveCurrentItemToEnd() = 0;
};

} // namespace lb
