#pragma once

#include "games/PictureBoard.h"

#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QList>

class QLabel;

namespace lb {
class TileClicks;
}

namespace lb {

// The board of the picture word game, `RzGridPanel1`: the background picture `Image_Back` stretched over the
// whole board, under a grid of 5 columns and 6 rows of tiles `sPanel01`..`sPanel30` (tile n in row
// (n − 1) div 5, column (n − 1) mod 5). Each tile holds its icon strip `Image_01`..`Image_30` (32 pixels
// high, centred, at the top) above its label `LabText_01`..`LabText_30` (centred, wrapped, 16 pixels high).
// A hidden tile keeps its place and lets the picture show through.
class PictureBoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Columns = 5;
    static constexpr int Rows = 6;
    static constexpr int IconHeight = 32;
    static constexpr int TextPixels = 16;

    explicit PictureBoardView(QWidget* parent = nullptr);

    QFrame* tilePanel(int n) const { return m_panels.value(n - 1); }
    QLabel* tileIcon(int n) const { return m_icons.value(n - 1); }
    QLabel* tileLabel(int n) const { return m_labels.value(n - 1); }
    QLabel* background() const { return m_background; }

    // Tile n as the board has it: its text in the face and colour of its side (word: Japanese, red; meaning:
    // Chinese, blue; a tile not dealt: empty and black), bold when selected, shown or hidden, and its icon.
    void showTile(int n, const PictureBoard::Tile& tile, const QIcon& icon);
    // Every icon strip shown or hidden at once.
    void setIconsShown(bool shown);
    bool iconsShown() const { return m_iconsShown; }
    void setBackground(const QImage& picture);

Q_SIGNALS:
    // Tile n (1..30) was clicked, on its icon or its label.
    void tileClicked(int n);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void stretchBackground();

    QLabel* m_background;
    QImage m_picture;
    TileClicks* m_clicks;
    QList<QFrame*> m_panels;
    QList<QLabel*> m_icons;
    QList<QLabel*> m_labels;
    bool m_iconsShown = true;
};

} // namespace lb
