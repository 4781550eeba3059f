/*
 * Keeps the state of a pairing game and judges its clicks without touching any widget. setWords
 * shuffles the lesson, deal spreads the first pairs of that list over the tiles, and click moves
 * between nothing selected, one tile selected and a pair judged, returning what the caller should
 * show or play. Between calls m_selecting is true exactly when m_selectedTile is above 0.
 */
#include "games/PictureBoard.h"

#include "games/GameDraws.h"

#include <algorithm>

namespace lb {

void PictureBoard::setWords(const QList<GameWord>& words, const RandomSource& random) {
    QList<GameWord> left = words;
    m_words.clear();
    m_words.reserve(left.size());
    while (!left.isEmpty()) {
        // The clamp keeps the index valid even if the source returns a number outside the range.
        // Drawing without replacement from A, B, C with 2, 0, 0 gives C, A, B.
        const int r = std::clamp(random(int(left.size())), 0, int(left.size()) - 1);
        m_words << left.takeAt(r);
    }
}

// The words and the picture record are kept, so the same lesson can be dealt again. A fresh Tile
// is shown, which brings removed tiles back.
void PictureBoard::reset() {
    m_tiles.fill(Tile{});
    m_wordTiles.clear();
    m_meaningTiles.clear();
    m_iconOrder.clear();
    m_started = false;
    m_selecting = false;
    m_selectedTile = 0;
    m_selectedText.clear();
    m_matchedPairs = 0;
}

void PictureBoard::deal(const RandomSource& random) {
    reset();
    // The reset has already run, so with too few words the board is left empty and dealt() is
    // false.
    if (!canDeal()) {
        return;
    }
    // One shuffle of all tile numbers is cut in two, so no tile can get both a word and a meaning.
    const QList<int> tiles = games::shuffledNumbers(TileCount, random);
    m_wordTiles = tiles.mid(0, PairCount);
    m_meaningTiles = tiles.mid(PairCount, PairCount);
    m_iconOrder = games::shuffledNumbers(IconCount, random);
    // Position i links both tile lists, the icons and m_words. If the lists begin with tiles 7 and
    // 22 and icon 4, both tiles get pair 0 and icon 4.
    for (int i = 0; i < PairCount; ++i) {
        Tile& word = at(m_wordTiles[i]);
        word.side = Side::Word;
        word.pair = i;
        word.text = m_words[i].text;
        word.icon = m_iconOrder[i];
        Tile& meaning = at(m_meaningTiles[i]);
        meaning.side = Side::Meaning;
        meaning.pair = i;
        meaning.text = m_words[i].meaning;
        meaning.icon = m_iconOrder[i];
    }
    // A whole number 0..24, then that many records on from the first less one: 0 and 1 both give the first.
    m_pictureRecord = std::max(1, random(PictureCount + 1));
}

void PictureBoard::deselect() {
    // Tile 0 means no selection and has no array element, so at() must not be called with it.
    if (m_selectedTile > 0) {
        at(m_selectedTile).bold = false;
    }
    m_selecting = false;
    m_selectedText.clear();
    m_selectedTile = 0;
}

void PictureBoard::removePair(int a, int b) {
    ++m_matchedPairs;
    at(a).shown = false;
    at(b).shown = false;
    deselect();
}

PictureBoard::Click PictureBoard::click(int n) {
    Click c;
    // The range is tested first because tile() does not check it. A removed tile keeps its side
    // and text, so only its shown flag rejects it.
    if (n < 1 || n > TileCount || !tile(n).shown || tile(n).side == Side::None) {
        return c;
    }
    c.handled = true;
    if (!m_started) {
        m_started = true;
        c.startCountdown = true;
    }
    if (n == m_selectedTile) {
        deselect();
        c.sound = Sound::Fail;
        return c;
    }
    const Tile& clicked = tile(n);
    if (m_selecting) {
        m_selecting = false;
        const Tile& selected = tile(m_selectedTile);
        bool right = false;
        if (selected.side == clicked.side) {
            right = false;
        } else if (selected.side == Side::Word) {
            // Whichever side was clicked first, speakPair is taken from the word tile. Where two
            // words share a meaning, the two tiles can carry different pair numbers.
            right = clicked.text == m_words[selected.pair].meaning;
            c.speakPair = selected.pair;
        } else {
            right = clicked.text == m_words[selected.pair].text;
            c.speakPair = clicked.pair;
        }
        if (right) {
            removePair(m_selectedTile, n);
            c.pairRemoved = true;
            c.sound = Sound::Ok;
            c.won = m_matchedPairs == PairCount;
        } else {
            deselect();
            // The pair to speak was set before the texts were judged, so a wrong answer has to
            // take it back.
            c.speakPair = -1;
            c.sound = Sound::Fail;
        }
        return c;
    }
    m_selecting = true;
    m_selectedText = clicked.text;
    m_selectedTile = n;
    at(n).bold = true;
    c.sound = Sound::Click;
    if (clicked.side == Side::Word) {
        c.speakPair = clicked.pair;
    }
    return c;
}

} // namespace lb
