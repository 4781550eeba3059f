// The rules of both word games without a screen: the deal of the picture board and of a matching page from
// fixed random draws, every kind of click as a table, the joining lines' rows, and the countdown on the
// manual clock.
#include "base/Clock.h"
#include "games/GameCountdown.h"
#include "games/GameDraws.h"
#include "games/MatchBoard.h"
#include "games/PictureBoard.h"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>

using lb::MatchBoard;
using lb::PictureBoard;

namespace {

// Draws that always take the first of what is left: every shuffle keeps its order.
int first(int) {
    return 0;
}
// Draws that always take the last: every shuffle reverses.
int last(int n) {
    // Holds for n of 1 or more, where the result stays in 0..n-1; for n = 0 it would be -1, which
    // is no valid index.
    return n - 1;
}

// Word i gets the texts 語i and 义i and the clip ja:i, counted from 0, so the number in a text
// equals the word's index. In an ordered deal 語0 is therefore the word logged as speak0.
// matchWords below counts from 1 instead.
QList<lb::GameWord> words(int count) {
    QList<lb::GameWord> out;
    for (int i = 0; i < count; ++i) {
        out << lb::GameWord{QStringLiteral("語%1").arg(i), QStringLiteral("义%1").arg(i),
                            "ja:" + QByteArray::number(i)};
    }
    return out;
}

// A board dealt in order: word i on tile i + 1, its meaning on tile i + 16, icon i + 1.
PictureBoard orderedBoard(QList<lb::GameWord> lessonWords = words(15)) {
    // The words go in before the deal, because the deal takes its texts from them. Both steps use
    // the same order-keeping draw: with the default words, tile 1 holds 語0 and tile 16 holds 义0,
    // both with icon 1. A test may pass its own 15 words to plant equal texts.
    PictureBoard board;
    board.setWords(lessonWords, first);
    board.deal(first);
    return board;
}

// Gives the names used in the expected logs. None leaves the switch and reaches the final return,
// as would any value without a case of its own.
QString soundName(PictureBoard::Sound s) {
    switch (s) {
    case PictureBoard::Sound::Click:
        return QStringLiteral("click");
    case PictureBoard::Sound::Ok:
        return QStringLiteral("ok");
    case PictureBoard::Sound::Fail:
        return QStringLiteral("fail");
    case PictureBoard::Sound::None:
        break;
    }
    return QStringLiteral("none");
}

// Turns "1,16" into 1 and 16. Skipping empty parts matters for a blank list: a plain split would
// yield one empty part, which toInt reads as 0, and a comparison with an empty list of tiles would
// fail.
QList<int> numbers(const QString& list) {
    QList<int> out;
    for (const QString& n : list.split(u',', Qt::SkipEmptyParts)) {
        out << n.toInt();
    }
    return out;
}

// Each click as "sound" or "sound+speak<pair>"; a click that does nothing as "-".
QString playPicture(PictureBoard& board, const QString& clicks) {
    // Plays the clicks on the caller's board, so the board keeps its state afterwards and a test
    // can go on clicking or inspect it. On an ordered board "1,16" gives "click+speak0 ok+speak0".
    QStringList log;
    for (int n : numbers(clicks)) {
        const PictureBoard::Click c = board.click(n);
        // An ignored click still leaves an entry, so the log has one entry per click and the
        // positions of the two lists agree.
        if (!c.handled) {
            log << QStringLiteral("-");
            continue;
        }
        // Pair 0 is a real pair, so the check is for 0 or more; a negative number means that
        // nothing is spoken.
        log << soundName(c.sound) +
                   (c.speakPair >= 0 ? QStringLiteral("+speak%1").arg(c.speakPair) : QString());
    }
    return log.join(u' ');
}

// Overload for the matching game, chosen by the enum's type. Its successes and failures are logged
// as OK and Fail, so they can't be mistaken for the picture board's lower-case names.
QString soundName(MatchBoard::Sound s) {
    return s == MatchBoard::Sound::Ok     ? QStringLiteral("OK")
           : s == MatchBoard::Sound::Fail ? QStringLiteral("Fail")
                                          : QStringLiteral("none");
}

// Works like playPicture, but this board reports the spoken word as text rather than as a pair
// number, and an empty text means silence. With meanings in order, "2,9" gives "none+speak:語2 OK":
// selecting makes no sound effect here.
QString playMatch(MatchBoard& board, const QString& clicks) {
    QStringList log;
    for (int n : numbers(clicks)) {
        const MatchBoard::Click c = board.click(n);
        if (!c.handled) {
            log << QStringLiteral("-");
            continue;
        }
        log << soundName(c.sound) + (c.speak.isEmpty() ? QString() : QStringLiteral("+speak:") + c.speak);
    }
    return log.join(u' ');
}

// Counts from 1, so that word k stands on label k and has tag k when the page is dealt in order.
QList<MatchBoard::Word> matchWords(int count) {
    QList<MatchBoard::Word> out;
    for (int i = 1; i <= count; ++i) {
        out << MatchBoard::Word{QStringLiteral("語%1").arg(i), QStringLiteral("义%1").arg(i)};
    }
    return out;
}

} // namespace

