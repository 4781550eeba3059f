#pragma once

#include "games/MatchBoard.h"

#include <QFrame>
#include <QIcon>
#include <QLine>
#include <QList>

class QLabel;

namespace lb {
class TileClicks;
}

namespace lb {

// The middle picture of the matching board, `Image1`: white, with the joining lines drawn on it as straight
// 2-pixel blue lines from its left edge to its right edge.
class JoinLinesView : public QWidget {
    Q_OBJECT
public:
    static constexpr int PenWidth = 2;
    static inline const QColor LineColour{0, 0, 255};

    struct Line {
        int leftY;
        int rightY;
    };

    explicit JoinLinesView(QWidget* parent = nullptr);
    void setLines(const QList<Line>& lines);
    void clear() { setLines({}); }
    const QList<Line>& lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Line> m_lines;
};

// The board of the word matching game, `RzGridPanel1`: three columns of 38%, 24% and 38% of the width. The
// left one, `DanCi_sPanel` (a 5-pixel bevel), holds the word tiles `Select_sPanel01`..`Select_sPanel07`,
// the right one, `CiYi_sPanel`, the meaning tiles `Select_sPanel08`..`Select_sPanel14`; rows take 14.62%
// of the column's height each, the seventh 12.28%. The middle column is the lines picture `Image1`. Each
// tile holds its icon `Image_nn` at its left (42 pixels wide) and its label `LabText_nn` (centred, wrapped;
// words in the Japanese face 19 pixels high, meanings in the Chinese face 16 pixels high).
class MatchBoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Bevel = 5;
    static constexpr int IconWidth = 42;
    static constexpr int IconSize = 32;
    static constexpr int WordPixels = 19;
    static constexpr int MeaningPixels = 16;

    explicit MatchBoardView(QWidget* parent = nullptr);

    QFrame* tilePanel(int n) const { return m_panels.value(n - 1); }
    QLabel* tileIcon(int n) const { return m_icons.value(n - 1); }
    QLabel* tileLabel(int n) const { return m_labels.value(n - 1); }
    QFrame* wordColumn() const { return m_wordColumn; }
    QFrame* meaningColumn() const { return m_meaningColumn; }
    JoinLinesView* lines() const { return m_lines; }

    // Label n as the board has it: text, black or blue, bold or not, and its icon.
    void showLabel(int n, const MatchBoard::Label& label, const QIcon& icon);
    void setIconsShown(bool shown);
    bool iconsShown() const { return m_iconsShown; }

    // The lines of the joined pairs, each from its word's row to its meaning's row at the rows' centres:
    // y = r·h + bevel − round(h / 2), h the height of the first word tile.
    void drawJoins(const QList<MatchBoard::Join>& joins);

Q_SIGNALS:
    void labelClicked(int n);
    // The board was resized (its tiles have their new sizes): the lines are to be drawn again.
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QFrame* makeColumn(const QString& name, int firstTile);

    QFrame* m_wordColumn;
    JoinLinesView* m_lines;
    QFrame* m_meaningColumn;
    TileClicks* m_clicks;
    QList<QFrame*> m_panels;
    QList<QLabel*> m_icons;
    QList<QLabel*> m_labels;
    bool m_iconsShown = true;
};

} // namespace lb
