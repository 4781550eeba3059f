#include "shell/framekit/SettingBoxes.h"

#include <QCheckBox>
#include <QSpinBox>

namespace lb {

QSpinBox* numberBox(const char* name, int maximum, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(1, maximum);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(52);
    return box;
}

QCheckBox* switchBox(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace lb
