#pragma once

namespace lb {

class FrameRegistry;

// The listening and reading tools' frames: the voice repeater, the MP3 maker (and the reading frame).
void registerToolFrames(FrameRegistry& registry);

} // namespace lb