// Qt Test runs the private slots one by one, and a slot whose name ends in _data supplies the rows
// for the slot named before that ending. Each test builds its own board or clock; the one thing
// reaching beyond a test is the current clock, which the countdown tests set back to null at their
// end.
class TestGamesBoards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shuffledNumbersDrawAmongTheNumbersLeft();

    void dealNeedsFifteenWords_data();
    void dealNeedsFifteenWords();
    void dealSplitsTheTilesAndPairsTheIcons();
    void dealFollowsTheDraws();
    void backgroundRecord_data();
    void backgroundRecord();
    void wordsAreShuffledTogether();
    void pictureClicks_data();
    void pictureClicks();
    void pairsAreJudgedByTheirTexts();
    void fifteenPairsWinTheBoard();
    void onlyTheFirstClickStartsTheCountdown();

    void pageDealsUpToSevenPairs_data();
    void pageDealsUpToSevenPairs();
    void meaningsGoToTheirSlots();
    void matchClicks_data();
    void matchClicks();
    void joinsRunFromTheWordWhicheverWasClickedFirst();
    void wrongClickKeepsJoinedLabelsBlue();
    void joinLineRows_data();
    void joinLineRows();

    void countdownCountsGameTimeTicks();
    void countdownDoesNothingWhileUnlimited();
    void countdownStopsWhenAnotherFrameIsCurrent();
};

void TestGamesBoards::shuffledNumbersDrawAmongTheNumbersLeft() {
    QCOMPARE(lb::games::shuffledNumbers(5, first), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(lb::games::shuffledNumbers(5, last), (QList<int>{5, 4, 3, 2, 1}));
    // The draw is among what is left: 1 of {1..4} is 2, then 1 of {1,3,4} is 3, ...
    QList<int> draws{1, 1, 1, 0};
    // Records the limit passed to each draw, so the test checks both what the shuffle returns and
    // how it asks for its numbers.
    QList<int> asked;
    const auto scripted = [&](int n) {
        asked << n;
        return draws.takeFirst();
    };
    // The trace goes on with 1 of {1,4}, which is 4, and ends with draw 0 taking the 1 that is
    // left.
    QCOMPARE(lb::games::shuffledNumbers(4, scripted), (QList<int>{2, 3, 4, 1}));
    // The limit shrinks by one each time, and a draw is made even for the last number, where 0 is
    // the sole choice. Scripted draws must therefore hold one value per number.
    QCOMPARE(asked, (QList<int>{4, 3, 2, 1}));
    QVERIFY(lb::games::shuffledNumbers(0, first).isEmpty());
}

void TestGamesBoards::dealNeedsFifteenWords_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("dealt");
    QTest::newRow("14 words") << 14 << false;
    QTest::newRow("15 words") << 15 << true;
    QTest::newRow("20 words") << 20 << true;
    QTest::newRow("no words") << 0 << false;
}

// The deal is called even when canDeal says no: it must then leave the board undealt with 30 blank
// tiles. With 20 words the count of texts is still 30, since 15 words and 15 meanings fill the
// board.
void TestGamesBoards::dealNeedsFifteenWords() {
    QFETCH(int, count);
    QFETCH(bool, dealt);
    PictureBoard board;
    board.setWords(words(count), first);
    QCOMPARE(board.canDeal(), dealt);
    board.deal(first);
    QCOMPARE(board.dealt(), dealt);
    int withText = 0;
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        withText += board.tile(n).text.isEmpty() ? 0 : 1;
    }
    QCOMPARE(withText, dealt ? 30 : 0);
}

