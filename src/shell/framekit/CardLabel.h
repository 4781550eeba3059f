#pragma once

#include <QString>

class QFont;
class QLabel;
class QWidget;

namespace lb {

// A text of a study card (a word, its reading, a sentence, its translation): centred, wrapped, and keeping
// its place when hidden, so the card does not jump when a mode hides or shows it.
QLabel* cardLabel(const QString& objectName, const QFont& font, QWidget* parent);

} // namespace lb
