/*
 * Fills the frame with the kana chart and forwards the start, the recolouring, the recorder's
 * progress and the end of a waveform analysis to it unchanged. The view is the frame's one piece
 * of state.
 */
#include "pronunciation/TVoiceFrame2.h"

#include "pronunciation/FrameBody.h"
#include "pronunciation/KanaChartView.h"

namespace lb {

TVoiceFrame2::TVoiceFrame2(StudyContext& context, QWidget* parent)
    : StudyFrame(QStringLiteral("VoiceFrame2"), context, parent),
      m_view(fillFrameWith(this, new KanaChartView(context, this))) {}

void TVoiceFrame2::Start() {
    m_view->start();
}

void TVoiceFrame2::recolour() {
    m_view->recolour();
}

void TVoiceFrame2::recordingDuration(qint64 ms) {
    m_view->recordingDuration(ms);
}

void TVoiceFrame2::waveAnalysisStopped(int channel, bool success) {
    m_view->waveAnalysisStopped(channel, success);
}

} // namespace lb
