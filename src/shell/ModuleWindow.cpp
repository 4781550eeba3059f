#include "shell/ModuleWindow.h"

namespace lb {

ModuleWindowRegistry& ModuleWindowRegistry::instance() {
    static ModuleWindowRegistry registry;
    return registry;
}

void ModuleWindowRegistry::add(const QString& caption, Factory factory) {
    m_factories.insert_or_assign(caption, std::move(factory));
}

std::map<QString, std::unique_ptr<ModuleWindow>> ModuleWindowRegistry::createAll(MainWindow& main) const {
    std::map<QString, std::unique_ptr<ModuleWindow>> windows;
    for (const auto& [caption, factory] : m_factories) {
        if (std::unique_ptr<ModuleWindow> window = factory(main)) {
            windows.emplace(caption, std::move(window));
        }
    }
    return windows;
}

} // namespace lb
