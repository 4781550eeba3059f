#include "ui/BalloonHint.h"

#include "ui/Fonts.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace lb {

namespace {
constexpr int TailHeight = 12;
constexpr int TailOffset = 18; // from the balloon's side to the tail's tip
constexpr int Padding = 10;
constexpr int MaxTextWidth = 320;
} // namespace

BalloonHint::BalloonHint(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_hideTimer(this) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(Fonts::chinese(10));
    connect(&m_hideTimer, &Timer::timeout, this, &BalloonHint::hideHint);
}

BalloonHint& BalloonHint::shared() {
    // Made once and never freed: a widget must not outlive the application object's destructor, and a
    // static one would be destroyed after it.
    static BalloonHint* hint = new BalloonHint();
    return *hint;
}

void BalloonHint::showHint(const QString& title, const QString& text, QPoint anchorGlobal,
                           Direction direction, int showMs) {
    m_title = title;
    m_text = text;
    m_anchor = anchorGlobal;
    m_direction = direction;

    QFont bold = font();
    bold.setBold(true);
    const QRect titleBox =
        QFontMetrics(bold).boundingRect(QRect(0, 0, MaxTextWidth, 1000), Qt::TextWordWrap, title);
    const QRect textBox = fontMetrics().boundingRect(QRect(0, 0, MaxTextWidth, 1000), Qt::TextWordWrap, text);
    // A few pixels of slack: the painted width is rounded differently from the measured one, and a line
    // measured to the pixel would wrap its last character.
    const int width = std::max({titleBox.width(), textBox.width(), 2 * TailOffset + 20}) + 2 * Padding + 6;
    const int height = titleBox.height() + textBox.height() + 3 * Padding + TailHeight;
    resize(width, height);

    bool tailUp = direction == Direction::UpLeft || direction == Direction::UpRight;
    bool tailRight = direction == Direction::UpRight || direction == Direction::DownRight;
    const auto leftEdge = [&] {
        return tailRight ? anchorGlobal.x() - (width - TailOffset) : anchorGlobal.x() - TailOffset;
    };
    const auto topEdge = [&] { return tailUp ? anchorGlobal.y() : anchorGlobal.y() - height; };
    // The balloon turns to the other side of its anchor rather than leave the screen (an anchor near the
    // screen's edge, such as the lesson label of a frame on the left).
    const QScreen* screen = QGuiApplication::screenAt(anchorGlobal);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        if (tailRight && leftEdge() < area.left()) {
            tailRight = false;
        } else if (!tailRight && leftEdge() + width - 1 > area.right()) {
            tailRight = true;
        }
        if (tailUp && topEdge() + height - 1 > area.bottom()) {
            tailUp = false;
        } else if (!tailUp && topEdge() < area.top()) {
            tailUp = true;
        }
        m_direction = tailUp ? (tailRight ? Direction::UpRight : Direction::UpLeft)
                             : (tailRight ? Direction::DownRight : Direction::DownLeft);
    }
    QPoint topLeft(leftEdge(), topEdge());
    if (screen != nullptr) {
        // An anchor closer to the edge than the tail's offset: the tail then points a little beside it.
        const QRect area = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - width)));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height)));
    }
    move(topLeft);
    setMask(shape().toFillPolygon().toPolygon()); // the corners and the tail's sides stay see-through
    show();
    raise();
    update();
    m_hideTimer.start(showMs);
}

void BalloonHint::hideHint() {
    m_hideTimer.stop();
    hide();
}

QPainterPath BalloonHint::shape() const {
    const QRect body = bodyRect();
    const bool tailUp = m_direction == Direction::UpLeft || m_direction == Direction::UpRight;
    const bool tailRight = m_direction == Direction::UpRight || m_direction == Direction::DownRight;
    const int tipX = tailRight ? width() - TailOffset : TailOffset;
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QPolygonF tail;
    if (tailUp) {
        tail << QPointF(tipX, 0) << QPointF(tipX - 8, TailHeight + 1) << QPointF(tipX + 8, TailHeight + 1);
    } else {
        tail << QPointF(tipX, height()) << QPointF(tipX - 8, body.bottom() - 1)
             << QPointF(tipX + 8, body.bottom() - 1);
    }
    QPainterPath tailPath;
    tailPath.addPolygon(tail);
    return path.united(tailPath);
}

QRect BalloonHint::bodyRect() const {
    const bool tailUp = m_direction == Direction::UpLeft || m_direction == Direction::UpRight;
    return tailUp ? QRect(0, TailHeight, width() - 1, height() - TailHeight - 1)
                  : QRect(0, 0, width() - 1, height() - TailHeight - 1);
}

void BalloonHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect body = bodyRect();
    const QPainterPath path = shape();

    p.setPen(QPen(QColor(0x80, 0x80, 0x60), 1));
    p.setBrush(QColor(0xFF, 0xFF, 0xE1));
    p.drawPath(path);

    QFont bold = font();
    bold.setBold(true);
    const QRect inner = body.adjusted(Padding, Padding / 2 + 2, -Padding, -Padding / 2);
    p.setPen(Qt::black);
    p.setFont(bold);
    const QRect titleBox = p.boundingRect(inner, Qt::TextWordWrap, m_title);
    p.drawText(inner, Qt::TextWordWrap, m_title);
    p.setFont(font());
    p.drawText(inner.adjusted(0, titleBox.height() + Padding / 2, 0, 0), Qt::TextWordWrap, m_text);
}

void BalloonHint::mousePressEvent(QMouseEvent*) {
    hideHint();
}

} // namespace lb
