#include "Command.h"

#include "Builder.h"

#include <QCommandLineParser>
#include <QDir>

namespace lb::databuilder {

namespace {

const char* const kUsage =
    "Usage: lingobird-data build PROGRAMFOLDER --content FOLDER [--cache FOLDER] [--jobs N]\n"
    "                            [--replace-learner-files] [--espeak-data FOLDER]\n"
    "Builds every delivered file into the program folder from the course sources: data\\m_Data.dat, the\n"
    "book files, data\\u_Data.dat, data\\VoiceDB.dat, data\\GData.dat, data\\Resource.dat, "
    "data\\TempDB.dat,\n"
    "data\\LbCuVar.Dat, data\\Lingobird.ini, the sound effects, MuteData\\1.MP3..5.MP3, Data\\Jap.MP3,\n"
    "Data\\Chi.mp3 and the help pages in Help.\n"
    "The sources are checked first: any fault is printed as file:line and nothing is built. The files are\n"
    "built in a folder inside the program folder and moved into place at the end, so a failure leaves the\n"
    "old files as they were. Progress goes to standard error.\n"
    "A Japanese item whose written text the analysis reads otherwise than its kana reading is said from its\n"
    "reading and named as \"file:line: warning: ...\" with both readings: check what is said, and give the\n"
    "Spoken column of its book where it is wrong (content/README.md).\n"
    "  --content FOLDER          the course sources (content/ of the repository)\n"
    "  --cache FOLDER            keeps the synthesised clips, so a second build is quick\n"
    "  --jobs N                  clips made at once (default: one per core)\n"
    "  --replace-learner-files   also replace data\\u_Data.dat and data\\TempDB.dat (by default they are\n"
    "                            written only when missing: they hold the learner's own words and sessions)\n"
    "  --espeak-data FOLDER      espeak-ng's data folder (default: the one the library was built with)\n"
    "A recording at content/audio/<kind>/<key>.mp3 or .wav replaces a synthesised clip "
    "(content/README.md).\n";

int build(const QStringList& arguments, CommandIo& io) {
    QCommandLineParser parser;
    const QCommandLineOption content(QStringLiteral("content"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption cache(QStringLiteral("cache"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QString(), QStringLiteral("N"));
    const QCommandLineOption replace(QStringLiteral("replace-learner-files"));
    const QCommandLineOption espeak(QStringLiteral("espeak-data"), QString(), QStringLiteral("FOLDER"));
    parser.addOptions({content, cache, jobs, replace, espeak});
    if (!parser.parse(QStringList{QStringLiteral("lingobird-data")} + arguments)) {
        io.err << "lingobird-data: " << parser.errorText() << '\n';
        return UsageError;
    }
    bool jobsOk = true;
    const int jobCount = parser.isSet(jobs) ? parser.value(jobs).toInt(&jobsOk) : 0;
    if (parser.positionalArguments().size() != 1 || !parser.isSet(content) || !jobsOk || jobCount < 0) {
        io.err << kUsage;
        return UsageError;
    }
    BuildOptions options;
    options.programFolder = QDir(parser.positionalArguments().front()).absolutePath();
    options.contentFolder = parser.value(content);
    options.cacheFolder = parser.isSet(cache) ? QDir(parser.value(cache)).absolutePath() : QString();
    options.jobs = jobCount;
    options.replaceLearnerFiles = parser.isSet(replace);
    options.speechData = parser.value(espeak);
    options.progress = [&io](const QString& line) {
        io.err << "lingobird-data: " << line << '\n';
        io.err.flush();
    };
    const BuildReport report = buildDeliveredData(options);
    for (const QString& warning : report.warnings) {
        io.err << warning << '\n';
    }
    for (const QString& problem : report.problems) {
        io.err << problem << '\n';
    }
    return report.ok ? Success : Failure;
}

} // namespace

Command buildCommand() {
    return {QStringLiteral("build"), QStringLiteral("build the delivered data into a program folder"),
            QLatin1String(kUsage), build};
}

} // namespace lb::databuilder
