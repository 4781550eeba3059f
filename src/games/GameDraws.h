#pragma once

#include "storage/SessionLoader.h"

#include <QList>

namespace lb::games {

// The numbers 1..count in random order: repeatedly draw one uniformly among the numbers left, append it and
// remove it, until none is left.
QList<int> shuffledNumbers(int count, const RandomSource& random);

// The random draws of both games: the program's generator, unless a test installed a fixed sequence (an
// empty source goes back to the program's).
const RandomSource& random();
void setRandomSource(RandomSource source);

} // namespace lb::games
