#pragma once

class QFrame;
class QLabel;
class QWidget;

namespace lb {

class BrowseButtons;
class SessionGrid;

// The look of a browse page with the play loop (word first memorisation, sentence reading), written once:
// the display panel with the item above its meaning, the position panel, and the page's layout.
namespace browselayout {

// "DisplayPanel": a light framed panel holding `item` (3 parts of its height) above `meaning` (2 parts).
QFrame* displayPanel(QWidget* item, QWidget* meaning, int spacing, QWidget* page);
// "PositionPanel", the "row/count" label.
QLabel* positionPanel(QLabel* label);
// The page: the display panel on top, the position panel and the buttons in a row below it, the grid
// at the bottom.
void layOut(QWidget* page, QFrame* display, QLabel* position, BrowseButtons* buttons, SessionGrid* grid);
// Opens the full-screen window (a double click on the display, "全屏").
void openFullScreenWindow();

} // namespace browselayout

} // namespace lb
