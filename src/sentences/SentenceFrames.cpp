#include "sentences/SentenceFrames.h"

#include "sentences/TTextFrame01.h"
#include "shell/FrameRegistry.h"

namespace lb {

void registerSentenceFrames(FrameRegistry& registry) {
    registry.add<TTextFrame01>(QStringLiteral("TextFrame01"));
}

} // namespace lb
