#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace lb {

class Timer;
class SessionCursor;

// The contract between the shell and a study frame. A frame is a widget whose objectName is its component
// name ("WordFrame01", "TextFrame01", ...); the shell creates it in the work area, shows it, calls Start()
// once, and closes it with closeFrame() before freeing it. Frames are never cached.
class StudyFrame : public QWidget {
    Q_OBJECT
public:
    enum class Library { Word, Sentence };
    struct Lesson {
        QString book;
        QString unit;
        QString lesson;
    };

    StudyFrame(const QString& componentName, QWidget* parent);

    QString componentName() const { return objectName(); }

    // Called once by the shell after the frame is visible.
    virtual void Start() = 0;

    // The work the frame does for itself when it is closed: writing its progress, closing its tables,
    // stopping what it plays. The shell then releases the databases and frees the frame.
    virtual void closeFrame() {}

    // Frames that use a lesson menu: the book, unit and lesson they show for that library (nullptr when
    // the frame does not use that library), the label that shows the lesson and opens the menu, and the
    // load timer that the shell starts after a lesson was chosen.
    virtual Lesson* currentLesson(Library) { return nullptr; }
    virtual QLabel* lessonLabel() { return nullptr; }
    virtual Timer* loadTimer() { return nullptr; }
    // Asked by the lesson menus before the new lesson is loaded: stop the play loop, the clip, reset a gauge.
    virtual void prepareForLessonChange() {}

    // Frames that can run in full screen: the texts and position to mirror.
    virtual bool hasFullScreen() const { return false; }
    virtual QString fullScreenWord() const { return {}; }
    virtual QString fullScreenMeaning() const { return {}; }
    virtual int recordNumber() const { return 0; }
    virtual int recordCount() const { return 0; }
    virtual void goToFirstRecord() {}
    // Plays the current item's Japanese clip once, muted and at the tempo the frame's controls say.
    virtual void playCurrentClipOnce() {}

    // The skin's colour changed: recolour what the skin does not paint (a spectrum or waveform view, a side
    // panel) from Skin's colours.
    virtual void recolour() {}

    // The word frames: the session row whose word "保存单词到" saves (nullptr for other frames).
    virtual SessionCursor* wordCursor() { return nullptr; }

    // Audio events the shell passes on. playbackFinished(): a study clip (player channel 3) ended while
    // `AutoPlaying` is set and this frame's module is the active one; the frame arms the next step of its
    // play loop (and checks its own page or skip flag). The recorder's and the waveform events go to the
    // current frame.
    virtual void playbackFinished() {}
    virtual void recordingDuration(qint64 ms) {}
    virtual void recordingFinalized(int result) {}
    virtual void waveAnalysisStopped(int channel, bool success) {}

Q_SIGNALS:
    // A frame emits this whenever the texts or the position the full-screen window mirrors change.
    void displayChanged();
};

} // namespace lb
