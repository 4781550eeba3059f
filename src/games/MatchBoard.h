#pragma once

#include "storage/SessionLoader.h"

#include <QList>
#include <QString>

#include <array>

namespace lb {

// The rules of the word matching game ("单词连线") without a screen: a page of up to seven words in the left
// column (labels 1..7, top to bottom) and their meanings in another random order in the right column
// (labels 8..14), the label tags, and the clicks that join a word to its meaning.
class MatchBoard {
public:
    static constexpr int RowCount = 7;
    static constexpr int LabelCount = 14;
    static constexpr int JoinedTag = -1;

    struct Word {
        QString text;    // FlStrDisp, as it is
        QString meaning; // CiYi
    };
    struct Label {
        QString text;
        int tag = 0;  // 0 empty, 1..7 the pair on this page, -1 joined
        int icon = 0; // icon record, 0 for none
        bool blue = false;
        bool bold = false;
    };
    struct Join {
        int wordLabel;    // 1..7
        int meaningLabel; // 8..14
    };
    enum class Sound { None, Ok, Fail };
    // What a click asks the frame to do.
    struct Click {
        bool handled = false;        // false: a joined or empty label, nothing happens
        bool startCountdown = false; // the first click of this page
        Sound sound = Sound::None;   // played when "声音提示" is ticked
        QString speak;               // a word label's text, spoken when "朗读发音" is ticked
        bool joined = false;         // a pair was joined: the lines are redrawn
    };

    static bool isWordLabel(int n) { return n >= 1 && n <= RowCount; }
    // The row 1..7 of a label in its column.
    static int rowOf(int n) { return isWordLabel(n) ? n : n - RowCount; }

    // Every label emptied (no text, black, not bold, tag 0, no icon), no joins, nothing selected.
    void clear();
    // Deals a page of the given words (at most seven are taken): word k on label k with tag k, its meaning
    // on the right column's row MeaningSlots[k], both with icon IconOrder[k].
    void dealPage(const QList<Word>& words, const RandomSource& random);

    int pagePairs() const { return m_pagePairs; }
    const QList<int>& iconOrder() const { return m_iconOrder; }
    const QList<int>& meaningSlots() const { return m_meaningSlots; }
    // Label n, 1..14.
    const Label& label(int n) const { return m_labels[size_t(n - 1)]; }
    const QList<Join>& joinedPairs() const { return m_joined; }
    bool pageComplete() const { return m_pagePairs > 0 && m_joined.size() == m_pagePairs; }

    bool started() const { return m_started; }
    bool selecting() const { return m_selecting; }
    int selectedLabel() const { return m_selectedLabel; }
    int selectedTag() const { return m_selectedTag; }

    Click click(int n);

private:
    Label& at(int n) { return m_labels[size_t(n - 1)]; }
    // Every label still in play turns black and loses its bold; joined labels stay blue and bold.
    void resetColours();

    std::array<Label, LabelCount> m_labels{};
    QList<int> m_iconOrder;
    QList<int> m_meaningSlots;
    QList<Join> m_joined;
    int m_pagePairs = 0;
    bool m_started = false;
    bool m_selecting = false;
    int m_selectedLabel = 0;
    int m_selectedTag = 0;
};

// Where a joining line meets a column: the centre of row r (1..7) of tiles h pixels high below a bevel,
// r·h + bevel − round(h / 2), halves rounded to even.
int joinLineY(int row, int tileHeight, int bevel);

} // namespace lb
