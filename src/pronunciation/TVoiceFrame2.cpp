#include "pronunciation/TVoiceFrame2.h"

#include "pronunciation/KanaChartView.h"

#include <QVBoxLayout>

namespace lb {

TVoiceFrame2::TVoiceFrame2(StudyContext& context, QWidget* parent)
    : StudyFrame(QStringLiteral("VoiceFrame2"), context, parent), m_view(new KanaChartView(context, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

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
