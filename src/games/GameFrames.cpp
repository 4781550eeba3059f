/*
 * Registers the two word games' frame types with the shell's registry under the keys GameFrame1
 * and GameFrame2.
 */
#include "games/GameFrames.h"

#include "games/TGameFrame1.h"
#include "games/TGameFrame2.h"
#include "shell/FrameRegistry.h"

namespace lb {

void registerGameFrames(FrameRegistry& registry) {
    registry.add<TGameFrame1>(QStringLiteral("GameFrame1"));
    registry.add<TGameFrame2>(QStringLiteral("GameFrame2"));
}

} // namespace lb