void TestGamesBoards::dealSplitsTheTilesAndPairsTheIcons() {
    // Any draws: the word and meaning tiles split 1..30, both tiles of a pair share an icon, icons are 1..15.
    quint32 seed = 7;
    const auto lcg = [&seed](int n) {
        // Unsigned arithmetic wraps at 32 bits, which is well defined, so the sequence is the same
        // in each run. The draw uses the upper half of the state, because the low bits of such a
        // generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    PictureBoard board;
    // The draw function holds the seed by reference, so the deal continues the sequence where the
    // word shuffle stopped instead of repeating it.
    board.setWords(words(20), lcg);
    board.deal(lcg);
    // A set drops duplicates, so a tile given to both a word and a meaning would leave fewer than
    // 30 entries. Thirty different whole numbers with minimum 1 and maximum 30 can only be 1..30
    // without a gap.
    QSet<int> tiles;
    for (int t : board.wordTiles() + board.meaningTiles()) {
        tiles.insert(t);
    }
    QCOMPARE(tiles.size(), 30);
    QCOMPARE(*std::min_element(tiles.begin(), tiles.end()), 1);
    QCOMPARE(*std::max_element(tiles.begin(), tiles.end()), 30);
    QSet<int> icons;
    for (int i = 0; i < PictureBoard::PairCount; ++i) {
        // Index i ties the lists together: wordTiles()[i], meaningTiles()[i] and words()[i] belong
        // to the same pair.
        const PictureBoard::Tile& word = board.tile(board.wordTiles()[i]);
        const PictureBoard::Tile& meaning = board.tile(board.meaningTiles()[i]);
        QCOMPARE(word.side, PictureBoard::Side::Word);
        QCOMPARE(meaning.side, PictureBoard::Side::Meaning);
        QCOMPARE(word.icon, meaning.icon);
        QCOMPARE(word.text, board.words()[i].text);
        QCOMPARE(meaning.text, board.words()[i].meaning);
        icons.insert(word.icon);
    }
    // Fifteen different icons for fifteen pairs means that no two pairs share one.
    QCOMPARE(icons.size(), 15);
    QVERIFY(board.pictureRecord() >= 1 && board.pictureRecord() <= 24);
}

void TestGamesBoards::dealFollowsTheDraws() {
    PictureBoard board;
    // The words keep their order here, so pair 0 is still 語0 and the reversal seen below comes
    // from the deal alone.
    board.setWords(words(15), first);
    board.deal(last);
    // Drawing the last tile left each time: words on 30..16, meanings on 15..1, icons 15..1, picture 24.
    QCOMPARE(board.wordTiles().first(), 30);
    QCOMPARE(board.wordTiles().last(), 16);
    QCOMPARE(board.meaningTiles().first(), 15);
    QCOMPARE(board.meaningTiles().last(), 1);
    QCOMPARE(board.iconOrder().first(), 15);
    // Pair 0 got the first word tile, 30, and the first meaning tile, 15, and both carry the first
    // icon drawn, 15.
    QCOMPARE(board.tile(30).text, QStringLiteral("語0"));
    QCOMPARE(board.tile(15).text, QStringLiteral("义0"));
    QCOMPARE(board.tile(30).icon, 15);
    // The picture is drawn among 25 values, so the last one is 24, which is used unchanged as the
    // record.
    QCOMPARE(board.pictureRecord(), 24);
}

void TestGamesBoards::backgroundRecord_data() {
    QTest::addColumn<int>("draw");
    QTest::addColumn<int>("record");
    QTest::newRow("0 gives the first") << 0 << 1;
    QTest::newRow("1 gives the first") << 1 << 1;
    QTest::newRow("2 gives the second") << 2 << 2;
    QTest::newRow("24 gives the last") << 24 << 24;
}

// Draws 0 and 1 both lead to record 1, while the other tested draws are the record number itself.
// No record 0 may come out, because the records start at 1.
void TestGamesBoards::backgroundRecord() {
    QFETCH(int, draw);
    QFETCH(int, record);
    PictureBoard board;
    board.setWords(words(15), first);
    int asked = 0;
    board.deal([&](int n) {
        // Overwritten at each draw, so after the deal it holds the limit of the final one.
        asked = n;
        // The tested value goes to a draw among 25, where 0..24 are all in range; draws with
        // another limit get 0, which suits any of them.
        return n == 25 ? draw : 0;
    });
    QCOMPARE(asked, 25); // the picture is drawn last, among 0..24
    QCOMPARE(board.pictureRecord(), record);
}

// Text, meaning and clip of a word carry the same number, so a shuffle that moved them separately
// would show up as differing numbers.
void TestGamesBoards::wordsAreShuffledTogether() {
    PictureBoard board;
    board.setWords(words(20), last);
    QCOMPARE(board.words().size(), 20);
    QCOMPARE(board.words().first().text, QStringLiteral("語19"));
    for (const lb::GameWord& w : board.words()) {
        // Dropping the first character leaves the number: 語19 becomes 19, to be found again in 义19
        // and ja:19.
        QCOMPARE(w.meaning, QStringLiteral("义") + w.text.mid(1)); // each word keeps its own meaning
        QCOMPARE(w.clip, "ja:" + w.text.mid(1).toLatin1());
    }
    board.deal(first);
    // Only the first 15 of the shuffled words are dealt.
    QCOMPARE(board.tile(1).text, QStringLiteral("語19"));
    // Tile 15 shows the shuffled word at index 14, and 19 - 14 = 5. The words 語4 to 語0 stay off
    // this board.
    QCOMPARE(board.tile(15).text, QStringLiteral("語5"));
}

void TestGamesBoards::pictureClicks_data() {
    // Ordered board: word i on tile i + 1, meaning i on tile i + 16.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("log");
    // The tile still selected after the last click, with 0 for none. The hidden tiles are listed
    // in ascending order, as the test collects them from tile 1 upwards.
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("matched");
    QTest::addColumn<QString>("hidden");
    QTest::newRow("a word tile is selected and spoken") << "1"
                                                        << "click+speak0" << 1 << 0 << "";
    QTest::newRow("a meaning tile is selected, never spoken") << "16"
                                                              << "click" << 16 << 0 << "";
    QTest::newRow("the selected tile again deselects") << "1,1"
                                                       << "click+speak0 fail" << 0 << 0 << "";
    QTest::newRow("two word tiles") << "1,2"
                                    << "click+speak0 fail" << 0 << 0 << "";
    QTest::newRow("two meaning tiles") << "16,17"
                                       << "click fail" << 0 << 0 << "";
    // The word is spoken twice, once when its tile is selected and again when the pair is
    // completed.
    QTest::newRow("word then its meaning") << "1,16"
                                           << "click+speak0 ok+speak0" << 0 << 1 << "1,16";
    QTest::newRow("meaning then its word") << "16,1"
                                           << "click ok+speak0" << 0 << 1 << "1,16";
    // Tile 17 holds meaning 1, but word 0 on tile 1 expects meaning 0, so the pair is wrong and
    // the selection is dropped.
    QTest::newRow("word then another meaning") << "1,17"
                                               << "click+speak0 fail" << 0 << 0 << "";
    // A word tile clicked as the wrong second tile is not spoken, unlike one that starts a
    // selection or completes a pair.
    QTest::newRow("meaning then another word") << "17,1"
                                               << "click fail" << 0 << 0 << "";
    // The failure clears the selection, so tile 3 starts a new one instead of being judged against
    // tile 1 or 2.
    QTest::newRow("after a wrong pair the next click selects afresh")
        << "1,2,3"
        << "click+speak0 fail click+speak2" << 3 << 0 << "";
    QTest::newRow("a removed tile does nothing") << "1,16,1,16"
                                                 << "click+speak0 ok+speak0 - -" << 0 << 1 << "1,16";
    // Tiles 2 and 17 are word and meaning 1; tiles 18 and 3 are meaning and word 2. The second
    // pair shows that a match leaves nothing selected.
    QTest::newRow("two pairs in a row") << "2,17,18,3"
                                        << "click+speak1 ok+speak1 click ok+speak2" << 0 << 2 << "2,3,17,18";
    // These are the numbers just outside 1..30; they must be ignored without touching the board.
    QTest::newRow("a tile number off the board") << "0,31"
                                                 << "- -" << 0 << 0 << "";
}

void TestGamesBoards::pictureClicks() {
    QFETCH(QString, clicks);
    QFETCH(QString, log);
    QFETCH(int, selected);
    QFETCH(int, matched);
    QFETCH(QString, hidden);
    PictureBoard board = orderedBoard();
    // The board is inspected once the whole sequence has been played; the steps in between are
    // covered by the log.
    QCOMPARE(playPicture(board, clicks), log);
    QCOMPARE(board.selectedTile(), selected);
    QCOMPARE(board.selecting(), selected != 0);
    QCOMPARE(board.matchedPairs(), matched);
    QList<int> hiddenTiles;
    int bold = 0;
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        if (!board.tile(n).shown) {
            hiddenTiles << n;
        }
        bold += board.tile(n).bold ? 1 : 0;
    }
    QCOMPARE(hiddenTiles, numbers(hidden));
    QCOMPARE(bold, selected != 0 ? 1 : 0); // only the selected tile is bold
    if (selected != 0) {
        // Compared only while a tile is selected; the test makes no demand on the text otherwise.
        QCOMPARE(board.selectedText(), board.tile(selected).text);
    }
}

