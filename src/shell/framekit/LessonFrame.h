#pragma once

#include "base/Clock.h"
#include "shell/StudyFrame.h"
#include "shell/framekit/LessonLoad.h"
#include "shell/framekit/LessonStudy.h"
#include "shell/framekit/LoadingFlag.h"
#include "storage/SessionCursor.h"
#include "study/StudySettings.h"

class QHBoxLayout;
class QStackedWidget;

namespace lb {

class BrowseLoop;
class ClipSpeaker;
class LoopSettingsPanel;

// What the study frames that hold one lesson in a session table have in common: the lesson chosen, the
// cursor over the session table, `Timer1` that loads it, the loading flag, the loop settings panel with the
// lesson label, the speak timer, the frame contract calls that only pass these on, and the pages' view of
// the frame (LessonStudy).
class LessonFrame : public StudyFrame, protected LessonStudy {
    Q_OBJECT
public:
    ~LessonFrame() override;

    // The frame contract.
    Lesson* currentLesson(Library library) override;
    QLabel* lessonLabel() override;
    Timer* loadTimer() override { return &m_timer1; }
    // The play loop and the full-screen steps go to the browse page's loop (nothing without one).
    bool playLoopRunning() const override;
    void startPlayLoop() override;
    void stopPlayLoop() override;
    void previousItem() override;
    void nextItem() override;
    int recordNumber() const override { return m_cursor.recordNumber(); }
    int recordCount() const override { return m_cursor.recordCount(); }
    void goToFirstRecord() override;
    void playCurrentClipOnce() override;

    // The page of sPageControl1 that shows.
    int currentPage() const;
    int totalLoaded() const { return m_total; }
    bool loading() const { return m_loading.isSet(); }

protected:
    // The frame studies a lesson of `library`; `Timer1` waits loadDelayMs when started without an interval
    // and then calls loadLesson().
    LessonFrame(const QString& componentName, StudyContext& context, Library library, int loadDelayMs,
                QWidget* parent);

    // The play loop of the frame's browse page, nullptr for a frame without one.
    virtual BrowseLoop* browseLoop() const { return nullptr; }

    // Makes m_settings, the loop settings panel of `section` (a new lesson order reloads the lesson at once),
    // and below it m_pages, sPageControl1.
    void makeSettingsAndPages(const QString& section);
    // The frame: the row of buttons `top`, the settings panel, the pages.
    void layOut(QHBoxLayout* top);
    // Makes m_speaker for the current row: its Japanese clip "Sound_Lb" and its Chinese clip "Sound_Chi",
    // muted and at the tempo the settings panel says.
    void makeSpeaker();
    // m_lesson := the lesson stored in the frame's section (the six lesson keys), or the frame's default.
    void readStoredLesson(const StoredLesson& defaults);
    // The balloon hint of the lesson label after afterMs.
    void showLessonHintAfter(int afterMs);
    // The current row goes to the end of the table and the first row becomes the current one; the row
    // changes this makes run while m_reordering is set.
    void moveCurrentRowToEnd();

    // Timer1: loads the lesson.
    virtual void loadLesson() = 0;

    // Loads m_lesson into `table` without holding the user-interface thread (lessonload::Loader): until
    // `then` runs with the table in, the frame is loading (m_loading set, the busy cursor shown) and its
    // cursor still shows the lesson before. A second load started meanwhile wins; the first one's `then`
    // never runs. When the lesson cannot be read the frame goes back to the lesson it had (its name, the
    // label), and `then` gets the problem to tell.
    void loadIntoSession(SessionTable table, bool randomOrder, std::function<void(const lessonload::Loaded&)> then);
    // Drops a load that runs (the frame closes).
    void cancelLoad();
    lessonload::Loader& lessonLoader() { return *m_loader; }

    // LessonStudy
    StudyContext& studyContext() const override { return context(); }
    const QString& settingsSection() const override;
    SessionCursor& cursor() override { return m_cursor; }
    int total() const override { return m_total; }
    bool isLoading() const override { return m_loading.isSet(); }
    QString lessonName() const override { return m_lesson.lesson; }
    ClipSpeaker& speaker() override { return *m_speaker; }
    void reloadLesson() override { m_timer1.start(); }
    void showChooseLessonHint(int afterMs) override { showLessonHintAfter(afterMs); }
    void notifyDisplayChanged() override { Q_EMIT displayChanged(); }
    void removeCurrentItem() override { m_cursor.remove(); }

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
    Lesson m_loadedLesson; // the lesson the session table holds
    std::unique_ptr<lessonload::Loader> m_loader; // after m_cursor: goes first
};

} // namespace lb
