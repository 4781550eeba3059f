#pragma once

#include "audio/Pitch.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

namespace lb {

// Two pitch contours, the model's and the learner's, on one pair of axes: time from the left on a scale
// the owner sets (the waveforms' scale, so the views line up), pitch upwards on a logarithmic scale (equal
// steps are equal musical intervals, as the ear hears them) fitted to both contours. Voiced stretches are
// drawn as lines, unvoiced gaps left open.
class PitchContourView : public QWidget {
    Q_OBJECT
public:
    enum class Which { Model = 0, Learner = 1 };

    static inline const QString ModelCaption = QStringLiteral("示范");
    static inline const QString LearnerCaption = QStringLiteral("我的录音");

    explicit PitchContourView(QWidget* parent = nullptr);

    void setContour(Which which, const PitchContour& contour);
    void clear(Which which) { setContour(which, {}); }
    const PitchContour& contour(Which which) const { return m_contours[int(which)]; }
    // The length of time the width stands for; 0: the longer contour's.
    void setTimeScaleMs(qint64 ms);
    qint64 timeScaleMs() const;
    void setColours(const QColor& background, const QColor& model, const QColor& learner);

    // The pitch range the height stands for (a little wider than both contours; 80..400 Hz when empty).
    double lowHz() const { return m_lowHz; }
    double highHz() const { return m_highHz; }
    // Where a value is drawn.
    QPointF pointFor(qint64 ms, double hz) const;
    // The area the contours are drawn in (inside the axis labels).
    QRectF plotArea() const;

    QSize sizeHint() const override { return {220, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitRange();

    PitchContour m_contours[2];
    qint64 m_timeScaleMs = 0;
    double m_lowHz = 80.0;
    double m_highHz = 400.0;
    QColor m_background{Qt::white};
    QColor m_colours[2] = {QColor(0x1F, 0x6F, 0xC5), QColor(0xE0, 0x5A, 0x1C)};
};

} // namespace lb
