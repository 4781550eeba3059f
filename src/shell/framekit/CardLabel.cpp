#include "shell/framekit/CardLabel.h"

#include <QLabel>

namespace lb {

QLabel* cardLabel(const QString& objectName, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QSizePolicy keep = l->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    l->setSizePolicy(keep);
    return l;
}

} // namespace lb
