#pragma once

namespace lb {

class FrameRegistry;

// Registers the sentence study frames of this folder: "TextFrame01" (朗读句子).
void registerSentenceFrames(FrameRegistry& registry);

} // namespace lb
