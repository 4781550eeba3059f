/*
 * Builds a program folder's data from the course sources, or only checks them. Both entry points
 * go through one reading step that gathers the sources, the plan of sound clips and the faults,
 * and any fault ends the work before a staging folder exists. A build then makes the clips, runs a
 * fixed list of writers that put their files in staging, and installs the results as its last
 * change to the program folder. The writers share the sources, the plan and the clips by
 * reference, so those must outlive the steps.
 */
#include "Builder.h"

#include "CourseSources.h"
#include "DeliveredFiles.h"
#include "SoundMaker.h"
#include "Staging.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace lb::databuilder {

namespace {

// What both entry points need from one reading. The plan stays at its default when the sources
// have faults or no Japanese reader is available, so look at problems before using it.
struct Checked {
    CourseSources sources;
    ClipPlan plan;
    SourceProblems problems;
};

Checked readAndCheck(const QString& contentFolder) {
    Checked c;
    c.sources = readCourseSources(contentFolder, c.problems);
    // Planning works on what was read, so it waits until reading has found no fault.
    if (c.problems.isEmpty()) {
        QString error;
        const speech::JapaneseReader* reader = speech::JapaneseReader::system(&error);
        if (reader == nullptr) {
            c.problems.add(contentFolder, QStringLiteral("the spoken forms cannot be made: %1").arg(error));
        } else {
            // Planning can add faults of its own to the same list, which is why callers test
            // problems only after this function returns.
            c.plan = planClips(c.sources, *reader, c.problems);
        }
    }
    return c;
}

// Everything the build delivers, in the order it is moved into place.
QStringList deliveredItems(const CourseSources& sources) {
    QStringList items{delivered::MenuFile};
    for (const auto* books : {&sources.wordBooks, &sources.sentenceBooks}) {
        for (const CatalogueBook& book : *books) {
            // A word book and a sentence book may share one database file, which must be listed
            // once. The learner's libraries are skipped here because their file is added below,
            // outside the catalogue.
            const QString file = delivered::bookFile(book.dbFileName);
            if (!book.isUserLibrary() && !items.contains(file)) {
                items << file;
            }
        }
    }
    items << delivered::UserFile << delivered::VoiceFile << delivered::GrammarFile << delivered::ResourceFile
          << delivered::UnfinishedFile << delivered::CuTableFile << delivered::SettingsFile;
    items << soundEffectNames();
    for (int s = 1; s <= delivered::kSilences; ++s) {
        items << delivered::silenceFile(s);
    }
    for (const SampleSource& sample : sources.samples) {
        items << sample.programName;
    }
    items << delivered::HelpFolder;
    return items;
}

} // namespace

// Does the same reading and planning as a build, so it finds the same source faults, but creates
// no staging folder and makes no clips.
QStringList checkSources(const QString& contentFolder, QStringList* warnings) {
    const Checked checked = readAndCheck(contentFolder);
    if (warnings != nullptr) {
        *warnings = checked.plan.warnings;
    }
    return checked.problems.lines();
}

