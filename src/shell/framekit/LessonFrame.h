#pragma once

#include "base/Clock.h"
#include "shell/StudyFrame.h"
#include "shell/framekit/LoadingFlag.h"
#include "storage/SessionCursor.h"

class QHBoxLayout;
class QStackedWidget;

namespace lb {

class ClipSpeaker;
class LoopSettingsPanel;

// What the study frames that hold one lesson in a session table have in common: the lesson chosen, the
// cursor over the session table, `Timer1` that loads it, the loading flag, the loop settings panel with the
// lesson label, the speak timer, and the frame contract calls that only pass these on.
class LessonFrame : public StudyFrame {
    Q_OBJECT
public:
    ~LessonFrame() override;

    // The frame contract.
    Lesson* currentLesson(Library library) override;
    QLabel* lessonLabel() override;
    Timer* loadTimer() override { return &m_timer1; }

    // The page of sPageControl1 that shows.
    int currentPage() const;
    int totalLoaded() const { return m_total; }
    bool loading() const { return m_loading.isSet(); }

protected:
    // The frame studies a lesson of `library`; `Timer1` waits loadDelayMs when started without an interval
    // and then calls loadLesson().
    LessonFrame(const QString& componentName, Library library, int loadDelayMs, QWidget* parent);

    // Makes m_settings, the loop settings panel of `section` (a new lesson order reloads the lesson at once),
    // and below it m_pages, sPageControl1.
    void makeSettingsAndPages(const QString& section);
    // The frame: the row of buttons `top`, the settings panel, the pages.
    void layOut(QHBoxLayout* top);
    // Makes m_speaker for the current row: its Japanese clip "Sound_Lb" and its Chinese clip "Sound_Chi",
    // muted and at the tempo the settings panel says.
    void makeSpeaker();
    // The balloon hint of the lesson label after afterMs.
    void showLessonHintAfter(int afterMs);
    // The current row goes to the end of the table and the first row becomes the current one; the row
    // changes this makes run while m_reordering is set.
    void moveCurrentRowToEnd();

    // Timer1: loads the lesson.
    virtual void loadLesson() = 0;

    LoadingFlag m_loading;
    Lesson m_lesson;
    SessionCursor m_cursor;
    LoopSettingsPanel* m_settings = nullptr;
    QStackedWidget* m_pages = nullptr;
    ClipSpeaker* m_speaker = nullptr;
    Timer m_timer1;
    int m_total = 0;
    bool m_reordering = false;
    bool m_closed = false;

private:
    Library m_library;
};

} // namespace lb
