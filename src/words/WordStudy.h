#pragma once

#include <QString>
#include <QWidget>

namespace lb {

class ClipSpeaker;
class SessionCursor;

// What the pages of a word frame (first memorisation, review) share with the frame: the session table and
// its cursor, the lesson, the loading flag, the speaker, and the frame's own steps the pages ask for.
class WordStudy {
public:
    virtual ~WordStudy() = default;

    virtual SessionCursor& cursor() = 0;
    // Rows loaded into `WordTemp` by the last load (after a resume: rows copied back).
    virtual int total() const = 0;
    virtual bool isLoading() const = 0;
    virtual QString lessonName() const = 0;
    virtual ClipSpeaker& speaker() = 0;
    virtual void setModeLabel(const QString& text) = 0;

    // Reloads the lesson (`Timer1`).
    virtual void reloadLesson() = 0;
    // Presses mode button 0..3 ("浏览记忆" … "拼写记忆").
    virtual void pressModeButton(int page) = 0;
    // The choose-lesson balloon after the delay.
    virtual void showChooseLessonHint(int afterMs) = 0;
    // The texts or the position the full-screen window mirrors changed.
    virtual void notifyDisplayChanged() = 0;

    // Removes the current row (the word is learned); the next row shows by the row change.
    virtual void removeCurrentWord() = 0;
    // Moves the current row to the end of the table with all its values (clips included) and shows the
    // first row, as one change.
    virtual void moveCurrentWordToEnd() = 0;
};

// A page of sPageControl1.
class WordPage : public QWidget {
    Q_OBJECT
public:
    WordPage(WordStudy& study, QWidget* parent) : QWidget(parent), m_study(study) {}

    // A mode button was pressed: clear what the page displays and stop what runs on it.
    virtual void clearDisplay() = 0;
    // The page became the shown one (step 4 of a mode button, while the lesson is still to be loaded).
    virtual void enter() {}
    // The lesson was loaded (resumed: restored from the saved session) and the page shows it.
    virtual void showLoaded(bool resumed) = 0;
    // The current row became another row (not while loading).
    virtual void rowChanged() = 0;
    // The current row's values changed (a mark was set).
    virtual void valuesChanged() {}

protected:
    WordStudy& m_study;
};

} // namespace lb
