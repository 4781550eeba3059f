/*
 * Shows one word or sentence in three centred labels that are placed by hand, without a layout.
 * showRow() empties all three before it fills those it needs, so nothing of the previous item
 * stays behind. resizeEvent() works out their places from the panel's size and the row percentage.
 */
#include "tools/ItemDisplay.h"

#include "base/TextRoutines.h"
#include "storage/SessionCursor.h"
#include "tools/SpokenRomaji.h"
#include "ui/Fonts.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>

#include <cmath>

namespace lb {

namespace {

// The parent owns the label, so ItemDisplay deletes none of them.
QLabel* rowLabel(const char* name, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

ItemDisplay::ItemDisplay(int rowPercent, QWidget* parent)
    : QWidget(parent), m_rowPercent(rowPercent), m_item(rowLabel("sLabel1", Fonts::japanese(20, true), this)),
      m_romaji(rowLabel("sLabel2", Fonts::japanese(12), this)),
      m_meaning(rowLabel("sLabel3", Fonts::chinese(14), this)) {
    setObjectName(QStringLiteral("DisplayPanel"));
    // A QWidget subclass needs this to paint a background set by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(90);
}

void ItemDisplay::clear() {
    m_item->clear();
    m_romaji->clear();
    m_meaning->clear();
}

void ItemDisplay::showRow(const SessionCursor& row, bool sentences) {
    clear();
    if (!row.isOpen() || row.isEmpty()) {
        return;
    }
    if (sentences) {
        m_item->setText(row.text("JuZi"));
        m_meaning->setText(row.text("JuYi"));
        return;
    }
    m_item->setText(WordWithReading(row.text("HanZhi"), row.text("JiaMing")));
    m_romaji->setText(romajiWithSpoken(row.text("Roman"), row.text("HanZhi"), row.text("JiaMing")));
    m_meaning->setText(MeaningText(row.text("CiXing"), row.text("CiYi")));
}

void ItemDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int row = int(std::lround(h * m_rowPercent / 100.0));
    m_item->setGeometry(0, 0, w, row);
    // At height 101 and 30 percent, row is 30: the meaning starts at 71 and the romaji gets the 41
    // between.
    m_meaning->setGeometry(0, h - row, w, row);
    // Above 50 percent nothing is left between the two rows, and the height is held at 0 instead
    // of going negative.
    m_romaji->setGeometry(0, row, w, std::max(h - 2 * row, 0));
}

} // namespace lb