BuildReport buildDeliveredData(const BuildOptions& options) {
    BuildReport report;
    QElapsedTimer timer;
    timer.start();
    const auto progress = [&](const QString& line) {
        if (options.progress) {
            options.progress(line);
        }
    };
    // Returns a copy of the report with ok still false, so a caller can leave the build with one
    // return statement.
    const auto fail = [&](const QString& why) {
        report.problems << why;
        progress(QStringLiteral("build failed; %1 is left as it was").arg(options.programFolder));
        return report;
    };

    progress(QStringLiteral("checking the sources in %1").arg(options.contentFolder));
    Checked checked = readAndCheck(options.contentFolder);
    if (!checked.problems.isEmpty()) {
        report.problems = checked.problems.lines();
        progress(QStringLiteral("%1 faults in the sources; nothing was built").arg(checked.problems.size()));
        return report;
    }
    const CourseSources& sources = checked.sources;
    report.warnings = checked.plan.warnings;

    QString error;
    // Created only now, so that faulty sources never lead to a staging folder.
    std::optional<Staging> staging = Staging::create(options.programFolder, &error);
    if (!staging) {
        return fail(error);
    }
    // Holds a reference to the local staging object, so it can be used only within this call.
    const PathFor pathFor = [&staging](const QString& name) { return staging->pathFor(name); };

    const int total = int(checked.plan.requests.size());
    progress(QStringLiteral("making %1 clips (%2 words, %3 sentences, %4 kana, %5 samples)")
                 .arg(total)
                 .arg(sources.words.size())
                 .arg(sources.sentences.size())
                 .arg(sources.kana.size())
                 .arg(sources.samples.size()));
    ClipMakerOptions clipOptions;
    clipOptions.speechHelper = options.speechHelper;
    clipOptions.speechData = options.speechData;
    clipOptions.cacheFolder = options.cacheFolder;
    clipOptions.jobs = options.jobs;
    int lastShown = 0;
    clipOptions.progress = [&](int done, int all) {
        // Shows a line after each tenth of the clips, but at least 50 apart, and at the end. With
        // 1200 clips the step is 120; with 200 it is 50, not 20.
        if (done == all || done - lastShown >= std::max(50, all / 10)) {
            lastShown = done;
            progress(QStringLiteral("clips %1/%2").arg(done).arg(all));
        }
    };
    ClipMaker maker(clipOptions);
    std::vector<QByteArray> clips;
    if (!maker.make(checked.plan.requests, clips, &error)) {
        return fail(error);
    }
    report.clips = maker.counts();
    progress(QStringLiteral("clips: %1 synthesised, %2 from the cache, %3 recordings")
                 .arg(report.clips.synthesised)
                 .arg(report.clips.cached)
                 .arg(report.clips.recorded));

    // The steps run in this order. Each lambda captures by reference and runs inside this
    // function, while the sources, plan and clips still exist.
    const struct Step {
        const char* what;
        std::function<Status()> run;
    } steps[] = {
        {"the catalogue", [&] { return writeMenuFile(sources, pathFor); }},
        {"the books", [&] { return writeBookFiles(sources, checked.plan, clips, pathFor); }},
        {"the learner's libraries", [&] { return writeUserFile(sources, pathFor(delivered::UserFile)); }},
        {"the kana",
         [&] { return writeVoiceFile(sources, checked.plan, clips, pathFor(delivered::VoiceFile)); }},
        {"the documents", [&] { return writeGrammarFile(sources, pathFor(delivered::GrammarFile)); }},
        {"the pictures",
         [&] { return writeResourceFile(pathFor(delivered::ResourceFile), options.pictureSize); }},
        {"the session file", [&] { return writeUnfinishedFile(pathFor(delivered::UnfinishedFile)); }},
        {"the translation settings",
         [&] { return writeCuTableFile(sources, pathFor(delivered::CuTableFile)); }},
        {"the settings, sounds, samples and help",
         [&] { return writeOtherFiles(sources, checked.plan, clips, pathFor); }},
    };
    for (const Step& step : steps) {
        progress(QStringLiteral("writing %1").arg(QLatin1String(step.what)));
        // The first failure ends the build before anything is installed; the step's name goes into
        // the message.
        if (Status s = step.run(); !s) {
            return fail(QStringLiteral("cannot write %1: %2").arg(QLatin1String(step.what), s.error()));
        }
    }

    progress(QStringLiteral("moving the new files into %1").arg(options.programFolder));
    // Names the files that installing must not replace when the folder already has them. An empty
    // list protects none.
    const QStringList learnerFiles = options.replaceLearnerFiles
                                         ? QStringList()
                                         : QStringList{delivered::UserFile, delivered::UnfinishedFile};
    // Comes after every writer has succeeded, since the list names the files they were to produce.
    if (!staging->install(deliveredItems(sources), learnerFiles, &report.kept, &error)) {
        return fail(error);
    }
    for (const QString& kept : report.kept) {
        progress(QStringLiteral("kept the learner's %1 as it was").arg(kept));
    }
    int documents = sources.pronunciation.documentCount() + sources.grammar.documentCount();
    // The timer counts milliseconds, so 12345 is shown as 12.3 s.
    report.summary
        << QStringLiteral(
               "%1 words, %2 sentences, %3 kana with %4 example words, %5 documents, %6 help pages")
               .arg(sources.words.size())
               .arg(sources.sentences.size())
               .arg(sources.kana.size())
               .arg(sources.examples.size())
               .arg(documents)
               .arg(sources.helpFiles.size())
        << QStringLiteral("%1 icons, %2 pictures, %3 sound effects, %4 silences, %5 samples")
               .arg(kIconCount)
               .arg(kPictureCount)
               .arg(soundEffectNames().size())
               .arg(delivered::kSilences)
               .arg(sources.samples.size())
        << QStringLiteral("%1 Japanese items said from their reading where the analysis reads them otherwise "
                          "(the warnings name them)")
               .arg(report.warnings.size())
        << QStringLiteral("built in %1 s").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1);
    for (const QString& line : report.summary) {
        progress(line);
    }
    // Set only here, after the install; each earlier return leaves it false.
    report.ok = true;
    return report;
}

} // namespace lb::databuilder
