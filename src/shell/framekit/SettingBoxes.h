#pragma once

#include <QString>

class QCheckBox;
class QSpinBox;
class QWidget;

namespace lb {

// The boxes of the frames' settings rows, made alike: a number box 1..maximum, right-aligned, and a
// tick box with its caption; each named for its control.
QSpinBox* numberBox(const char* name, int maximum, QWidget* parent);
QCheckBox* switchBox(const char* name, const QString& caption, QWidget* parent);

} // namespace lb
