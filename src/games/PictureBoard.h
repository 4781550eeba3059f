#pragma once

#include "storage/SessionLoader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace lb {

// One word of the picture game: the text its word tile shows (brackets and what they hold taken out), its
// meaning, and the Japanese clip of its own row, which speaks it whatever its tile shows.
struct GameWord {
    QString text;
    QString meaning;
    QByteArray clip;
};

// The rules of the picture word game ("单词拆图") without a screen: 30 tiles numbered row by row from the top
// left, 15 words dealt onto them, each on a word tile and a meaning tile with the same icon, and the clicks
// that pair them. The frame shows what the board says and plays what a click asks for.
class PictureBoard {
public:
    static constexpr int TileCount = 30;
    static constexpr int PairCount = 15;
    static constexpr int IconCount = 15;
    static constexpr int PictureCount = 24;

    enum class Side { None, Word, Meaning };
    enum class Sound { None, Click, Ok, Fail };

    struct Tile {
        Side side = Side::None;
        int pair = -1; // index into words(), -1 for a tile not dealt
        QString text;
        int icon = 0; // icon record 1..15, 0 for none
        bool shown = true;
        bool bold = false;
    };

    // What a click asks the frame to do.
    struct Click {
        bool handled = false;        // false: a hidden or undealt tile, nothing happens
        bool startCountdown = false; // the first click of this board
        Sound sound = Sound::None;   // played when "声音提示" is ticked
        int speakPair = -1;          // the pair whose Japanese word is spoken when "朗读发音" is ticked
        bool pairRemoved = false;
        bool won = false; // the 15th pair is gone
    };

    // The load step: the lesson's words in table order, shuffled together (word i keeps its meaning).
    void setWords(const QList<GameWord>& words, const RandomSource& random);
    const QList<GameWord>& words() const { return m_words; }
    // A board needs 15 words; a lesson of more gives a random choice of 15.
    bool canDeal() const { return m_words.size() >= PairCount; }

    // Every tile shown, empty, not bold; nothing dealt, nothing selected.
    void reset();
    // The deal step: 15 random tiles for the words (in draw order), the 15 others in random order for their
    // meanings, the icons 1..15 in random order, and a background picture record. Needs canDeal().
    void deal(const RandomSource& random);
    bool dealt() const { return !m_wordTiles.isEmpty(); }

    // Tile n, 1..30.
    const Tile& tile(int n) const { return m_tiles[size_t(n - 1)]; }
    const QList<int>& wordTiles() const { return m_wordTiles; }
    const QList<int>& meaningTiles() const { return m_meaningTiles; }
    const QList<int>& iconOrder() const { return m_iconOrder; }
    // 1..24: the background picture's record (a draw of 0 or 1 both give the first).
    int pictureRecord() const { return m_pictureRecord; }

    bool started() const { return m_started; }
    bool selecting() const { return m_selecting; }
    int selectedTile() const { return m_selectedTile; }
    const QString& selectedText() const { return m_selectedText; }
    int matchedPairs() const { return m_matchedPairs; }

    // A click on tile n. Pairs are judged by their texts: a meaning tile whose text equals the expected
    // meaning is right even when it was dealt for another word. After a wrong or same-side pair nothing
    // stays selected.
    Click click(int n);

private:
    Tile& at(int n) { return m_tiles[size_t(n - 1)]; }
    void deselect();
    void removePair(int a, int b);

    QList<GameWord> m_words;
    std::array<Tile, TileCount> m_tiles{};
    QList<int> m_wordTiles;
    QList<int> m_meaningTiles;
    QList<int> m_iconOrder;
    int m_pictureRecord = 1;
    bool m_started = false;
    bool m_selecting = false;
    int m_selectedTile = 0;
    QString m_selectedText;
    int m_matchedPairs = 0;
};

} // namespace lb
