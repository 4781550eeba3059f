/*
 * Draws wrong answers from a shrinking pool of rows and places them around the right one. The
 * caller passes the random source to draw; randomSource returns the override while one is set.
 */
#include "words/review/ChoiceDraw.h"

#include <QStringList>

#include <algorithm>

namespace lb::choicedraw {

namespace {

RandomSource& randomOverride() {
    static RandomSource source;
    return source;
}

int drawBelow(const RandomSource& random, int n) {
    // Clamping turns whatever the source returns into a valid index: with n 4, a 7 becomes 3. n
    // must be at least 1.
    return std::clamp(random(n), 0, n - 1);
}

} // namespace

Choices draw(const std::vector<int>& allItems, int current, const std::function<QString(int row)>& answerText,
             const RandomSource& random) {
    // Where the first, second and third drawn row go, by the right position.
    static constexpr std::array<std::array<int, 3>, 4> Placement{
        {{1, 2, 3}, {0, 2, 3}, {1, 0, 3}, {1, 2, 0}}};

    std::vector<int> pool = allItems;
    if (const auto it = std::find(pool.begin(), pool.end(), current); it != pool.end()) {
        pool.erase(it);
    }
    QStringList shown{answerText(current)};
    std::vector<int> drawn;
    while (drawn.size() < 3 && !pool.empty()) {
        const auto at = pool.begin() + drawBelow(random, int(pool.size()));
        const int row = *at;
        pool.erase(at);
        const QString text = answerText(row);
        // Comparing with current catches its further occurrences in the list, as only the first
        // was erased.
        if (row == current || text.isEmpty() || shown.contains(text)) {
            continue;
        }
        shown << text;
        drawn.push_back(row);
    }

    Choices choices;
    choices.rightPosition = drawBelow(random, 4);
    choices.rows[size_t(choices.rightPosition)] = current;
    for (size_t k = 0; k < drawn.size(); ++k) {
        // With right position 2 and one row drawn, that row goes to 1, while 0 and 3 keep row 0.
        choices.rows[size_t(Placement[size_t(choices.rightPosition)][k])] = drawn[k];
    }
    return choices;
}

RandomSource randomSource() {
    return randomOverride() ? randomOverride() : lb::randomSource();
}

void setRandomSource(RandomSource source) {
    randomOverride() = std::move(source);
}

} // namespace lb::choicedraw
