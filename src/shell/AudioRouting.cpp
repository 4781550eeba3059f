#include "shell/AudioRouting.h"

#include "audio/Player.h"
#include "audio/Recorder.h"
#include "shell/Modules.h"
#include "shell/Shell.h"

namespace lb {

AudioRouting::AudioRouting(Shell& shell, QObject* parent) : QObject(parent), m_shell(shell) {
    connect(&player(), &Player::playbackFinished, this, &AudioRouting::playbackFinished);
    connect(&player(), &Player::waveAnalysisStopped, this, &AudioRouting::waveAnalysisStopped);
    connect(&recorder(), &Recorder::recordingDuration, this, &AudioRouting::recordingDuration);
    connect(&recorder(), &Recorder::recordingFinalizationDone, this, &AudioRouting::recordingFinalized);
}

StudyFrame* AudioRouting::frameWanting(unsigned event) const {
    const ModuleInfo* module = moduleByFrameName(m_shell.currentFrameName());
    return module != nullptr && (module->events & event) != 0 ? m_shell.CurrentFrame.data() : nullptr;
}

void AudioRouting::playbackFinished(int channel) {
    // Only the study clips drive the loops: an effect or a recording ending on another channel must not
    // move a loop on.
    if (channel != channel::Study || !m_shell.AutoPlaying) {
        return;
    }
    const ModuleInfo* active = moduleByCode(m_shell.ActiveModule);
    if (active == nullptr || (active->events & frameevent::StudyClipFinished) == 0) {
        return;
    }
    if (active->action == ModuleAction::Window) {
        if (moduleWindowPlaybackFinished) {
            moduleWindowPlaybackFinished();
        }
    } else if (m_shell.CurrentFrame) {
        m_shell.CurrentFrame->playbackFinished();
    }
}

void AudioRouting::recordingDuration(qint64 ms) {
    if (StudyFrame* frame = frameWanting(frameevent::RecordingDuration)) {
        frame->recordingDuration(ms);
    }
}

void AudioRouting::recordingFinalized(int result) {
    StudyFrame* frame = frameWanting(frameevent::RecordingFinalized);
    if (result != 0 || frame == nullptr) {
        return;
    }
    player().takeRecording(channel::Effects, recorder());
    player().analyseWaveform(channel::Effects);
    frame->recordingFinalized(result);
}

void AudioRouting::waveAnalysisStopped(int channel, bool success) {
    if (StudyFrame* frame = frameWanting(frameevent::WaveAnalysis)) {
        frame->waveAnalysisStopped(channel, success);
    }
}

} // namespace lb
