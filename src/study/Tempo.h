#pragma once

namespace lb {

// The shared tempo (`Tempo`), owned here and nowhere else: −50..50, 0 = natural speed, the tempo handed to
// the player for every clip a frame starts. The shell reads it from the settings ("SystemSet", "Tempo", 0
// when missing) when the main window shows and whenever a study frame is shown; a frame's speed slider sets
// it for as long as that frame is open and stores its position under "SystemSet", `LbTTSSpeed_A`, which
// nothing reads back. Every value is clamped to the range here, once, whoever gives it.
namespace tempo {

constexpr int Minimum = -50;
constexpr int Maximum = 50;

int value();
void set(int tempo); // clamped to −50..50
// Tempo := the setting "SystemSet"/"Tempo" (0 when missing); returns it.
int loadFromSettings();
// A study frame's speed slider was moved: Tempo := position, and the position is stored.
void sliderMoved(int position);

} // namespace tempo

} // namespace lb
