/*
 * Registers the four frame classes under component names equal to those their constructors hand to
 * the base class, so a frame can be found by its name.
 */
#include "pronunciation/PronunciationFrames.h"

#include "pronunciation/TDocumentFrames.h"
#include "pronunciation/TVoiceFrame2.h"
#include "pronunciation/TVoiceFrame3.h"
#include "shell/FrameRegistry.h"

namespace lb {

void registerPronunciationFrames(FrameRegistry& registry) {
    registry.add<TVoiceFrame1>(QStringLiteral("VoiceFrame1"));
    registry.add<TVoiceFrame2>(QStringLiteral("VoiceFrame2"));
    registry.add<TVoiceFrame3>(QStringLiteral("VoiceFrame3"));
    registry.add<TGrammarFrame>(QStringLiteral("GrammarFrame"));
}

} // namespace lb
