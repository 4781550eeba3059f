#include "sentences/SentenceFrames.h"

#include "sentences/TTextFrame01.h"
#include "shell/FrameRegistry.h"

namespace lb {

void registerSentenceFrames(FrameRegistry& registry) {
    registry.add(QStringLiteral("TextFrame01"), [](QWidget* parent) { return new TTextFrame01(parent); });
}

} // namespace lb
