/*
 * Sets up text browsers for the documents, shows HTML in them and paints the small pictures of the
 * title tree. prepareViewer has to run on a viewer before show, because the style sheet it
 * installs takes effect when HTML is set.
 */
#include "pronunciation/DocumentText.h"

#include "ui/Fonts.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBrowser>

namespace lb::documenttext {

void prepareViewer(QTextBrowser* viewer) {
    viewer->setFont(Fonts::chinese(11));
    // A clicked link neither replaces the document in the viewer nor opens another program.
    viewer->setOpenLinks(false);
    viewer->setOpenExternalLinks(false);
    const QStringList japanese = Fonts::japanese().families();
    QStringList quoted;
    for (const QString& family : japanese) {
        // The quotes keep a family name with spaces in one piece within the font-family list.
        quoted << QLatin1Char('\'') + family + QLatin1Char('\'');
    }
    viewer->document()->setDefaultStyleSheet(
        QStringLiteral("[lang=\"ja\"] { font-family: %1; } th { background-color: #eef2f7; } "
                       "td, th { padding: 2px 10px 2px 2px; }")
            .arg(quoted.join(QLatin1Char(','))));
}

void show(QTextBrowser* viewer, const QString& html) {
    viewer->clear();
    if (!html.isEmpty()) {
        viewer->setHtml(html);
    }
    viewer->moveCursor(QTextCursor::Start);
    viewer->verticalScrollBar()->setValue(0);
}

QPixmap treePicture(int index, int size) {
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates are fractions of the size, so the pictures scale: at size 16 the closed book
    // starts at x 3.2 and is 9.6 wide.
    const double s = size;
    switch (index) {
    case 0: { // a closed book
        p.setPen(QPen(QColor(0x2F, 0x55, 0x8C), s / 16));
        p.setBrush(QColor(0x5B, 0x8D, 0xD6));
        p.drawRoundedRect(QRectF(s * 0.2, s * 0.1, s * 0.6, s * 0.8), s * 0.08, s * 0.08);
        p.setPen(QPen(Qt::white, s / 12));
        p.drawLine(QPointF(s * 0.32, s * 0.1), QPointF(s * 0.32, s * 0.9));
        break;
    }
    case 1: { // an open page with lines of text
        p.setPen(QPen(QColor(0x8A, 0x6D, 0x1E), s / 16));
        p.setBrush(QColor(0xFF, 0xF6, 0xD5));
        p.drawRect(QRectF(s * 0.18, s * 0.08, s * 0.64, s * 0.84));
        p.setPen(QPen(QColor(0x8A, 0x6D, 0x1E), s / 14));
        for (int line = 0; line < 4; ++line) {
            const double y = s * (0.28 + 0.16 * line);
            p.drawLine(QPointF(s * 0.3, y), QPointF(s * 0.7, y));
        }
        break;
    }
    // Every index other than 0 and 1 ends here.
    default: { // the library: three books side by side
        const QColor colours[] = {QColor(0xD9, 0x53, 0x4F), QColor(0x5C, 0xB8, 0x5C),
                                  QColor(0xF0, 0xAD, 0x4E)};
        for (int book = 0; book < 3; ++book) {
            p.setPen(QPen(colours[book].darker(140), s / 16));
            p.setBrush(colours[book]);
            // The middle book stands lower than its neighbours: its top is at 0.20 of the size,
            // theirs at 0.14.
            p.drawRect(QRectF(s * (0.1 + 0.28 * book), s * (0.14 + 0.06 * (book % 2)), s * 0.24, s * 0.76));
        }
        break;
    }
    }
    return pixmap;
}

} // namespace lb::documenttext