void TestGamesBoards::pairsAreJudgedByTheirTexts() {
    // Words 0 and 1 share a meaning; words 2 and 3 are written alike. A tile whose text equals the expected
    // one completes the pair whichever word it was dealt for; the word spoken is the word tile's own.
    QList<lb::GameWord> lesson = words(15);
    // Tiles 16 and 17 now both read 义0, so word tiles 1 and 2 each accept either of them.
    lesson[1].meaning = lesson[0].meaning;
    // Tiles 3 and 4 now both read 語2, so the meanings on tiles 18 and 19 each accept either word
    // tile.
    lesson[3].text = lesson[2].text;
    PictureBoard board = orderedBoard(lesson);
    QCOMPARE(playPicture(board, "1,17"), QStringLiteral("click+speak0 ok+speak0"));
    QCOMPARE(playPicture(board, "2,16"), QStringLiteral("click+speak1 ok+speak1"));
    // Tile 19 is the meaning of word 3, whose text is now 語2. Tile 3 reads 語2 and completes the
    // pair, yet pair 2 is spoken, because the sound follows the word tile that was clicked and not
    // the meaning.
    QCOMPARE(playPicture(board, "19,3"), QStringLiteral("click ok+speak2"));
    QCOMPARE(playPicture(board, "18,4"), QStringLiteral("click ok+speak3"));
    QCOMPARE(board.matchedPairs(), 4);
    // A meaning is compared with the word of its own pair: another word's tile is wrong.
    QCOMPARE(playPicture(board, "20,6"), QStringLiteral("click fail"));
}

