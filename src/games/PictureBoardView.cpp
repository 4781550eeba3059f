/*
 * Builds the grid of tiles once and afterwards changes only their contents and visibility. The
 * panels, icons and labels lie in three parallel lists, with tile n at index n - 1 in each. Clicks
 * on a tile's widgets leave as one signal carrying its number. The background label stays outside
 * the grid layout, so the view resizes it itself.
 */
#include "games/PictureBoardView.h"

#include "games/TileClicks.h"
#include "ui/Fonts.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lb {

namespace {

// Pads the number to two digits: "sPanel" with 7 gives "sPanel07", with 30 "sPanel30".
QString numbered(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QFont tileFont(PictureBoard::Side side, bool bold) {
    QFont font = side == PictureBoard::Side::Word ? Fonts::japanese(0, bold) : Fonts::chinese(0, bold);
    // A pixel size replaces the size the font was made with, so the text height does not follow
    // the screen's DPI.
    font.setPixelSize(PictureBoardView::TextPixels);
    return font;
}

} // namespace

PictureBoardView::PictureBoardView(QWidget* parent)
    : QWidget(parent), m_background(new QLabel(this)), m_clicks(new TileClicks(this)) {
    connect(m_clicks, &TileClicks::clicked, this, &PictureBoardView::tileClicked);
    setObjectName(QStringLiteral("RzGridPanel1"));
    m_background->setObjectName(QStringLiteral("Image_Back"));
    m_background->setStyleSheet(QStringLiteral("QLabel#Image_Back { background: #DDE6EE; }"));
    m_background->lower();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        auto* panel = new QFrame(this);
        panel->setObjectName(numbered("sPanel", n));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setAutoFillBackground(false);
        // The rule names the panel by its object name, which must therefore be set first. A plain
        // QFrame rule would also match the labels inside, since QLabel is a QFrame.
        panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: rgba(255, 255, 250, 236);"
                                            " border: 1px solid #9AA9B8; border-radius: 3px; }")
                                 .arg(panel->objectName()));
        QSizePolicy keep = panel->sizePolicy();
        keep.setRetainSizeWhenHidden(true); // the tile's place stays when it is hidden
        // Ignored size hints keep a long text from widening its column or row; the equal stretches
        // below alone divide the space.
        keep.setHorizontalPolicy(QSizePolicy::Ignored);
        keep.setVerticalPolicy(QSizePolicy::Ignored);
        panel->setSizePolicy(keep);
        panel->setCursor(Qt::PointingHandCursor);

        auto* icon = new QLabel(panel);
        icon->setObjectName(numbered("Image_", n));
        icon->setFixedHeight(IconHeight);
        icon->setAlignment(Qt::AlignCenter);
        icon->setAttribute(Qt::WA_TranslucentBackground);
        icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        QSizePolicy keepIcon = icon->sizePolicy();
        keepIcon.setRetainSizeWhenHidden(true); // the text stays where it is when the icons are hidden
        icon->setSizePolicy(keepIcon);
        auto* label = new QLabel(panel);
        label->setObjectName(numbered("LabText_", n));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFont(tileFont(PictureBoard::Side::Meaning, false));
        label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(2, 2, 2, 2);
        column->setSpacing(0);
        column->addWidget(icon);
        column->addWidget(label, 1);

        // The icon and label cover most of the panel and would get the mouse events first, so all
        // three are watched under the same tile number.
        for (QWidget* w :
             {static_cast<QWidget*>(panel), static_cast<QWidget*>(icon), static_cast<QWidget*>(label)}) {
            m_clicks->watch(w, n);
        }
        // Tile 1 goes to row 0, column 0; tile 8 to row 1, column 2; tile 30 to row 5, column 4.
        grid->addWidget(panel, (n - 1) / Columns, (n - 1) % Columns);
        m_panels << panel;
        m_icons << icon;
        m_labels << label;
    }
    for (int c = 0; c < Columns; ++c) {
        grid->setColumnStretch(c, 1); // 20% each
    }
    for (int r = 0; r < Rows; ++r) {
        grid->setRowStretch(r, 1); // one sixth each
    }
    setIconsShown(true);
}

void PictureBoardView::showTile(int n, const PictureBoard::Tile& tile, const QIcon& icon) {
    QFrame* panel = tilePanel(n);
    QLabel* label = tileLabel(n);
    // value() gives null for a number out of range. The three lists grow together, so testing the
    // panel covers the label and icon too.
    if (panel == nullptr) {
        return;
    }
    label->setFont(tileFont(tile.side, tile.bold));
    // The label's style sheet sets no text colour, which leaves the colour to the palette.
    QPalette palette = label->palette();
    const QColor colour = tile.side == PictureBoard::Side::Word      ? QColor(Qt::red)
                          : tile.side == PictureBoard::Side::Meaning ? QColor(Qt::blue)
                                                                     : QColor(Qt::black);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setText(tile.text);
    // The pixmap is set even while the icon strips are hidden, so setIconsShown can reveal them
    // later without another pass over the tiles.
    tileIcon(n)->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(IconHeight, IconHeight));
    // Only the panel is switched. The icon keeps its own hidden state, so a tile that comes back
    // does not bring back an icon the player turned off.
    panel->setVisible(tile.shown);
}

void PictureBoardView::setIconsShown(bool shown) {
    m_iconsShown = shown;
    for (QLabel* icon : m_icons) {
        icon->setVisible(shown);
    }
}

void PictureBoardView::setBackground(const QImage& picture) {
    m_picture = picture;
    stretchBackground();
}

void PictureBoardView::stretchBackground() {
    m_background->setGeometry(rect());
    // Stretched once to the board's size, so painting a tile's change only copies it.
    m_background->setPixmap(m_picture.isNull() || size().isEmpty()
                                ? QPixmap()
                                : QPixmap::fromImage(m_picture.scaled(size(), Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation)));
}

void PictureBoardView::resizeEvent(QResizeEvent* event) {
    stretchBackground();
    QWidget::resizeEvent(event);
}

} // namespace lb
