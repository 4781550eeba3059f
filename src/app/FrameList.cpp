#include "app/FrameList.h"

#include "shell/FrameRegistry.h"

namespace lb {

// Each feature folder registers its frames (and windows of their own) in one function of its own.
void registerWordFrames(FrameRegistry& registry);
void registerSentenceFrames(FrameRegistry& registry);
void registerPronunciationFrames(FrameRegistry& registry);
void registerToolFrames(FrameRegistry& registry);
void registerGameFrames(FrameRegistry& registry);
void registerUserLibraryFrames(FrameRegistry& registry);

void registerAllFrames(FrameRegistry& registry) {
    // One line per feature folder, in the sidebar's order.
    registerPronunciationFrames(registry);
    registerWordFrames(registry);
    registerSentenceFrames(registry);
    registerToolFrames(registry);
    registerGameFrames(registry);
    registerUserLibraryFrames(registry);
}

} // namespace lb