void TestGamesBoards::fifteenPairsWinTheBoard() {
    PictureBoard board = orderedBoard();
    // Removes pairs 0 to 13, that is tiles 1..14 and 16..29, and leaves tiles 15 and 30. None of
    // these matches may report a win.
    for (int i = 0; i < 14; ++i) {
        board.click(i + 1);
        const PictureBoard::Click c = board.click(i + 16);
        QVERIFY(c.pairRemoved);
        QVERIFY(!c.won);
    }
    // The last pair is clicked meaning first, so the win is also shown to come when a word tile
    // completes the pair.
    board.click(30);
    const PictureBoard::Click c = board.click(15);
    QVERIFY(c.won);
    QCOMPARE(board.matchedPairs(), 15);
    for (int n = 1; n <= PictureBoard::TileCount; ++n) {
        QVERIFY(!board.tile(n).shown);
    }
}

void TestGamesBoards::onlyTheFirstClickStartsTheCountdown() {
    PictureBoard board = orderedBoard();
    QVERIFY(!board.started());
    QVERIFY(board.click(1).startCountdown);
    // This click deselects tile 1. The board is back without a selection, but the countdown must
    // not be started a second time.
    QVERIFY(!board.click(1).startCountdown);
    QVERIFY(!board.click(16).startCountdown);
    QVERIFY(board.started());
    board.deal(first); // a new board starts its own countdown again
    QVERIFY(!board.started());
    QVERIFY(board.click(5).startCountdown);
}

void TestGamesBoards::pageDealsUpToSevenPairs_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pairs");
    QTest::newRow("10 words: a page of 7") << 10 << 7;
    // The ten-word lesson leaves 10 - 7 = 3 words for its second page; this row deals such a rest
    // as a page of its own.
    QTest::newRow("then the page of 3") << 3 << 3;
    QTest::newRow("exactly 7") << 7 << 7;
    QTest::newRow("one word") << 1 << 1;
    QTest::newRow("no words") << 0 << 0;
}

