#include "shell/framekit/SpeedSlider.h"

#include "study/Tempo.h"
#include "shell/framekit/FrameShell.h"

namespace lb {

SpeedSlider::SpeedSlider(const LoadingFlag& loading, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), m_loading(loading) {
    setObjectName(QStringLiteral("sTrackBar1"));
    setRange(30, 180); // as designed; the frame's start sets the real range
    setToolTip(QStringLiteral("语速"));
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(25);
    setPageStep(10);
    connect(this, &QSlider::valueChanged, this, &SpeedSlider::moved);
}

void SpeedSlider::startAtSharedTempo() {
    setRange(tempo::Minimum, tempo::Maximum);
    setValue(tempo::value());
}

void SpeedSlider::moved(int position) {
    if (m_loading) {
        return;
    }
    tempo::sliderMoved(position);
}

} // namespace lb
