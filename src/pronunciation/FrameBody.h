#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace lb {

// The pronunciation frames each hold one body (a document view, the kana chart, the kana quiz) that fills
// the frame edge to edge; the body is returned for the frame to keep.
template <typename Body> Body* fillFrameWith(QWidget* frame, Body* body) {
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    return body;
}

} // namespace lb
