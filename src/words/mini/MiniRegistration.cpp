/*
 * Hands the registry a caption and a factory, which makes a TMiniForm only when called.
 */
#include "words/mini/MiniRegistration.h"

#include "shell/ModuleWindow.h"
#include "words/mini/TMiniForm.h"

namespace lb {

void registerMiniWordWindow(ModuleWindowRegistry& registry) {
    registry.add(TMiniForm::ButtonCaption,
                 [](MainWindow& main) { return std::make_unique<TMiniForm>(main); });
}

} // namespace lb
