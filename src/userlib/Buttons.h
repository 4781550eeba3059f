#pragma once

#include <QPushButton>

namespace lb {

// A push button of the library frames and the import dialogs: named for the tests and the form's names, and
// never the default button of its window, so Enter in a box does not press it.
inline QPushButton* formButton(const QString& objectName, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    // Two-character captions: narrow enough that the lists and the entry form fit a small work area.
    b->setMinimumWidth(44);
    return b;
}

} // namespace lb
