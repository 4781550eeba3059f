#pragma once

#include <QObject>

class QWidget;

namespace lb {

// The clicks on a board's tiles: a tile's panel, its icon and its label share one click, which reports the
// tile's number. A click is a left-button release inside the widget that was pressed.
class TileClicks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The widget's clicks count as clicks on tile n.
    void watch(QWidget* widget, int n);

Q_SIGNALS:
    void clicked(int n);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace lb
