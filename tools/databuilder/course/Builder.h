#pragma once

#include "Clips.h"
#include "Pictures.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace lb::databuilder {

// Builds every delivered file of a program folder from the course sources:
//   data\m_Data.dat, one file per book of the catalogue, data\u_Data.dat, data\VoiceDB.dat, data\GData.dat,
//   data\Resource.dat, data\TempDB.dat, data\LbCuVar.Dat, data\Lingobird.ini, the sound effects, the
//   silences MuteData\1.MP3..5.MP3, the samples Data\Jap.MP3 and Data\Chi.mp3, and the help pages in Help.
// The sources are checked first; with any fault nothing is written. Everything is then built in a staging
// folder inside the program folder and moved into place at the end; a failure on the way leaves the
// program folder as it was. The learner's files (data\u_Data.dat, data\TempDB.dat) are written only when
// the folder has none, unless replaceLearnerFiles is set.
struct BuildOptions {
    QString programFolder;
    QString contentFolder;
    QString cacheFolder;                                           // synthesised clips; empty: none kept
    QString speechHelper = speech::SpeechWorker::defaultProgram(); // lingobird-speech
    QString speechData; // espeak-ng's data folder; empty: the system's
    int jobs = 0;       // clips made in parallel; 0: one per core
    bool replaceLearnerFiles = false;
    QSize pictureSize = kPictureSize;
    std::function<void(const QString& line)> progress; // progress lines; may be empty
};

struct BuildReport {
    bool ok = false;
    QStringList problems; // faults of the sources ("file:line: message"), or why the build failed
    QStringList warnings; // what an author should look at, built all the same ("file:line: message")
    QStringList summary;  // what was built
    QStringList kept;     // the learner's files left as they were
    ClipCounts clips;
};

BuildReport buildDeliveredData(const BuildOptions& options);

// Only reads and checks the sources (and the recordings): the faults, empty when the sources are fine. The
// warnings the build would give go to *warnings when it is given.
QStringList checkSources(const QString& contentFolder, QStringList* warnings = nullptr);

} // namespace lb::databuilder
