#include "shell/StudyFrame.h"

namespace lb {

StudyFrame::StudyFrame(const QString& componentName, StudyContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(componentName);
}

} // namespace lb
