// Figures for the word games (printed, never pass/fail), on the delivered data with the real player: how long
// the user-interface thread is held by the deal of a picture board (its 30 tiles, icons and background
// picture), by the deal of a matching page, by a tile click until its word clip and its sound have started,
// and by the joining lines drawn again after the board was resized. Each figure is the action itself plus
// the event loop's turns that paint it. Time is the program's manual clock, so the one-second deal waits
// for nobody.
// Usage: bench_games <program folder with the delivered data> [runs]
#include "audio/Player.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "games/GameDraws.h"
#include "games/GameTopBar.h"
#include "games/MatchBoardView.h"
#include "games/MatchGame.h"
#include "games/PictureBoardView.h"
#include "games/PictureGame.h"
#include "shell/BookDatabase.h"
#include "shell/framekit/LessonLoad.h"
#include "storage/DatabaseSet.h"
#include "storage/SessionCursor.h"
#include "storage/Statement.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The action, then the event loop until nothing is left to do: the longest of the two stretches.
double heldBy(const std::function<void()>& action) {
    QElapsedTimer t;
    t.start();
    action();
    double longest = double(t.nsecsElapsed()) / 1e6;
    for (int turn = 0; turn < 3; ++turn) {
        QElapsedTimer one;
        one.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, double(one.nsecsElapsed()) / 1e6);
    }
    return longest;
}

struct Figures {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    void print(const char* what) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-58s median %6.2f ms   worst %6.2f ms   (%zu runs)\n", what, ms[ms.size() / 2],
                    ms.back(), ms.size());
    }
};

// The first lesson of the delivered word book with at least 15 words, and the word book's name.
QString lessonWithFifteenWords(const QString& folder) {
    lb::Database book(QStringLiteral("bench-games-book"));
    if (!book.open(folder + "/data/dxry.dat", lb::OpenMode::ReadOnly)) {
        return {};
    }
    lb::Statement q = book.prepare(QStringLiteral(
        "SELECT Lesson FROM TB_Word GROUP BY Lesson HAVING COUNT(*) >= 15 ORDER BY MIN(ID) LIMIT 1"));
    return q.next() ? q.text(0) : QString();
}

template <typename View, typename Game> struct Table {
    QWidget host;
    lb::GameTopBar* bar = new lb::GameTopBar(&host);
    View* view = new View(&host);
    Game game{*bar, *view, [] { return true; }};
    lb::SessionCursor cursor{lb::databases().memory()};

    Table() {
        auto* column = new QVBoxLayout(&host);
        column->addWidget(bar);
        column->addWidget(view, 1);
        host.resize(1000, 680);
        host.show();
        game.start();
    }
    void load(const QString& lesson, bool random) {
        game.beforeLoad();
        lb::lessonload::loadLesson(cursor, lb::StudyFrame::Library::Word, lesson, lb::SessionTable::WordTemp,
                                   random);
        game.lessonLoaded(cursor);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_games <program folder> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : 21;
    // The delivered files are read where they are (links); the settings and the clip file go to a folder of
    // the bench's own.
    const QString source = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QTemporaryDir folder;
    QFile::link(source + "/data", folder.filePath("data"));
    for (const QString& effect : QDir(source).entryList({"*.wav"}, QDir::Files)) {
        QFile::link(source + '/' + effect, folder.filePath(effect));
    }
    QDir(folder.path()).mkpath("Temp");
    lb::ProgramFolder::setPath(folder.path());
    lb::IniFile config(folder.filePath("Config.ini"));
    lb::setSettings(&config);
    lb::ScriptedDialogs dialogs;
    lb::ManualClock clock;
    lb::Clock::setCurrent(&clock);
    lb::player();

    const QString lesson = lessonWithFifteenWords(source);
    if (lesson.isEmpty() ||
        !lb::OpenBookDatabase(lb::StudyFrame::Library::Word, QStringLiteral("大学日语"))) {
        std::fprintf(stderr, "bench_games: no delivered lesson of 15 words in %s\n", argv[1]);
        return 1;
    }
    std::printf("lesson: %s\n", qUtf8Printable(lesson));

    Figures boardDeal, pageDeal, wordClick, meaningClick, pairClick, linesRedraw;
    {
        Table<lb::PictureBoardView, lb::PictureGame> picture;
        heldBy([] {});
        for (int run = 0; run < runs; ++run) {
            picture.load(lesson, false);
            boardDeal.add(heldBy([&] { clock.advance(lb::PictureGame::DealDelayMs); }));
            const lb::PictureBoard& board = picture.game.board();
            for (int i = 0; i < 3; ++i) {
                const int word = board.wordTiles()[i];
                const int meaning = board.meaningTiles()[i];
                wordClick.add(heldBy([&] { picture.game.clickTile(word); }));    // click.wav and the word
                pairClick.add(heldBy([&] { picture.game.clickTile(meaning); })); // ok.wav and the word again
            }
            const int meaning = board.meaningTiles()[5];
            meaningClick.add(heldBy([&] { picture.game.clickTile(meaning); })); // click.wav only
        }
    }
    {
        Table<lb::MatchBoardView, lb::MatchGame> match;
        heldBy([] {});
        QSize sizes[] = {QSize(1000, 680), QSize(820, 560)};
        for (int run = 0; run < runs; ++run) {
            match.load(lesson, true);
            pageDeal.add(heldBy([&] { clock.advance(lb::MatchGame::DealDelayMs); }));
            const lb::MatchBoard& board = match.game.board();
            for (int k = 1; k < board.pagePairs(); ++k) { // all but the last pair: the page is not complete
                match.game.clickLabel(k);
                match.game.clickLabel(7 + board.meaningSlots()[k - 1]);
            }
            linesRedraw.add(heldBy([&] { match.host.resize(sizes[run % 2]); }));
        }
    }
    boardDeal.print("picture board dealt (30 tiles, icons, picture)");
    wordClick.print("word tile clicked: click.wav and the word started");
    meaningClick.print("meaning tile clicked: click.wav started");
    pairClick.print("pair completed: ok.wav and the word started");
    pageDeal.print("matching page dealt (14 tiles, icons)");
    linesRedraw.print("board resized, 6 joining lines drawn again");
    lb::Clock::setCurrent(nullptr);
    lb::setSettings(nullptr);
    return 0;
}