void TestGamesBoards::pageDealsUpToSevenPairs() {
    QFETCH(int, count);
    QFETCH(int, pairs);
    MatchBoard board;
    board.dealPage(matchWords(count), first);
    QCOMPARE(board.pagePairs(), pairs);
    for (int r = 1; r <= MatchBoard::RowCount; ++r) {
        const bool used = r <= pairs;
        QCOMPARE(board.label(r).text.isEmpty(), !used);
        // The tag is the pair's number, and 0 marks a label that holds nothing.
        QCOMPARE(board.label(r).tag, used ? r : 0);
        QCOMPARE(board.label(r + 7).text.isEmpty(), !used); // first draws keep the meanings in rows 1..n
        // Empty tiles do nothing when clicked.
        if (!used) {
            QVERIFY(!board.click(r).handled);
            QVERIFY(!board.click(r + 7).handled);
        }
    }
    // This also runs for the row without words: a page with no pairs does not count as complete.
    QVERIFY(!board.pageComplete());
}

// A label's tag follows the pair and not the row. Meaning 1 lies in row 3, which is label 7 + 3 =
// 10, and still has tag 1, so both halves of a pair can be recognised wherever the meaning was
// put.
void TestGamesBoards::meaningsGoToTheirSlots() {
    MatchBoard board;
    board.dealPage(matchWords(3), last);
    // Reversed draws: meaning k on row 4 − k, icons 3, 2, 1 for pairs 1, 2, 3.
    QCOMPARE(board.meaningSlots(), (QList<int>{3, 2, 1}));
    QCOMPARE(board.label(10).text, QStringLiteral("义1"));
    QCOMPARE(board.label(10).tag, 1);
    QCOMPARE(board.label(8).text, QStringLiteral("义3"));
    QCOMPARE(board.label(8).tag, 3);
    QCOMPARE(board.label(1).icon, 3);
    QCOMPARE(board.label(10).icon, 3);
    // Pair 3 has its meaning in row 1, label 8, and the two share an icon just as pair 1 does.
    QCOMPARE(board.label(3).icon, board.label(8).icon);
}

void TestGamesBoards::matchClicks_data() {
    // Meanings in rows 1..n: word k on label k, its meaning on label k + 7.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("log");
    // Joins are written as word label, dash, meaning label, in the order they were made. The blue
    // list names the joined labels and any label still selected.
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("blue");
    QTest::newRow("a word is selected and spoken") << "2"
                                                   << "none+speak:語2"
                                                   << ""
                                                   << "2";
    QTest::newRow("a meaning is selected, never spoken") << "9"
                                                         << "none"
                                                         << ""
                                                         << "9";
    QTest::newRow("word then its meaning") << "2,9"
                                           << "none+speak:語2 OK"
                                           << "2-9"
                                           << "2,9";
    // The meaning is silent when selected, and the word is spoken as it completes the pair. In the
    // row above the word was already spoken at its selection, so the match brings the sound alone.
    QTest::newRow("meaning then its word") << "9,2"
                                           << "none OK+speak:語2"
                                           << "2-9"
                                           << "2,9";
    QTest::newRow("the selected label again") << "2,2"
                                              << "none+speak:語2 Fail"
                                              << ""
                                              << "";
    QTest::newRow("two words") << "1,2"
                               << "none+speak:語1 Fail"
                               << ""
                               << "";
    QTest::newRow("two meanings") << "8,9"
                                  << "none Fail"
                                  << ""
                                  << "";
    // Label 9 holds meaning 2, while label 1 is word 1, so the click fails and both labels lose
    // their blue.
    QTest::newRow("a word and another meaning") << "1,9"
                                                << "none+speak:語1 Fail"
                                                << ""
                                                << "";
    // A joined pair stays on the page in blue, but its labels no longer react, so it can't be
    // joined twice.
    QTest::newRow("a joined label does nothing") << "1,8,1,8"
                                                 << "none+speak:語1 OK - -"
                                                 << "1-8"
                                                 << "1,8";
    // The page has three pairs, so labels 4..7 and 11..14 are empty; 7 and 14 are the last of each
    // column.
    QTest::newRow("an empty label does nothing") << "7,14"
                                                 << "- -"
                                                 << ""
                                                 << "";
    // The middle pair is clicked meaning first, yet it is listed as 2-9 like the others.
    QTest::newRow("the whole page") << "1,8,9,2,3,10"
                                    << "none+speak:語1 OK none OK+speak:語2 none+speak:語3 OK"
                                    << "1-8,2-9,3-10"
                                    << "1,2,3,8,9,10";
}

