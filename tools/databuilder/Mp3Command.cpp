#include "Command.h"

#include "base/ProgramFolder.h"
#include "render/LessonRenderer.h"
#include "render/Lyrics.h"
#include "storage/Catalogue.h"
#include "storage/Schema.h"

#include <QCommandLineParser>
#include <QDir>

#include <atomic>
#include <csignal>

namespace lb::databuilder {

namespace {

const char* const kUsage =
    "Usage: lingobird-data mp3 PROGRAMFOLDER --book BOOK (--lesson LESSON | --all) --out DIR [options]\n"
    "Makes a lesson of the program folder's course into one MP3 and its lyrics (LRC), as the program's\n"
    "\"MP3制作\" does: 1 s of silence, then for every item its Japanese and Chinese recordings, each "
    "followed\n"
    "by the pause; one lyric line per Japanese recording. The files go to DIR/BOOK-单词/LESSON.mp3 and .lrc\n"
    "(BOOK-句子 for sentences). Items keep the lesson's order.\n"
    "\n"
    "  --book BOOK          the book, as the catalogue names it\n"
    "  --lesson LESSON      one lesson of the book\n"
    "  --all                every lesson of the book, in the catalogue's order\n"
    "  --sentences          a book of the sentence library (default: the word library)\n"
    "  --out DIR            the output root folder\n"
    "  --jp N               Japanese recordings per item, 1..99 (default 1)\n"
    "  --zh N               Chinese recordings per item, 1..99 (default 1)\n"
    "  --pause S            seconds of silence after every recording, 1..5 (default 2)\n"
    "  --order ja-zh|zh-ja  which language comes first (default ja-zh)\n"
    "  --no-zh              no Chinese recordings (with ja-zh)\n"
    "  --lrc utf8|cp932|none  the lyrics' encoding, or no lyrics (default utf8)\n"
    "Ctrl-C stops after the block being written; the files then end there and stay valid.\n";

// Ctrl-C asks the rendering to stop; the files are closed properly.
std::atomic<RenderControl*> g_running{nullptr};
extern "C" void stopOnSignal(int) {
    if (RenderControl* control = g_running.load()) {
        control->stop.store(true);
    }
}

struct Mp3Options {
    QString programFolder;
    QString book;
    QStringList lessons; // empty with --all until the catalogue is read
    bool all = false;
    Library library = Library::Word;
    QString out;
    VoiceOutOptions render;
};

std::optional<int> number(const QCommandLineParser& parser, const QCommandLineOption& option, int fallback,
                          int low, int high, CommandIo& io) {
    if (!parser.isSet(option)) {
        return fallback;
    }
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < low || value > high) {
        io.err << "lingobird-data: --" << option.names().front() << " must be a number from " << low << " to "
               << high << '\n';
        return std::nullopt;
    }
    return value;
}

std::optional<Mp3Options> parse(const QStringList& arguments, CommandIo& io) {
    QCommandLineParser parser;
    const QCommandLineOption book(QStringLiteral("book"), QString(), QStringLiteral("BOOK"));
    const QCommandLineOption lesson(QStringLiteral("lesson"), QString(), QStringLiteral("LESSON"));
    const QCommandLineOption all(QStringLiteral("all"));
    const QCommandLineOption sentences(QStringLiteral("sentences"));
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption jp(QStringLiteral("jp"), QString(), QStringLiteral("N"));
    const QCommandLineOption zh(QStringLiteral("zh"), QString(), QStringLiteral("N"));
    const QCommandLineOption pause(QStringLiteral("pause"), QString(), QStringLiteral("S"));
    const QCommandLineOption order(QStringLiteral("order"), QString(), QStringLiteral("ORDER"));
    const QCommandLineOption noZh(QStringLiteral("no-zh"));
    const QCommandLineOption lrc(QStringLiteral("lrc"), QString(), QStringLiteral("ENCODING"));
    parser.addOptions({book, lesson, all, sentences, out, jp, zh, pause, order, noZh, lrc});
    if (!parser.parse(QStringList{QStringLiteral("lingobird-data")} + arguments)) {
        io.err << "lingobird-data: " << parser.errorText() << '\n';
        return std::nullopt;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1 || !parser.isSet(book) || !parser.isSet(out) ||
        parser.isSet(lesson) == parser.isSet(all)) {
        io.err << kUsage;
        return std::nullopt;
    }
    Mp3Options o;
    o.programFolder = QDir(positional.front()).absolutePath();
    o.book = parser.value(book);
    o.all = parser.isSet(all);
    if (!o.all) {
        o.lessons << parser.value(lesson);
    }
    o.library = parser.isSet(sentences) ? Library::Sentence : Library::Word;
    o.out = QDir(parser.value(out)).absolutePath();

    const std::optional<int> j = number(parser, jp, 1, 1, 99, io);
    const std::optional<int> c = number(parser, zh, 1, 1, 99, io);
    const std::optional<int> p = number(parser, pause, 2, 1, 5, io);
    if (!j || !c || !p) {
        return std::nullopt;
    }
    o.render.japaneseCount = *j;
    o.render.chineseCount = *c;
    o.render.pauseSeconds = *p;
    const QString orderText = parser.value(order);
    if (orderText.isEmpty() || orderText == QLatin1String("ja-zh")) {
        o.render.order = ClipOrder::JapaneseFirst;
    } else if (orderText == QLatin1String("zh-ja")) {
        o.render.order = ClipOrder::ChineseFirst;
    } else {
        io.err << "lingobird-data: --order must be ja-zh or zh-ja\n";
        return std::nullopt;
    }
    if (parser.isSet(noZh) && o.render.order == ClipOrder::ChineseFirst) {
        io.err << "lingobird-data: --no-zh goes with --order ja-zh only (zh-ja begins with the Chinese)\n";
        return std::nullopt;
    }
    o.render.speakChinese = !parser.isSet(noZh);
    const QString lrcText = parser.value(lrc);
    if (lrcText.isEmpty() || lrcText == QLatin1String("utf8")) {
        o.render.lyricsEncoding = LyricsEncoding::Utf8Bom;
    } else if (lrcText == QLatin1String("cp932")) {
        o.render.lyricsEncoding = LyricsEncoding::Ansi932;
    } else if (lrcText == QLatin1String("none")) {
        o.render.writeLyrics = false;
    } else {
        io.err << "lingobird-data: --lrc must be utf8, cp932 or none\n";
        return std::nullopt;
    }
    o.render.audio = parseAudioParameters(kDefaultAudioParameters);
    return o;
}

// Every lesson of the book, unit by unit in the catalogue's order.
Result<QStringList> lessonsOfBook(DatabaseSet& set, Library library, const QString& book) {
    QString error;
    Database* menu = set.connect(QString(schema::MenuData), &error);
    if (menu == nullptr) {
        return Result<QStringList>::failure(error);
    }
    const auto units = readUnits(*menu, library, book);
    if (!units) {
        return units.status();
    }
    QStringList lessons;
    for (const UnitRow& unit : *units) {
        const auto rows = readLessons(*menu, library, unit.unit);
        if (!rows) {
            return rows.status();
        }
        for (const LessonRow& row : *rows) {
            lessons << row.lesson;
        }
    }
    if (lessons.isEmpty()) {
        return Result<QStringList>::failure(
            QStringLiteral("the catalogue has no lessons of book \"%1\"").arg(book));
    }
    return lessons;
}

int runMp3(const QStringList& arguments, CommandIo& io) {
    std::optional<Mp3Options> options = parse(arguments, io);
    if (!options) {
        return UsageError;
    }
    ProgramFolder::setPath(options->programFolder);
    struct Restore {
        ~Restore() { ProgramFolder::reset(); }
    } restore;

    const InstallSettingsResult settings = readInstallSettings();
    if (!settings.ok()) {
        io.err << "lingobird-data: " << settings.error << '\n';
        return Failure;
    }
    DatabaseSet set;
    if (options->all) {
        const Result<QStringList> lessons = lessonsOfBook(set, options->library, options->book);
        if (!lessons) {
            io.err << "lingobird-data: " << lessons.error() << '\n';
            return Failure;
        }
        options->lessons = *lessons;
    }

    int failures = 0;
    for (const QString& lesson : options->lessons) {
        const Result<std::vector<RenderItem>> items =
            loadLessonItems(set, options->library, options->book, lesson, settings.values, {});
        if (!items) {
            io.err << "lingobird-data: " << items.error() << '\n';
            return Failure;
        }
        if (items->empty()) {
            io.err << "lingobird-data: book \"" << options->book << "\" has no lesson \"" << lesson << "\"\n";
            ++failures;
            continue;
        }
        RenderRequest request;
        request.items = *items;
        request.options = options->render;
        request.paths = outputPaths(options->out, options->library, options->book, lesson);
        request.lesson = lesson;
        request.book = options->book;
        request.homePage = settings.values.homePage;
        resolveSilenceFiles(request);

        RenderControl control;
        g_running = &control;
        const auto previous = std::signal(SIGINT, stopOnSignal);
        const RenderResult result = renderLesson(request, control);
        std::signal(SIGINT, previous);
        g_running = nullptr;

        for (const QString& missing : result.warnings) {
            io.err << "lingobird-data: " << QDir::toNativeSeparators(missing)
                   << " is missing: no silence there\n";
        }
        if (result.end == RenderEnd::Failed) {
            io.err << "lingobird-data: " << result.message << '\n';
            return Failure;
        }
        io.out << QDir::toNativeSeparators(request.paths.audio) << ": " << result.itemsWritten << '/'
               << items->size() << " items, " << elapsedText(result.lengthMs) << '\n';
        if (result.end == RenderEnd::Stopped) {
            io.err << "lingobird-data: stopped; the files end after item " << result.itemsWritten << '\n';
            return Failure;
        }
    }
    return failures == 0 ? Success : Failure;
}

} // namespace

Command mp3Command() {
    return {QStringLiteral("mp3"), QStringLiteral("make lessons into MP3 files with lyrics"),
            QLatin1String(kUsage), runMp3};
}

} // namespace lb::databuilder
