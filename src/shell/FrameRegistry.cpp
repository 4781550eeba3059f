/*
 * Keeps a table of factories by component name and makes study frames from it on request.
 * Registering a name again replaces its earlier factory, and a frame that was made carries its
 * component name as object name.
 */
#include "shell/FrameRegistry.h"

#include "shell/StudyFrame.h"

namespace lb {

FrameRegistry& FrameRegistry::instance() {
    static FrameRegistry registry;
    return registry;
}

void FrameRegistry::add(const QString& componentName, Factory factory) {
    m_factories.insert(componentName, std::move(factory));
}

StudyFrame* FrameRegistry::create(const QString& componentName, StudyContext& context, QWidget* parent) const {
    const auto it = m_factories.constFind(componentName);
    if (it == m_factories.constEnd()) {
        return nullptr;
    }
    StudyFrame* frame = (*it)(context, parent);
    if (frame != nullptr) {
        frame->setObjectName(componentName);
    }
    return frame;
}

} // namespace lb
