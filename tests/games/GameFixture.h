#pragma once

// The world the games' tests run in: the frame tests' shared world (tests/framekit/FrameFixture.h) with a
// small word course whose lessons have 10, 14, 15 and 20 words, one without words and one whose words carry
// brackets, the resource database with 15 icons and 24 one-colour pictures (so a test can tell which picture
// a board shows), and the games' sound files.

#include "../framekit/FrameFixture.h"

#include "games/GameDraws.h"
#include "games/GameFrames.h"
#include "games/GameTopBar.h"
#include "games/MatchBoardView.h"
#include "games/MatchGame.h"
#include "games/PictureBoardView.h"
#include "games/PictureGame.h"
#include "games/TGameFrame1.h"
#include "games/TGameFrame2.h"
#include "shell/FrameRegistry.h"
#include "shell/Modules.h"
#include "storage/Database.h"
#include "storage/DeliveredSchema.h"
#include "storage/SessionCursor.h"
#include "storage/Statement.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProgressBar>

namespace gametest {

inline const char* const WordKey = frametest::TestWordKey;
inline const QString Book = QStringLiteral("游戏书");
inline const QString Unit = QStringLiteral("游戏书第1单元");
inline const QString Lesson10 = QStringLiteral("十个词");
inline const QString Lesson14 = QStringLiteral("十四个词");
inline const QString Lesson15 = QStringLiteral("十五个词");
inline const QString Lesson20 = QStringLiteral("二十个词");
inline const QString LessonEmpty = QStringLiteral("空课");
inline const QString LessonBrackets = QStringLiteral("括号课"); // 15 words, three with brackets

inline constexpr int IconCount = 15;
inline constexpr int PictureCount = 24;

// Word i of a lesson: "<lesson tag>語<i>", kana "ご<i>", meaning "<lesson tag>义<i>"; its Japanese clip is
// "ja:" + its written form, so a test can tell from the bytes the player got which word was spoken.
struct Word {
    QString hanZhi;
    QString jiaMing;
    QString ciYi;
};

inline QByteArray japaneseClip(const QString& written) {
    return ("ja:" + written).toUtf8();
}

inline QList<Word> lessonWords(const QString& tag, int count) {
    QList<Word> words;
    for (int i = 1; i <= count; ++i) {
        words << Word{tag + QStringLiteral("語%1").arg(i), QStringLiteral("ご%1").arg(i),
                      tag + QStringLiteral("义%1").arg(i)};
    }
    return words;
}

// The bracket lesson: three words whose written form holds brackets, the rest plain.
inline QList<Word> bracketWords() {
    QList<Word> words = lessonWords(QStringLiteral("括"), 15);
    words[0].hanZhi = QStringLiteral("(お)茶");
    words[1].hanZhi = QStringLiteral("御（ご）飯");
    words[2].hanZhi.clear(); // kana only, with brackets in the kana
    words[2].jiaMing = QStringLiteral("すみません（か）");
    return words;
}

// The colour of picture record r (1..24): a board's background tells which record it shows.
inline QColor pictureColour(int record) {
    return QColor::fromHsv((record * 15) % 360, 200, 100 + record * 6);
}

class GameFixture : public frametest::FrameFixture {
public:
    GameFixture() {
        makeCourse();
        makeResources();
        for (const char* sound : {"click.wav", "fail.wav", "WRONG.wav", "pass.wav", "Win.wav"}) {
            writeFile(QString::fromLatin1(sound), QByteArray("RIFF-") + sound);
        }
    }

    // The word for the lesson, as the course holds it.
    static QList<Word> wordsOf(const QString& lesson) {
        if (lesson == Lesson10) {
            return lessonWords(QStringLiteral("十"), 10);
        }
        if (lesson == Lesson14) {
            return lessonWords(QStringLiteral("四"), 14);
        }
        if (lesson == Lesson15) {
            return lessonWords(QStringLiteral("五"), 15);
        }
        if (lesson == Lesson20) {
            return lessonWords(QStringLiteral("廿"), 20);
        }
        if (lesson == LessonBrackets) {
            return bracketWords();
        }
        return {};
    }

