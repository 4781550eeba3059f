#pragma once

#include <QPixmap>

class QTextBrowser;

namespace lb {

// What the pronunciation frames' document viewers share: the documents are HTML in Chinese with Japanese
// passages marked <span lang="ja">, which are set in the Japanese face so each keeps its own glyph forms.
namespace documenttext {

// The viewer's face, the style of Japanese passages, and no following of links out of the program.
void prepareViewer(QTextBrowser* viewer);
// Shows the document from its top (an empty text empties the viewer).
void show(QTextBrowser* viewer, const QString& html);

// The tree's pictures: 0 a closed book (top-level titles), 1 an open page (a chosen title), 2 the
// library's cover (the first title).
QPixmap treePicture(int index, int size = 16);

} // namespace documenttext

} // namespace lb