void TestGamesBoards::matchClicks() {
    QFETCH(QString, clicks);
    QFETCH(QString, log);
    QFETCH(QString, joined);
    QFETCH(QString, blue);
    MatchBoard board;
    board.dealPage(matchWords(3), first);
    QCOMPARE(playMatch(board, clicks), log);
    QStringList joins;
    for (const MatchBoard::Join& j : board.joinedPairs()) {
        joins << QStringLiteral("%1-%2").arg(j.wordLabel).arg(j.meaningLabel);
        // Joining replaces the pair number on both labels with one common mark.
        QCOMPARE(board.label(j.wordLabel).tag, MatchBoard::JoinedTag);
        QCOMPARE(board.label(j.meaningLabel).tag, MatchBoard::JoinedTag);
    }
    QCOMPARE(joins.join(u','), joined);
    QList<int> blueLabels;
    for (int n = 1; n <= MatchBoard::LabelCount; ++n) {
        // Bold and blue go together on each label, so the list of blue labels below covers both.
        QCOMPARE(board.label(n).bold, board.label(n).blue);
        if (board.label(n).blue) {
            blueLabels << n;
        }
    }
    QCOMPARE(blueLabels, numbers(blue));
    // The page is dealt with three pairs in each row of the table, so three joins and a complete
    // page must coincide.
    QCOMPARE(board.pageComplete(), board.joinedPairs().size() == 3);
}

// With seven reversed meanings, pair k has its meaning on label 7 + (8 - k): 14 for pair 1 and 12
// for pair 3. One pair is started from each side, and both joins must still name the word label
// first.
void TestGamesBoards::joinsRunFromTheWordWhicheverWasClickedFirst() {
    MatchBoard board;
    board.dealPage(matchWords(7), last); // meaning k on row 8 − k
    board.click(14);                     // the meaning of pair 1 (row 7 of the right column)
    board.click(1);
    board.click(3);
    board.click(12); // pair 3's meaning on row 5
    QCOMPARE(board.joinedPairs().size(), 2);
    QCOMPARE(board.joinedPairs()[0].wordLabel, 1);
    QCOMPARE(board.joinedPairs()[0].meaningLabel, 14);
    QCOMPARE(board.joinedPairs()[1].wordLabel, 3);
    QCOMPARE(board.joinedPairs()[1].meaningLabel, 12);
}

void TestGamesBoards::wrongClickKeepsJoinedLabelsBlue() {
    MatchBoard board;
    board.dealPage(matchWords(3), first);
    // Joins pair 1 and leaves word 2 selected. The following click on label 10, meaning 3, is
    // wrong and may undo the look of the selected label only, not that of the joined pair.
    playMatch(board, "1,8,2");
    QVERIFY(board.label(2).blue);
    QCOMPARE(playMatch(board, "10"), QStringLiteral("Fail"));
    QVERIFY(!board.label(2).blue);
    QVERIFY(!board.label(10).blue);
    QVERIFY(board.label(1).blue && board.label(1).bold);
    QVERIFY(board.label(8).blue && board.label(8).bold);
    QVERIFY(!board.selecting());
}

// Each expected y equals bevel + row × height − half the height, with the half rounded to the
// nearest whole number and ties going to the even one. Heights 45 and 47 give the same y that way:
// 5 + 45 − 22 = 28 and 5 + 47 − 24 = 28. Rounding ties always up or always down would miss one of
// the two.
void TestGamesBoards::joinLineRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bevel");
    QTest::addColumn<int>("y");
    QTest::newRow("row 1, even height") << 1 << 40 << 5 << 25;
    QTest::newRow("row 7, even height") << 7 << 40 << 5 << 265;
    QTest::newRow("half rounds down to even") << 1 << 45 << 5 << 28; // 22.5 → 22
    QTest::newRow("half rounds up to even") << 1 << 47 << 5 << 28;   // 23.5 → 24
    // 5 + 4 × 61 − 30 = 219.
    QTest::newRow("row 4 of 61-pixel tiles") << 4 << 61 << 5 << 219; // 30.5 → 30
    QTest::newRow("no bevel") << 3 << 1 << 0 << 3;                   // 0.5 → 0
}

