#pragma once

#include "CourseSources.h"

#include "speech/JapaneseReader.h"
#include "speech/SpeechWorker.h"
#include "speech/Synthesiser.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <stop_token>
#include <vector>

namespace lb::databuilder {

// Every clip of the delivered data: what it says and how it is made. A recording under content/audio
// replaces the synthesised clip; otherwise the speech library's synthesiser speaks it: Japanese from its
// spoken form (the kana as said, from the analysis of the written text checked against the item's reading,
// or the item's Spoken column), Chinese from the item's pinyin with tone digits.
enum class ClipFormat { Mp3, Wav }; // Mp3: the course clips and samples; Wav: the kana models

struct ClipRequest {
    speech::Voice voice = speech::Voice::Japanese;
    QString text; // what the voice reads: spoken kana or pinyin
    ClipFormat format = ClipFormat::Mp3;
    QString recording; // the recording file that replaces it, or empty
    QString origin;    // the source file and line, for messages
};

// The clips of a course in a fixed order, with where each item's clips are.
struct ClipPlan {
    std::vector<ClipRequest> requests;
    std::vector<std::pair<int, int>> words;     // per sources.words: Japanese, Chinese
    std::vector<std::pair<int, int>> sentences; // per sources.sentences
    std::vector<int> kana;                      // per sources.kana
    std::vector<int> samples;                   // per sources.samples
    // Items whose written text the analysis reads otherwise than their kana reading ("file:line: ..." with
    // both readings): the item's reading stands, and an author checks what is said.
    QStringList warnings;
};

// Plans the clips and matches the recordings under content/audio/<kind>/<key>.mp3|.wav (content/README.md
// names the keys). A recording that is no sound, lasts 0.2 s or less, is given twice (.mp3 and .wav) or
// belongs to no item is a problem, and so is a text the voices cannot read.
ClipPlan planClips(const CourseSources& sources, const speech::JapaneseReader& reader,
                   SourceProblems& problems);

// The recording keys (without the folder and extension).
QString wordRecordingKey(const WordSource& w, bool japanese);
QString sentenceRecordingKey(const SentenceSource& s, bool japanese);

// Makes the clips: recordings are taken (converted when their format differs), the rest synthesised and kept
// in the cache folder, keyed by a hash of the voice, the text it reads, the synthesiser's version and
// options and the encoding, so a later build takes them from there. Each worker thread speaks through its
// own speech helper processes (speech::SpeechWorker), so the same sources give the same clips.
struct ClipMakerOptions {
    QString speechHelper = speech::SpeechWorker::defaultProgram(); // lingobird-speech
    QString speechData;                                // espeak-ng's data folder; empty: the system's
    QString cacheFolder;                               // empty: no cache
    int jobs = 0;                                      // 0: one per core
    std::function<void(int done, int total)> progress; // called from worker threads, one at a time
};

struct ClipCounts {
    int recorded = 0;
    int cached = 0;
    int synthesised = 0;
};

class ClipMaker {
public:
    explicit ClipMaker(ClipMakerOptions options);
    // The clips in the order of the requests; false with the reason in *error on the first failure.
    bool make(const std::vector<ClipRequest>& requests, std::vector<QByteArray>& clips, QString* error);
    const ClipCounts& counts() const { return m_counts; }

private:
    QByteArray makeOne(const ClipRequest& request, speech::SpeechWorker& speaker, std::stop_token stop,
                       QString* error, int* kind);
    QByteArray synthesise(const ClipRequest& request, speech::SpeechWorker& speaker, std::stop_token stop,
                          QString* error);
    QString cachePath(const ClipRequest& request) const;

    ClipMakerOptions m_options;
    speech::SpeechOptions m_speech;
    ClipCounts m_counts;
};

} // namespace lb::databuilder
