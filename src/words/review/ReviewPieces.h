#pragma once

namespace lb {

class LessonStudy;

// What the three pages of the word review frame share (their buttons: words/WordPageParts.h).
namespace reviewpieces {

// Every "发 音" of the frame, and every word a page plays, goes through the speak timer.
constexpr int SpeakDelayMs = 200;

// Plays the current word (its Japanese clip, never muted, at the speed slider's tempo) after the speak
// timer's delay.
void speak(LessonStudy& study);

} // namespace reviewpieces

} // namespace lb
