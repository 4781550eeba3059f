#include "games/GameDraws.h"

#include <algorithm>

namespace lb::games {

namespace {

RandomSource& installed() {
    static RandomSource source;
    return source;
}

RandomSource& programSource() {
    static RandomSource source = randomSource();
    return source;
}

} // namespace

QList<int> shuffledNumbers(int count, const RandomSource& random) {
    QList<int> left;
    for (int i = 1; i <= count; ++i) {
        left << i;
    }
    QList<int> drawn;
    drawn.reserve(left.size());
    while (!left.isEmpty()) {
        const int r = std::clamp(random(int(left.size())), 0, int(left.size()) - 1);
        drawn << left.takeAt(r);
    }
    return drawn;
}

const RandomSource& random() {
    return installed() ? installed() : programSource();
}

void setRandomSource(RandomSource source) {
    installed() = std::move(source);
}

} // namespace lb::games
