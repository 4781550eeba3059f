#pragma once

namespace lb {

class ModuleWindowRegistry;

// Registers the mini word window as what the sidebar button "迷你单词" opens.
void registerMiniWordWindow(ModuleWindowRegistry& registry);

} // namespace lb
