/*
 * Keeps one tempo for the whole program, changed only through set(), which clamps it.
 */
#include "study/Tempo.h"

#include "base/Settings.h"
#include "study/StudySettings.h"

#include <algorithm>

namespace lb::tempo {

namespace {
int shared = 0;
}

int value() {
    return shared;
}

void set(int tempo) {
    shared = std::clamp(tempo, Minimum, Maximum);
}

int loadFromSettings() {
    set(SystemSetKeys(settings()).tempo());
    return shared;
}

void sliderMoved(int position) {
    set(position);
    // The clamped value is stored: a position of 70 writes 50.
    SystemSetKeys(settings()).storeSliderTempo(shared);
}

} // namespace lb::tempo
