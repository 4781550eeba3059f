#pragma once

#include <QObject>

#include <functional>

namespace lb {

class Shell;
class StudyFrame;

// Passes the player's and the recorder's events to the module they belong to, as the module's row asks
// (ModuleInfo::events): the end of a study clip (player channel 3) to the play loop of the active module
// while `AutoPlaying` is set, the recorder's duration and finalisation and the waveform analysis to the
// current frame.
class AudioRouting : public QObject {
    Q_OBJECT
public:
    explicit AudioRouting(Shell& shell, QObject* parent = nullptr);

    void playbackFinished(int channel);
    void recordingDuration(qint64 ms);
    void recordingFinalized(int result);
    void waveAnalysisStopped(int channel, bool success);

    // The loop of a module that is a window of its own rather than a frame (the mini word window).
    std::function<void()> moduleWindowPlaybackFinished;

private:
    // The current frame when its module's row asks for the event.
    StudyFrame* frameWanting(unsigned event) const;

    Shell& m_shell;
};

} // namespace lb
