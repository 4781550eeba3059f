/*
 * Keeps the waveform, time scale and colours and renders them into an image that painting just
 * copies. A change of data, scale, colours or size goes through redraw, so the cached image fits
 * the rectangle that pictureRect works out again when painting.
 */
#include "pronunciation/WavePanel.h"

#include "audio/widgets/WaveformPicture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lb {

WavePanel::WavePanel(QWidget* parent) : QWidget(parent) {
    setMinimumSize(100, 50);
}

void WavePanel::setWaveform(const WaveformData& data) {
    m_data = data;
    redraw();
}

void WavePanel::clear() {
    m_data = {};
    redraw();
}

void WavePanel::setTimeScaleMs(qint64 ms) {
    if (m_timeScaleMs == ms) {
        return;
    }
    m_timeScaleMs = ms;
    redraw();
}

void WavePanel::setColours(const QColor& background, const QColor& wave) {
    m_background = background;
    m_wave = wave;
    redraw();
}

QRect WavePanel::pictureRect() const {
    if (m_data.isEmpty() || width() <= 0 || height() <= 0) {
        return {};
    }
    // The scale is never shorter than the clip, so the picture cannot outgrow the panel. Panel 400
    // wide, clip 1000 ms, scale 2000 ms: picture 200 wide, left edge at 100.
    const qint64 scale = m_timeScaleMs > 0 ? std::max(m_timeScaleMs, m_data.durationMs) : m_data.durationMs;
    int pictureWidth = width();
    if (scale > 0) {
        pictureWidth =
            static_cast<int>(std::lround(double(width()) * double(m_data.durationMs) / double(scale)));
    }
    // A very short clip can round to width 0; one pixel keeps the rectangle from being empty.
    pictureWidth = std::clamp(pictureWidth, 1, width());
    const int left = static_cast<int>(std::lround((width() - pictureWidth) / 2.0));
    return {left, 0, pictureWidth, height()};
}

void WavePanel::redraw() {
    const QRect area = pictureRect();
    m_picture = area.isEmpty() ? QImage() : renderWaveform(m_data, area.size(), m_background, m_wave);
    update();
}

void WavePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    redraw();
}

void WavePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    if (!m_picture.isNull()) {
        p.drawImage(pictureRect().topLeft(), m_picture);
    }
    p.setPen(m_wave.lighter(170));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace lb
