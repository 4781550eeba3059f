#include "audio/widgets/PitchContourView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lb {

namespace {

constexpr double kEmptyLowHz = 80.0;
constexpr double kEmptyHighHz = 400.0;
constexpr int kLeftMargin = 34;   // the pitch labels
constexpr int kBottomMargin = 16; // the legend
constexpr int kTopMargin = 4;
constexpr int kRightMargin = 4;

} // namespace

PitchContourView::PitchContourView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PitchContourView"));
    setMinimumSize(120, 80);
}

void PitchContourView::setContour(Which which, const PitchContour& contour) {
    m_contours[int(which)] = contour;
    fitRange();
    update();
}

void PitchContourView::setTimeScaleMs(qint64 ms) {
    m_timeScaleMs = std::max<qint64>(0, ms);
    update();
}

qint64 PitchContourView::timeScaleMs() const {
    if (m_timeScaleMs > 0) {
        return m_timeScaleMs;
    }
    return std::max(m_contours[0].durationMs, m_contours[1].durationMs);
}

void PitchContourView::setColours(const QColor& background, const QColor& model, const QColor& learner) {
    m_background = background;
    m_colours[0] = model;
    m_colours[1] = learner;
    update();
}

void PitchContourView::fitRange() {
    float low = 0.0f;
    float high = 0.0f;
    for (const PitchContour& c : m_contours) {
        if (c.voicedCount() == 0) {
            continue;
        }
        low = low == 0.0f ? c.lowestHz() : std::min(low, c.lowestHz());
        high = std::max(high, c.highestHz());
    }
    if (high <= 0.0f) {
        m_lowHz = kEmptyLowHz;
        m_highHz = kEmptyHighHz;
        return;
    }
    // A little room above and below, and at least half an octave of height, so a level voice stays a
    // level line rather than filling the view with its tremor.
    double lo = low / 1.12;
    double hi = high * 1.12;
    if (hi / lo < std::sqrt(2.0)) {
        const double middle = std::sqrt(lo * hi);
        lo = middle / std::pow(2.0, 0.25);
        hi = middle * std::pow(2.0, 0.25);
    }
    m_lowHz = lo;
    m_highHz = hi;
}

QRectF PitchContourView::plotArea() const {
    return QRectF(kLeftMargin, kTopMargin, std::max(1, width() - kLeftMargin - kRightMargin),
                  std::max(1, height() - kTopMargin - kBottomMargin));
}

QPointF PitchContourView::pointFor(qint64 ms, double hz) const {
    const QRectF area = plotArea();
    const qint64 scale = std::max<qint64>(1, timeScaleMs());
    const double x = area.left() + area.width() * double(ms) / double(scale);
    const double share = std::log(std::max(hz, 1.0) / m_lowHz) / std::log(m_highHz / m_lowHz);
    const double y = area.bottom() - area.height() * share;
    return {x, y};
}

void PitchContourView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = plotArea();
    const QColor ink = m_background.lightness() > 128 ? QColor(0x55, 0x55, 0x55) : QColor(0xDD, 0xDD, 0xDD);

    // Pitch lines at round values inside the range.
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.75));
    p.setFont(small);
    for (double hz : {50.0, 75.0, 100.0, 150.0, 200.0, 300.0, 400.0, 600.0, 800.0}) {
        if (hz < m_lowHz || hz > m_highHz) {
            continue;
        }
        const double y = pointFor(0, hz).y();
        p.setPen(QPen(ink.lighter(160), 1, Qt::DotLine));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(ink);
        p.drawText(QRectF(0, y - 8, kLeftMargin - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1Hz").arg(hz));
    }
    p.setPen(ink);
    p.drawRect(area);

    for (int which = 0; which < 2; ++which) {
        const PitchContour& c = m_contours[which];
        QPainterPath path;
        bool drawing = false;
        for (int i = 0; i < c.hz.size(); ++i) {
            if (c.hz[i] <= 0.0f) {
                drawing = false;
                continue;
            }
            const QPointF point = pointFor(qint64(i) * c.hopMs, c.hz[i]);
            drawing ? path.lineTo(point) : path.moveTo(point);
            drawing = true;
        }
        p.setPen(QPen(m_colours[which], 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

    // The legend under the plot.
    const double legendY = height() - kBottomMargin / 2.0;
    double x = area.left();
    for (int which = 0; which < 2; ++which) {
        p.setPen(QPen(m_colours[which], 3));
        p.drawLine(QPointF(x, legendY), QPointF(x + 14, legendY));
        p.setPen(ink);
        const QString caption = which == 0 ? ModelCaption : LearnerCaption;
        p.drawText(QRectF(x + 18, legendY - 8, 80, 16), Qt::AlignLeft | Qt::AlignVCenter, caption);
        x += 18 + p.fontMetrics().horizontalAdvance(caption) + 16;
    }
}

} // namespace lb
