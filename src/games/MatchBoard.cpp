/*
 * Keeps the state of one page of the matching game and decides what each click means. Dealing
 * gives a word and its meaning the same positive tag; two successive clicks on different labels
 * with equal tags join them. A joined label's tag becomes JoinedTag, which takes it out of later
 * clicks and colour resets. The board only returns requests for sound, speech and the countdown,
 * and the caller carries them out.
 */
#include "games/MatchBoard.h"

#include "games/GameDraws.h"

#include <cmath>

namespace lb {

void MatchBoard::clear() {
    m_labels.fill(Label{});
    m_iconOrder.clear();
    m_meaningSlots.clear();
    m_joined.clear();
    m_pagePairs = 0;
    m_started = false;
    m_selecting = false;
    m_selectedLabel = 0;
    m_selectedTag = 0;
}

void MatchBoard::dealPage(const QList<Word>& words, const RandomSource& random) {
    // This empties the rows a short page leaves unused and clears the started mark, so the new
    // page's first click starts the countdown again.
    clear();
    m_pagePairs = int(std::min<qsizetype>(words.size(), RowCount));
    m_iconOrder = games::shuffledNumbers(m_pagePairs, random);
    m_meaningSlots = games::shuffledNumbers(m_pagePairs, random);
    for (int k = 1; k <= m_pagePairs; ++k) {
        const Word& w = words[k - 1];
        Label& word = at(k);
        word.text = w.text;
        word.tag = k;
        word.icon = m_iconOrder[k - 1];
        // A slot must lie in 1..7. If pair 3 has slot 5, its meaning goes on label 7 + 5 = 12 with
        // tag 3.
        Label& meaning = at(RowCount + m_meaningSlots[k - 1]);
        meaning.text = w.meaning;
        meaning.tag = k;
        meaning.icon = m_iconOrder[k - 1];
    }
}

void MatchBoard::resetColours() {
    for (Label& l : m_labels) {
        if (l.tag > 0) {
            l.blue = false;
            l.bold = false;
        }
    }
}

MatchBoard::Click MatchBoard::click(int n) {
    Click c;
    // The range is tested first because label() indexes the array with n - 1 unchecked.
    if (n < 1 || n > LabelCount || label(n).tag == JoinedTag || label(n).text.isEmpty()) {
        return c;
    }
    c.handled = true;
    if (!m_started) {
        m_started = true;
        c.startCountdown = true;
    }
    Label& clicked = at(n);
    if (!m_selecting) {
        m_selecting = true;
        m_selectedLabel = n;
        m_selectedTag = clicked.tag;
        clicked.blue = true;
        clicked.bold = true;
        if (isWordLabel(n)) {
            c.speak = clicked.text;
        }
        return c;
    }
    m_selecting = false;
    // The selected label shares its own tag, so the label number must differ too.
    if (n != m_selectedLabel && clicked.tag == m_selectedTag) {
        if (isWordLabel(n)) {
            c.speak = clicked.text;
        }
        clicked.blue = true;
        clicked.bold = true;
        // The pair may be clicked in either order, but a Join stores the word first.
        const int word = isWordLabel(n) ? n : m_selectedLabel;
        const int meaning = isWordLabel(n) ? m_selectedLabel : n;
        m_joined << Join{word, meaning};
        at(word).tag = JoinedTag;
        at(meaning).tag = JoinedTag;
        c.joined = true;
        c.sound = Sound::Ok;
    } else {
        // The selected label again, or a label of another pair (two words or two meanings never share a tag).
        resetColours();
        c.sound = Sound::Fail;
    }
    m_selectedLabel = 0;
    m_selectedTag = 0;
    return c;
}

int joinLineY(int row, int tileHeight, int bevel) {
    // For row 1, height 85 and bevel 5, the half of 42.5 rounds to 42, giving 85 + 5 - 42 = 48.
    const int half = int(std::nearbyint(tileHeight / 2.0)); // the default rounding mode rounds halves to even
    return row * tileHeight + bevel - half;
}

} // namespace lb
