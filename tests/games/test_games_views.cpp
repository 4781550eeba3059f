// The games' views on the offscreen screen: where the 30 picture tiles sit and what a hidden one leaves, the
// tile colours and faces, the icons hidden and shown at once, and where the joining lines meet the columns
// of the matching board at any size.
#include "games/MatchBoardView.h"
#include "games/PictureBoardView.h"

#include <QLabel>
#include <QtTest>

using lb::MatchBoard;
using lb::MatchBoardView;
using lb::PictureBoard;
using lb::PictureBoardView;

namespace {

// A plain filled pixmap is enough, since the tests only ask whether an icon is there. A QPixmap
// needs a running GUI application, so this is called from inside a test and not from a static
// initializer.
QIcon someIcon() {
    QPixmap p(32, 32);
    p.fill(Qt::green);
    return QIcon(p);
}

} // namespace

// No game stands behind the views here: tiles are handed over as plain values, clicks are read
// from the signals, and geometry is checked only once the window is exposed, because the layouts
// settle when it is shown.
class TestGamesViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tilesLieRowByRow();
    void hiddenTileKeepsItsPlace();
    void tilesShowTheirSide();
    void iconsHideAndShowAtOnce();
    void clickOnIconOrLabelIsTheTile();
    void linesMeetTheRowCentres_data();
    void linesMeetTheRowCentres();
};

// 750 by 600 divides evenly into 5 columns and 6 rows, so the positions can be compared exactly.
// Tile 7, for instance, has column 6 % 5 = 1 and row 6 / 5 = 1, which puts it at (150, 100).
void TestGamesViews::tilesLieRowByRow() {
    PictureBoardView view;
    view.resize(750, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        const QRect g = view.tilePanel(n)->geometry();
        QCOMPARE(g.left(), ((n - 1) % 5) * 150);
        QCOMPARE(g.top(), ((n - 1) / 5) * 100);
        QCOMPARE(g.size(), QSize(150, 100));
    }
    QCOMPARE(view.background()->geometry(), view.rect()); // the picture is stretched over the whole board
}

