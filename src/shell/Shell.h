#pragma once

#include "shell/StudyFrame.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

namespace lb {

// The shared state of the shell and the few operations study frames ask of it. One instance for the run,
// owned by the main window; frames and tests reach it through Shell::instance().
class Shell : public QObject {
    Q_OBJECT
public:
    Shell();
    ~Shell() override;
    static Shell& instance();
    static bool exists();

    // State (names as the program has always called them).
    QPointer<StudyFrame> CurrentFrame;
    QPointer<StudyFrame> ClosingFrame;
    int ActiveGroup = 0;
    int ActiveModule = 0;
    bool AutoPlaying = false;
    // `Tempo`, the shared tempo, has one owner below the shell: study/Tempo.h (tempo::value()).
    qint16 HintCountdown = 0;
    bool MenusReady = true;

    struct Selection {
        int BookIdx = 0, UnitIdx = 0, LessonIdx = 0;
        QString BookName, UnitName, LessonName;
    } selection;

    QString currentFrameName() const { return CurrentFrame ? CurrentFrame->componentName() : QString(); }

    // Operations a frame asks for; the main window carries them out.
    void openLessonMenu(StudyFrame::Library library, QPoint globalPos) { Q_EMIT lessonMenuRequested(library, globalPos); }
    void openUserWordMenu(QPoint globalPos) { Q_EMIT userWordMenuRequested(globalPos); }
    void showFullScreen() { Q_EMIT fullScreenRequested(); }
    // Asks the shell to rebuild a lesson menu (after a frame's own lesson choice changed).
    void rebuildMenu(StudyFrame::Library library) { Q_EMIT menuRebuildRequested(library); }

Q_SIGNALS:
    void lessonMenuRequested(lb::StudyFrame::Library library, QPoint globalPos);
    void userWordMenuRequested(QPoint globalPos);
    void fullScreenRequested();
    void menuRebuildRequested(lb::StudyFrame::Library library);
};

} // namespace lb
