#include "shell/framekit/BrowseLayout.h"

#include "shell/Shell.h"
#include "shell/framekit/BrowseButtons.h"
#include "shell/framekit/SessionGrid.h"
#include "ui/Fonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lb::browselayout {

QFrame* displayPanel(QWidget* item, QWidget* meaning, int spacing, QWidget* page) {
    auto* display = new QFrame(page);
    display->setObjectName(QStringLiteral("DisplayPanel"));
    display->setFrameShape(QFrame::StyledPanel);
    display->setAutoFillBackground(true);
    QPalette p = display->palette();
    p.setColor(QPalette::Window, QColor(0xFB, 0xFC, 0xFE));
    display->setPalette(p);
    auto* layout = new QVBoxLayout(display);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(spacing);
    layout->addWidget(item, 3);
    layout->addWidget(meaning, 2);
    return display;
}

QLabel* positionPanel(QLabel* label) {
    label->setObjectName(QStringLiteral("PositionPanel"));
    label->setFont(Fonts::chinese(11, true));
    label->setMinimumWidth(70);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

void layOut(QWidget* page, QFrame* display, QLabel* position, BrowseButtons* buttons, SessionGrid* grid) {
    auto* controls = new QHBoxLayout;
    controls->addWidget(position);
    controls->addStretch(1);
    controls->addWidget(buttons);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    layout->addWidget(display, 2);
    layout->addLayout(controls);
    layout->addWidget(grid, 3);
}

void openFullScreenWindow() {
    if (Shell::exists()) {
        Shell::instance().showFullScreen();
    }
}

} // namespace lb::browselayout
