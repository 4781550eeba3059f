/*
 * Turns left-button releases on watched widgets into one clicked signal that carries the tile
 * number stored on the widget.
 */
#include "games/TileClicks.h"

#include <QMouseEvent>
#include <QWidget>

namespace lb {

namespace {

const char* const TileProperty = "tile";

} // namespace

void TileClicks::watch(QWidget* widget, int n) {
    widget->setProperty(TileProperty, n);
    widget->installEventFilter(this);
}

bool TileClicks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        const int n = watched->property(TileProperty).toInt();
        // A widget without the property gives 0, so tile numbers must start at 1.
        if (n > 0 && widget != nullptr && mouse->button() == Qt::LeftButton &&
            widget->rect().contains(mouse->position().toPoint())) {
            Q_EMIT clicked(n);
            // Returning true ends the event here, so the widget itself does not handle this
            // release.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lb
