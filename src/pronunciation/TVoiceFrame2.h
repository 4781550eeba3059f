#pragma once

#include "shell/StudyFrame.h"

namespace lb {

class KanaChartView;

// "日语字母" (module 2): the kana chart with the learner's recording, waveforms and pitch contours
// (KanaChartView). The shell passes on the recorder's progress and the end of each waveform analysis; a
// finished recording it hands to channel 2 and measures itself, so the frame has nothing to add to that
// (and the shell's close step stops the recorder).
class TVoiceFrame2 final : public StudyFrame {
    Q_OBJECT
public:
    TVoiceFrame2(StudyContext& context, QWidget* parent);

    void Start() override;
    void recolour() override;
    void recordingDuration(qint64 ms) override;
    void waveAnalysisStopped(int channel, bool success) override;

    KanaChartView* view() const { return m_view; }

private:
    KanaChartView* m_view;
};

} // namespace lb
