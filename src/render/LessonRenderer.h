#pragma once

#include "render/OutputFolder.h"
#include "render/RenderItems.h"
#include "render/VoiceOutOptions.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace lb {

// Where the frames of a made file go: the MP3 writer (LAME, constant bit rate) in the program. A test may
// put a sink of its own in its place, one that only counts, to make an hour of output in no time.
class RenderSink {
public:
    virtual ~RenderSink() = default;
    // A new, empty output file in this format; false when it cannot be created.
    virtual bool create(const QString& path, const AudioParameters& format) = 0;
    // Interleaved 16-bit frames in the output's format.
    virtual bool write(const qint16* interleaved, qint64 frames) = 0;
    // The file holds every frame written so far and is complete.
    virtual bool close() = 0;
};
std::unique_ptr<RenderSink> makeMp3Sink();

// Everything one rendering needs; it does not refer to anything else, so it can run on a worker.
struct RenderRequest {
    std::vector<RenderItem> items;
    VoiceOutOptions options;
    OutputPaths paths;
    QString lesson;          // the lyrics' title
    QString book;            // the lyrics' album
    QString homePage;        // the maker's web address in the lyrics' header and credits
    QString leadSilenceFile; // the file the output starts with ("MuteData\1.MP3" in the program folder)
    QString pauseFile;       // the pause after every clip ("MuteData\N.MP3")
    std::function<std::unique_ptr<RenderSink>()> makeSink; // empty: makeMp3Sink
};

// Fills the two silence files from the program folder and the pause of the options.
void resolveSilenceFiles(RenderRequest& request);

enum class RenderEnd { Completed, Stopped, Failed };

struct RenderResult {
    RenderEnd end = RenderEnd::Completed;
    QString message;                      // for Failed: what the learner is told
    int itemsWritten = 0;                 // items whose every clip is in the file
    qint64 lengthMs = 0;                  // the length of the output
    std::vector<qint64> japaneseStartsMs; // where each Japanese clip begins (the lyric lines' times)
    QStringList warnings;                 // silence files that are missing (those pauses are left out)
};

// How a rendering is watched and stopped from another thread.
struct RenderControl {
    std::atomic<bool> stop{false};
    // Called on the rendering's thread before each item: its 1-based row, the item count, and the output
    // length so far.
    std::function<void(int row, int count, qint64 lengthMs)> itemStarted;
};

// Renders a lesson into one audio file and, when asked, its lyrics:
//  - the file starts with the lead silence; then for every item the clips of clipSequence(), each
//    followed by the pause; an item's empty recording (a word without one) is left out with its pause;
//  - each Japanese clip adds a lyric line stamped with the output length at its start;
//  - the times come from the decoded frames written, at the output's rate, never from a clock;
//  - clips are decoded, converted to the output's format and encoded block by block (about 0.1 s of
//    audio), so nothing larger than one clip is held; a stop is honoured between blocks;
//  - at the end, on a stop and on a failure alike, the audio file is closed with what was written (a
//    valid, shorter file) and the lyrics get their three credit lines after the output's end.
// Failures: the output cannot be created (its folder neither): path + " 文件建立失败！"; a clip cannot be
// decoded: its item + " 文件读取失败！", and rendering stops there.
RenderResult renderLesson(const RenderRequest& request, RenderControl& control);

namespace render {
QString cannotCreate(const QString& path);
QString cannotRead(int row, const QString& text, ClipKind kind);
QString cannotWrite(const QString& path);
} // namespace render

} // namespace lb
