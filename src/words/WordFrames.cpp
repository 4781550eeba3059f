#include "words/WordFrames.h"

#include "shell/FrameRegistry.h"
#include "shell/ModuleWindow.h"
#include "words/TWordFrame01.h"
#include "words/mini/MiniRegistration.h"
#include "words/review/TWordFrame02.h"

namespace lb {

void registerWordFrames(FrameRegistry& registry) {
    registry.add<TWordFrame01>(QStringLiteral("WordFrame01"));
    registry.add<TWordFrame02>(QStringLiteral("WordFrame02"));
    // The mini word window is a window of its own behind its sidebar button, not a frame.
    registerMiniWordWindow(ModuleWindowRegistry::instance());
}

} // namespace lb
