#pragma once

namespace lb {

class FrameRegistry;

// The pronunciation frames: "日语语音" (VoiceFrame1), "日语字母" (VoiceFrame2), "日语音标" (VoiceFrame3) and
// "语法学习" (GrammarFrame).
void registerPronunciationFrames(FrameRegistry& registry);

} // namespace lb
