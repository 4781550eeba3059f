#pragma once

namespace lb {

class FrameRegistry;

// The one list of the program's study frames: every feature folder's registration, made before the program
// runs (main) and by the benchmarks that open the real frames.
void registerAllFrames(FrameRegistry& registry);

} // namespace lb
