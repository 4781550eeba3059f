#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace lb {

class Timer;
class SessionCursor;
class StudyContext;

// The contract between the shell and a study frame. A frame is a widget whose objectName is its component
// name ("WordFrame01", "TextFrame01", ...); the shell creates it in the work area with the study context
// (everything a frame uses of the program), shows it, calls Start() once, and closes it with closeFrame()
// before freeing it. Frames are never cached. What the shell does differently per module (settings
// section, key prefix, full screen, geometry, close steps, the events it passes on) is the module's row in
// Modules.cpp; what a frame does for itself it does behind the calls below, which the shell makes alike for
// every frame.
class StudyFrame : public QWidget {
    Q_OBJECT
public:
    enum class Library { Word, Sentence };
    struct Lesson {
        QString book;
        QString unit;
        QString lesson;
    };

    StudyFrame(const QString& componentName, StudyContext& context, QWidget* parent);

    QString componentName() const { return objectName(); }
    StudyContext& context() const { return m_context; }

    // Called once by the shell after the frame is visible.
    virtual void Start() = 0;

    // The work the frame does for itself when it is closed: writing its progress, closing its tables,
    // stopping what it plays. The shell then takes its close steps, releases the databases and frees it.
    virtual void closeFrame() {}

    // Frames that use a lesson menu: the book, unit and lesson they show for that library (nullptr when
    // the frame does not use that library), the label that shows the lesson and opens the menu, and the
    // load timer that the shell starts after a lesson was chosen.
    virtual Lesson* currentLesson(Library) { return nullptr; }
    virtual QLabel* lessonLabel() { return nullptr; }
    virtual Timer* loadTimer() { return nullptr; }
    // Another lesson was chosen in a lesson menu (its keys are stored and the play loop is stopped): what
    // the frame does before the new lesson loads (cancel a clip about to be spoken, halt a pass, ...).
    virtual void prepareForLessonChange() {}

    // The automatic play loop ("播 放" / "停 止" of a browse page): whether it runs, and starting and
    // stopping it as its own buttons do. The shell stops it before another lesson loads and before the mini
    // word window takes the study channel over; the full-screen window starts and stops it.
    virtual bool playLoopRunning() const { return false; }
    virtual void startPlayLoop() {}
    virtual void stopPlayLoop() {}

    // A key the main window sees before its controls (Return, Space, the arrows; F12 is the shell's own):
    // true when the frame used it.
    virtual bool globalKey(int key) { return false; }

    // Frames that run in full screen (their module's row says so): the texts and the position to mirror,
    // and the steps the full-screen window's buttons take, as the frame's own buttons take them.
    virtual QString fullScreenWord() const { return {}; }
    virtual QString fullScreenMeaning() const { return {}; }
    virtual int recordNumber() const { return 0; }
    virtual int recordCount() const { return 0; }
    virtual void goToFirstRecord() {}
    virtual void previousItem() {}
    virtual void nextItem() {}
    // Plays the current item's Japanese clip once, muted and at the tempo the frame's controls say.
    virtual void playCurrentClipOnce() {}

    // The skin's colour changed: recolour what the skin does not paint (a spectrum or waveform view, a side
    // panel) from Skin's colours.
    virtual void recolour() {}

    // The word frames: the session row whose word "保存单词到" saves (nullptr for other frames).
    virtual SessionCursor* wordCursor() { return nullptr; }

    // Audio events the shell passes on to the frames whose module row asks for them (frameevent::).
    // playbackFinished(): a study clip (player channel 3) ended while `AutoPlaying` is set and this frame's
    // module is the active one; the frame arms the next step of its play loop. recordingFinalized(): the
    // recording was handed to channel 2 and its waveform measured first.
    virtual void playbackFinished() {}
    virtual void recordingDuration(qint64 ms) {}
    virtual void recordingFinalized(int result) {}
    virtual void waveAnalysisStopped(int channel, bool success) {}

Q_SIGNALS:
    // A frame emits this whenever the texts or the position the full-screen window mirrors change.
    void displayChanged();

private:
    StudyContext& m_context;
};

} // namespace lb
