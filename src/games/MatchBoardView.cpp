/*
 * Draws the matching board and reports clicks on it, with no knowledge of the game's rules. One
 * helper builds both columns and appends their tiles to shared lists, so tile n sits at index n -
 * 1. The owner pushes label states in through showLabel and joined pairs through drawJoins, which
 * turns them into pixel heights for the picture between the columns. These heights go stale when
 * the board changes size, so resized tells the owner to call drawJoins again.
 */
#include "games/MatchBoardView.h"

#include "games/TileClicks.h"
#include "ui/Fonts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace lb {

namespace {

QString numbered(const char* prefix, int n) {
    // Pads the number to two digits, so 3 becomes "03" and 12 stays "12".
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Rows 1..6 take 14.62% of a column, the seventh 12.28%.
constexpr int RowStretch = 1462;
// The stretches add up to 6 × 1462 + 1228 = 10000, so each unit is a hundredth of a percent.
constexpr int LastRowStretch = 1228;

} // namespace

JoinLinesView::JoinLinesView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    // With the size hint ignored, the grid's column stretches alone decide the width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void JoinLinesView::setLines(const QList<Line>& lines) {
    // The ends are kept as given; update() only schedules the repaint that uses them.
    m_lines = lines;
    update();
}

void JoinLinesView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background is painted even without lines, which also wipes lines from an earlier page.
    p.fillRect(rect(), Qt::white);
    if (m_lines.isEmpty()) {
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(LineColour, PenWidth));
    for (const Line& line : m_lines) {
        p.drawLine(QPoint(0, line.leftY), QPoint(width(), line.rightY));
    }
}

// The click watcher must exist before makeColumn runs, because each tile is registered with it
// there.
MatchBoardView::MatchBoardView(QWidget* parent) : QWidget(parent), m_clicks(new TileClicks(this)) {
    connect(m_clicks, &TileClicks::clicked, this, &MatchBoardView::labelClicked);
    setObjectName(QStringLiteral("RzGridPanel1"));
    // The word column has to be made before the meaning column: the tile lists grow in call order,
    // and tile n is looked up at index n - 1.
    m_wordColumn = makeColumn(QStringLiteral("DanCi_sPanel"), 1);
    m_lines = new JoinLinesView(this);
    m_meaningColumn = makeColumn(QStringLiteral("CiYi_sPanel"), MatchBoard::RowCount + 1);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_wordColumn, 0, 0);
    grid->addWidget(m_lines, 0, 1);
    grid->addWidget(m_meaningColumn, 0, 2);
    grid->setColumnStretch(0, 38);
    grid->setColumnStretch(1, 24);
    grid->setColumnStretch(2, 38);
}

QFrame* MatchBoardView::makeColumn(const QString& name, int firstTile) {
    auto* column = new QFrame(this);
    column->setObjectName(name);
    column->setFrameStyle(QFrame::Panel | QFrame::Raised);
    column->setLineWidth(Bevel);
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0); // the frame's bevel is the margin
    rows->setSpacing(0);
    const bool words = firstTile == 1;
    for (int r = 1; r <= MatchBoard::RowCount; ++r) {
        // For the meaning column firstTile is 8, so its third row is tile 8 + 3 - 1 = 10.
        const int n = firstTile + r - 1;
        auto* panel = new QFrame(column);
        panel->setObjectName(numbered("Select_sPanel", n));
        panel->setFrameShape(QFrame::StyledPanel);
        // Ignoring the hints keeps a long text from making its row taller, which would upset the
        // row proportions that drawJoins relies on.
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // The rule selects the panel by its object name. A plain QFrame rule would also match the
        // labels inside, since QLabel derives from QFrame.
        panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: #FBFCFE; border: 1px solid #B8C4D0; }")
                                 .arg(panel->objectName()));
        auto* icon = new QLabel(panel);
        icon->setObjectName(numbered("Image_", n));
        icon->setFixedWidth(IconWidth);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        QSizePolicy keep = icon->sizePolicy();
        keep.setRetainSizeWhenHidden(true); // a hidden icon keeps its width, so the label does not move
        icon->setSizePolicy(keep);
        auto* label = new QLabel(panel);
        label->setObjectName(numbered("LabText_", n));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        QFont font = words ? Fonts::japanese(0) : Fonts::chinese(0);
        font.setPixelSize(words ? WordPixels : MeaningPixels);
        label->setFont(font);

        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(1, 1, 1, 1);
        row->setSpacing(0);
        row->addWidget(icon);
        row->addWidget(label, 1);

        // The icon and the label cover most of the panel, so all three are watched under the same
        // tile number.
        for (QWidget* w :
             {static_cast<QWidget*>(panel), static_cast<QWidget*>(icon), static_cast<QWidget*>(label)}) {
            m_clicks->watch(w, n);
        }
        // The stretch factors share out the height, and the last row gets the smaller one.
        rows->addWidget(panel, r == MatchBoard::RowCount ? LastRowStretch : RowStretch);
        m_panels << panel;
        m_icons << icon;
        m_labels << label;
    }
    return column;
}

void MatchBoardView::showLabel(int n, const MatchBoard::Label& label, const QIcon& icon) {
    QLabel* text = tileLabel(n);
    // QList::value gives a null pointer for a number outside 1..14, and such a call changes
    // nothing. The icon needs no test of its own, as the lists grow together.
    if (text == nullptr) {
        return;
    }
    QFont font = text->font();
    font.setBold(label.bold);
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, label.blue ? QColor(Qt::blue) : QColor(Qt::black));
    text->setPalette(palette);
    text->setText(label.text);
    text->setCursor(label.text.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // A null icon sets an empty pixmap, which removes the picture of the previous page.
    tileIcon(n)->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(IconSize, IconSize));
}

void MatchBoardView::setIconsShown(bool shown) {
    m_iconsShown = shown;
    for (QLabel* icon : m_icons) {
        // Hiding leaves the pixmap in place, so showing the icons again needs no new showLabel
        // calls.
        icon->setVisible(shown);
    }
}

void MatchBoardView::drawJoins(const QList<MatchBoard::Join>& joins) {
    // The tiles must have their laid-out size by now, since one height serves every row.
    const int h = tilePanel(1)->height();
    QList<JoinLinesView::Line> lines;
    for (const MatchBoard::Join& j : joins) {
        // With tiles 80 pixels high and a frame width of 5, joining word 2 to meaning 12 runs from
        // 160 + 5 - 40 = 125 to row 5 at 400 + 5 - 40 = 365.
        lines << JoinLinesView::Line{
            joinLineY(MatchBoard::rowOf(j.wordLabel), h, m_wordColumn->frameWidth()),
            joinLineY(MatchBoard::rowOf(j.meaningLabel), h, m_meaningColumn->frameWidth())};
    }
    m_lines->setLines(lines);
}

void MatchBoardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

} // namespace lb