// Two neighbours in the second row are hidden, since a layout that gave up their space would let
// tiles 6 and 9 grow or move into the gap.
void TestGamesViews::hiddenTileKeepsItsPlace() {
    PictureBoardView view;
    view.resize(750, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    PictureBoard::Tile gone;
    gone.shown = false;
    view.showTile(7, gone, {});
    view.showTile(8, gone, {});
    // A layout change is carried out by a posted event; without this the geometry would still be
    // the old one and a shift would go unnoticed.
    QCoreApplication::processEvents();
    QVERIFY(!view.tilePanel(7)->isVisible());
    QCOMPARE(view.tilePanel(9)->geometry(), QRect(450, 100, 150, 100));
    QCOMPARE(view.tilePanel(6)->geometry(), QRect(0, 100, 150, 100));
    // Where the tiles were, the picture shows.
    QCOMPARE(view.childAt(QPoint(200, 150)), view.background());
    // childAt returns the innermost child at the point, so the tile number has to be readable on
    // that very widget, whichever part of tile 6 it is.
    QCOMPARE(view.childAt(QPoint(20, 150))->property("tile").toInt(), 6);
}

// Both tiles carry the same text, so a difference in colour or typeface can only come from the
// side. The view need not be shown, as nothing here depends on layout.
void TestGamesViews::tilesShowTheirSide() {
    PictureBoardView view;
    PictureBoard::Tile word;
    word.side = PictureBoard::Side::Word;
    word.text = QStringLiteral("学生");
    word.bold = true;
    PictureBoard::Tile meaning;
    meaning.side = PictureBoard::Side::Meaning;
    meaning.text = QStringLiteral("学生");
    view.showTile(1, word, someIcon());
    view.showTile(2, meaning, {});
    // A default tile has neither side set by the test, and its label stays black.
    view.showTile(3, PictureBoard::Tile{}, {});
    QCOMPARE(view.tileLabel(1)->text(), QStringLiteral("学生"));
    QCOMPARE(view.tileLabel(1)->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(view.tileLabel(2)->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(view.tileLabel(3)->palette().color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY(view.tileLabel(1)->font().bold());
    QVERIFY(!view.tileLabel(2)->font().bold());
    QCOMPARE(view.tileLabel(1)->font().families().first(), QStringLiteral("MS PGothic"));
    QCOMPARE(view.tileLabel(2)->font().families().first(), QStringLiteral("宋体"));
    QCOMPARE(view.tileLabel(1)->font().pixelSize(), 16);
    QVERIFY(!view.tileIcon(1)->pixmap().isNull());
    QVERIFY(view.tileIcon(2)->pixmap().isNull());
}

void TestGamesViews::iconsHideAndShowAtOnce() {
    PictureBoardView picture;
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    picture.setIconsShown(false);
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        QVERIFY(!picture.tileIcon(n)->isVisible());
    }
    picture.setIconsShown(true);
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        QVERIFY(picture.tileIcon(n)->isVisible());
    }
    MatchBoardView match;
    match.resize(800, 500);
    match.show();
    QVERIFY(QTest::qWaitForWindowExposed(&match));
    // Taken while the icons still show, as the reference for the check after they are hidden.
    const int labelLeft = match.tileLabel(3)->geometry().left();
    match.setIconsShown(false);
    for (int n = 1; n <= MatchBoard::LabelCount; ++n) {
        QVERIFY(!match.tileIcon(n)->isVisible());
    }
    QCoreApplication::processEvents();
    QCOMPARE(match.tileLabel(3)->geometry().left(), labelLeft); // the text stays where it was
}

// Every part of a tile has to report the tile's own number: the label, the icon and the bare panel
// near its corner. The right click on tile 5 must leave no entry, so four clicks give three
// numbers.
void TestGamesViews::clickOnIconOrLabelIsTheTile() {
    PictureBoardView picture;
    picture.resize(750, 600);
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    QList<int> clicked;
    connect(&picture, &PictureBoardView::tileClicked, this, [&clicked](int n) { clicked << n; });
    QTest::mouseClick(picture.tileLabel(12), Qt::LeftButton);
    QTest::mouseClick(picture.tileIcon(30), Qt::LeftButton);
    QTest::mouseClick(picture.tilePanel(1), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(picture.tileLabel(5), Qt::RightButton);
    QCOMPARE(clicked, (QList<int>{12, 30, 1}));

    MatchBoardView match;
    match.resize(800, 500);
    match.show();
    QVERIFY(QTest::qWaitForWindowExposed(&match));
    QList<int> labels;
    connect(&match, &MatchBoardView::labelClicked, this, [&labels](int n) { labels << n; });
    QTest::mouseClick(match.tileLabel(14), Qt::LeftButton);
    QTest::mouseClick(match.tileIcon(2), Qt::LeftButton);
    QCOMPARE(labels, (QList<int>{14, 2}));
}

// The third size does not divide evenly, so rounding in the rows and columns comes into play: 24
// percent of 777 is 186 in whole numbers.
void TestGamesViews::linesMeetTheRowCentres_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QSize(640, 420);
    QTest::newRow("large") << QSize(1000, 620);
    QTest::newRow("odd rows") << QSize(777, 511);
}

// Compares three things for each size: the line ends the view stores, the value of joinLineY for
// the same row, and the real centres of the tiles on screen. Small tolerances absorb the rounding
// of the layout.
void TestGamesViews::linesMeetTheRowCentres() {
    QFETCH(QSize, size);
    MatchBoardView view;
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    QCOMPARE(view.wordColumn()->frameWidth(), MatchBoardView::Bevel);
    // Column widths 38/24/38 %.
    QVERIFY(std::abs(view.lines()->geometry().width() - size.width() * 24 / 100) <= 1);
    // The line ends are measured from the top of the lines picture, so they only fit the rows if
    // both columns begin at the same height.
    QCOMPARE(view.lines()->geometry().top(), view.wordColumn()->geometry().top());

    // Word row 2 to meaning row 6, and word row 7 to meaning row 1.
    view.drawJoins({{2, 13}, {7, 8}});
    const QList<lb::JoinLinesView::Line> lines = view.lines()->lines();
    QCOMPARE(lines.size(), 2);
    // The first tile's height stands for all rows in the formula, so it is read from the laid-out
    // view and not worked out from the size.
    const int h = view.tilePanel(1)->height();
    QCOMPARE(lines[0].leftY, lb::joinLineY(2, h, MatchBoardView::Bevel));
    // Meaning labels are numbered on from the 7 words, so label 13 is row 13 - 7 = 6 and label 8
    // is row 1.
    QCOMPARE(lines[0].rightY, lb::joinLineY(6, h, MatchBoardView::Bevel));
    // The formula's rows are the tiles' centres, in the lines picture's own coordinates.
    const auto centre = [&view](int n) {
        // The panel's centre is first mapped to the view and then moved by the top of the lines
        // picture, which brings it into the same coordinates as leftY and rightY.
        QWidget* panel = view.tilePanel(n);
        return panel->mapTo(&view, panel->rect().center()).y() - view.lines()->geometry().top();
    };
    QVERIFY2(std::abs(lines[0].leftY - centre(2)) <= 2, qPrintable(QString::number(centre(2))));
    QVERIFY2(std::abs(lines[0].rightY - centre(13)) <= 3, qPrintable(QString::number(centre(13))));
    QVERIFY2(std::abs(lines[1].rightY - centre(8)) <= 2, qPrintable(QString::number(centre(8))));
    // The seventh row is shorter than the others: the formula takes the first tile's height for all.
    QCOMPARE(lines[1].leftY, lb::joinLineY(7, h, MatchBoardView::Bevel));
    QVERIFY(view.tilePanel(7)->height() < h);

    // What is drawn: white, and blue where a line runs.
    const QImage shot = view.lines()->grab().toImage();
    // At half width both lines are near the fourth row, so a point two pixels from the top is
    // background.
    QCOMPARE(shot.pixelColor(shot.width() / 2, 2), QColor(Qt::white));
    // A straight line passes the mean of its two ends at half width. Rows 2 and 6 average 4, as do
    // rows 7 and 1, so both lines run close to this point.
    const int midY = (lines[0].leftY + lines[0].rightY) / 2;
    QColor onLine = shot.pixelColor(shot.width() / 2, midY);
    // Ranges are used in place of an exact colour, which leaves room for pixels blended at the
    // edge of the line.
    QVERIFY2(onLine.blue() > 200 && onLine.red() < 120, qPrintable(onLine.name()));
}

QTEST_MAIN(TestGamesViews)
#include "test_games_views.moc"
