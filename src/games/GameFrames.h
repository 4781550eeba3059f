#pragma once

namespace lb {

class FrameRegistry;

// The word games' frames, "GameFrame1" and "GameFrame2".
void registerGameFrames(FrameRegistry& registry);

} // namespace lb