void TestGamesBoards::joinLineRows() {
    QFETCH(int, row);
    QFETCH(int, height);
    QFETCH(int, bevel);
    QFETCH(int, y);
    QCOMPARE(lb::joinLineY(row, height, bevel), y);
}

void TestGamesBoards::countdownCountsGameTimeTicks() {
    lb::ManualClock clock;
    // The manual clock is made current before the countdown is created, and the inner block ends
    // the countdown's life before the clock is taken away again. Time passes only through advance,
    // so the test needs no real waiting.
    lb::Clock::setCurrent(&clock);
    {
        lb::GameCountdown countdown([] { return true; });
        QSignalSpy changed(&countdown, &lb::GameCountdown::secondsLeftChanged);
        QSignalSpy timeUp(&countdown, &lb::GameCountdown::timeUp);
        countdown.reset(60);
        countdown.start();
        // One millisecond short of the 60th tick: 59 ticks have passed and one second is left.
        clock.advance(59'999);
        QCOMPARE(countdown.secondsLeft(), 1);
        clock.advance(1);
        QCOMPARE(changed.size(), 60);
        // The 60 signals run down to 0, and reaching 0 is not yet the time-out.
        QCOMPARE(changed.last().first().toInt(), 0);
        QCOMPARE(timeUp.size(), 0);
        clock.advance(1000); // the tick after the last second is the time-out
        QCOMPARE(timeUp.size(), 1);
        QVERIFY(!countdown.running());
        clock.advance(5000);
        QCOMPARE(timeUp.size(), 1);
        // The time-out tick reports no new number of seconds, so the count of changes stays at 60.
        QCOMPARE(changed.size(), 60);
    }
    lb::Clock::setCurrent(nullptr);
}

void TestGamesBoards::countdownDoesNothingWhileUnlimited() {
    lb::ManualClock clock;
    lb::Clock::setCurrent(&clock);
    {
        lb::GameCountdown countdown([] { return true; });
        QSignalSpy timeUp(&countdown, &lb::GameCountdown::timeUp);
        countdown.reset(3);
        countdown.setUnlimited(true);
        countdown.start();
        clock.advance(10'000);
        // Unlimited time does not stop the countdown: it goes on running for ten seconds without
        // using up any of its three.
        QVERIFY(countdown.running());
        QCOMPARE(countdown.secondsLeft(), 3);
        // The countdown needs no new start and no reset here: three ticks take it from 3 to 0, and
        // the fourth is the time-out.
        countdown.setUnlimited(false); // unticked: the countdown goes on from where it was
        clock.advance(3000);
        QCOMPARE(countdown.secondsLeft(), 0);
        QCOMPARE(timeUp.size(), 0);
        clock.advance(1000);
        QCOMPARE(timeUp.size(), 1);
    }
    lb::Clock::setCurrent(nullptr);
}

void TestGamesBoards::countdownStopsWhenAnotherFrameIsCurrent() {
    lb::ManualClock clock;
    lb::Clock::setCurrent(&clock);
    {
        bool current = true;
        // The function is asked through a reference to the local flag, so changing the flag later
        // acts like switching to another frame.
        lb::GameCountdown countdown([&current] { return current; });
        QSignalSpy timeUp(&countdown, &lb::GameCountdown::timeUp);
        countdown.reset(2);
        countdown.start();
        clock.advance(1000);
        QCOMPARE(countdown.secondsLeft(), 1);
        current = false;
        clock.advance(1000);
        // The tick that finds another frame current stops the countdown before counting, which is
        // why one second is still left and no time-out follows, however long the clock runs on.
        QVERIFY(!countdown.running());
        QCOMPARE(countdown.secondsLeft(), 1);
        clock.advance(10'000);
        QCOMPARE(timeUp.size(), 0);
    }
    lb::Clock::setCurrent(nullptr);
}

// Runs the tests with a core application and no GUI, which is enough because the rules, the row
// calculation and the countdown need no widgets. The moc output is included after it because the
// class with Q_OBJECT is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TestGamesBoards)
#include "test_games_boards.moc"
