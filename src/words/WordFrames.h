#pragma once

namespace lb {

class FrameRegistry;

// Registers the word study frames of this folder: "WordFrame01" (单词初记) and "WordFrame02" (单词复习),
// and the mini word window behind "迷你单词".
void registerWordFrames(FrameRegistry& registry);

} // namespace lb
