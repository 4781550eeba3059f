/*
 * Adds three tool frame classes to the registry, each under a fixed name by which the frame can be
 * looked up.
 */
#include "tools/ToolFrames.h"

#include "shell/FrameRegistry.h"
#include "tools/TReadTranFrame.h"
#include "tools/TVoiceOutFrame.h"
#include "tools/TVoiceRepeatFrame.h"

namespace lb {

void registerToolFrames(FrameRegistry& registry) {
    registry.add<TVoiceRepeatFrame>(QStringLiteral("VoiceRepeatFrame"));
    registry.add<TVoiceOutFrame>(QStringLiteral("VoiceOutFrame"));
    registry.add<TReadTranFrame>(QStringLiteral("ReadTranFrame"));
}

} // namespace lb
