#pragma once

#include "storage/SessionLoader.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace lb {

// The four answers A–D of a listen-and-choose question: three wrong answers drawn from the lesson's other
// words, and the place of the right one.
namespace choicedraw {

struct Choices {
    int rightPosition = 0; // 0..3: A..D
    // The row number whose text each position shows; 0 where the lesson has no further word to offer (the
    // position then stays empty and cannot be chosen).
    std::array<int, 4> rows{};
};

// Draws the answers for the row `current` (a row number of `WordTemp`): from a copy of `allItems` without
// the current row's first occurrence, three rows are drawn one by one (an index uniform over the copy's
// current length; the row drawn leaves the copy), then the right position uniformly from 0..3. The drawn
// rows fill the other positions by this table (first, second, third drawn row):
//
//     right A: B C D      right B: A C D      right C: B A D      right D: B C A
//
// A drawn row whose answer text is empty, or the same as the right answer's or an earlier drawn row's, is
// passed over (it would show an empty answer, or a second answer that reads as the right one), and the
// drawing goes on while the copy has rows. A lesson of fewer than 4 usable words leaves positions empty.
Choices draw(const std::vector<int>& allItems, int current, const std::function<QString(int row)>& answerText,
             const RandomSource& random);

// The draws in force: the program's random source unless a test fixed one (an empty source goes back).
RandomSource randomSource();
void setRandomSource(RandomSource source);

} // namespace choicedraw

} // namespace lb