    void makeCourse() const {
        makeCatalogue(lb::Library::Word, Book, "games.dat", Unit,
                      {Lesson10, Lesson14, Lesson15, Lesson20, LessonEmpty, LessonBrackets});
        lb::Database book;
        QVERIFY(book.open(dir.filePath("data/games.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(book, lb::CourseFile::WordBook).ok());
        const lb::TextCipher cipher(WordKey);
        lb::Transaction tx(book); // one write to the disk for the whole book
        lb::BookWriter writer(book, cipher);
        for (const QString& lesson : {Lesson10, Lesson14, Lesson15, Lesson20, LessonBrackets}) {
            for (const Word& w : wordsOf(lesson)) {
                lb::WordEntry e;
                e.book = Book;
                e.unit = Unit;
                e.lesson = lesson;
                e.hanZhi = w.hanZhi;
                e.jiaMing = w.jiaMing;
                e.roman = QStringLiteral("go");
                e.ciXing = QStringLiteral("名");
                e.ciYi = w.ciYi;
                e.soundLb = japaneseClip(w.hanZhi.isEmpty() ? w.jiaMing : w.hanZhi);
                e.soundChi = "zh:" + w.ciYi.toUtf8();
                QVERIFY(writer.addWord(e).ok());
            }
        }
        QVERIFY(tx.commit().ok());
        makeUserFileAndKeys();
    }

    // data\Resource.dat: icons of 32 × 32 and 16 × 16 pixels, pictures of one colour each.
    void makeResources() const {
        lb::Database resource;
        QVERIFY(resource.open(dir.filePath("data/Resource.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createDeliveredTables(resource, lb::DeliveredFile::Resource).ok());
        lb::Transaction tx(resource);
        lb::Statement icon = resource.prepare(QStringLiteral("INSERT INTO ICO(ID, ICO) VALUES(:id, :icon)"));
        for (int i = 1; i <= IconCount; ++i) {
            QImage image(32, 32, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(i * 20, 255, 255));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(QImageWriter(&buffer, "ico").write(image));
            icon.reset();
            icon.bind(":id", i).bindBlob(":icon", bytes);
            QVERIFY(icon.exec());
        }
        lb::Statement picture =
            resource.prepare(QStringLiteral("INSERT INTO PIC(ID, PIC) VALUES(:id, :pic)"));
        for (int r = 1; r <= PictureCount; ++r) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(pictureColour(r));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(image.save(&buffer, "JPG", 100));
            picture.reset();
            picture.bind(":id", r).bindBlob(":pic", bytes);
            QVERIFY(picture.exec());
        }
        QVERIFY(tx.commit().ok());
    }

    // The picture record whose colour is nearest to the given one (JPEG shifts colours a little).
    static int pictureRecordOf(const QColor& shown) {
        int best = 0;
        int bestDistance = 1 << 30;
        for (int r = 1; r <= PictureCount; ++r) {
            const QColor c = pictureColour(r);
            const int d = std::abs(c.red() - shown.red()) + std::abs(c.green() - shown.green()) +
                          std::abs(c.blue() - shown.blue());
            if (d < bestDistance) {
                bestDistance = d;
                best = r;
            }
        }
        return best;
    }

    // The sound effects started on a channel, oldest first ("click.wav", "ok.wav", ...).
    QStringList effectsStarted(int channel) const {
        QStringList out;
        QString held;
        for (const lb::FakePlayer::Call& c : player->calls(channel)) {
            if (c.op == QLatin1String("openFile")) {
                held = QFileInfo(c.file).fileName();
            } else if (c.op == QLatin1String("start") && c.accepted) {
                out << held;
            }
        }
        return out;
    }
    // The words spoken (the clips started on the study channel), oldest first, without their "ja:".
    QStringList spoken() const {
        QStringList out;
        for (const QString& clip : studyClipsStarted()) {
            out << clip.mid(3);
        }
        return out;
    }
    QStringList messages() const {
        QStringList out;
        for (const lb::ScriptedDialogs::Shown& s : dialogs->shown()) {
            out << s.caption + u'|' + s.text;
        }
        return out;
    }

    void removeSounds() const {
        for (const char* sound : {"click.wav", "ok.wav", "fail.wav", "WRONG.wav", "pass.wav", "Win.wav"}) {
            QFile::remove(dir.filePath(QString::fromLatin1(sound)));
        }
    }
};

// Draws that run through a fixed pseudo-random sequence: every board differs from the one before, and a
// test run is always the same.
class SteppingDraws {
public:
    int operator()(int n) {
        m_state = m_state * 1103515245u + 12345u;
        return n > 0 ? int((m_state >> 16) % quint32(n)) : 0;
    }

private:
    quint32 m_state = 2024;
};

// A game's frame opened from its sidebar button in the main window, with its top bar, its board and its
// play. The lesson it opens with is stored in the game's section when the table is made.
template <typename Frame, typename View, typename Game> class Table {
public:
    GameFixture& world;
    Frame* frame = nullptr;
    lb::GameTopBar* bar = nullptr;
    View* view = nullptr;
    Game* game = nullptr;
    int reloads = 0; // time-outs that asked the frame to load the lesson again

    Table(GameFixture& w, const QString& lesson) : world(w) {
        world.ini->writeString(Game::Section, "BookName", Book);
        world.ini->writeString(Game::Section, "UnitName", Unit);
        world.ini->writeString(Game::Section, "LessonName", lesson);
        lb::registerGameFrames(lb::FrameRegistry::instance());
    }

    // The frame's sidebar button: the frame made and started; its `Timer1` has not fired yet.
    void start() {
        const bool picture = std::is_same_v<Game, lb::PictureGame>;
        frame =
            world.openStudyFrame<Frame>(picture ? QStringLiteral("GameFrame1") : QStringLiteral("GameFrame2"),
                                        picture ? lb::module::Game1 : lb::module::Game2, 0, false);
        QVERIFY(frame != nullptr);
        bar = frame->topBar();
        view = &frame->board();
        game = &frame->game();
        QObject::connect(game, &Game::reloadWanted, frame, [this] { ++reloads; });
        world.player->clearCalls(); // what the shell did while opening the frame is not the game's
    }
    // The frame's load step (`Timer1`), started again unless the start or a time-out started it.
    void load() {
        if (!frame->loadTimer()->isActive()) {
            frame->loadTimer()->start();
        }
        world.clock->advance(lb::GameFrame::LoadDelayMs);
    }
    // The main window shows another frame while this one is still there.
    void leaveAsCurrent() { world.shell().CurrentFrame = nullptr; }
    void resize(int width, int height) {
        world.mainWindow().resize(width, height);
        QCoreApplication::processEvents();
    }
    int gaugePercent() const {
        const QProgressBar* g = bar->gauge();
        return g->maximum() > 0 ? g->value() * 100 / g->maximum() : -1;
    }
};

using PictureTable = Table<lb::TGameFrame1, lb::PictureBoardView, lb::PictureGame>;
using MatchTable = Table<lb::TGameFrame2, lb::MatchBoardView, lb::MatchGame>;

} // namespace gametest
