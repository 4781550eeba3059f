// Figures of the lesson renderer on the delivered data (build/bin after scripts/prepare.sh):
//   render vs lame        a 30-word lesson, Japanese twice, Chinese once, 2-s pauses, made into MP3 + LRC,
//                         against `lame -b 128` encoding a WAV of the same length (ratio of times)
//   lyric times           each Japanese clip's lyric time against where its sound begins in the decoded
//                         output (less the clip's own lead-in)
//   stop                  from asking a running rendering to stop to its end, files closed
//   window's thread       the longest stretch the thread owning a RenderJob is held while it renders
// Usage: bench_render PROGRAMFOLDER

#include "DeliveredCourse.h"

#include "audio/Decoder.h"
#include "base/ProgramFolder.h"
#include "render/LessonRenderer.h"
#include "render/RenderJob.h"
#include "storage/Catalogue.h"
#include "storage/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<qint16> samples;
    qint64 frames() const { return channels ? qint64(samples.size()) / channels : 0; }
};

Pcm decode(const QByteArray& bytes) {
    Pcm pcm;
    auto decoder = lb::SoundDecoder::fromMemory(bytes);
    if (!decoder) {
        return pcm;
    }
    pcm.rate = decoder->info().sampleRate;
    pcm.channels = decoder->info().channels;
    std::vector<qint16> block(size_t(4096 * pcm.channels));
    for (qint64 got; (got = decoder->readShort(block.data(), 4096)) > 0;) {
        pcm.samples.insert(pcm.samples.end(), block.begin(), block.begin() + got * pcm.channels);
    }
    return pcm;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first millisecond from `fromMs` on where a 1-ms window is louder than about -40 dB; -1 when none.
qint64 onsetMs(const Pcm& pcm, qint64 fromMs) {
    const qint64 window = std::max(pcm.rate / 1000, 1);
    for (qint64 f = fromMs * pcm.rate / 1000; f + window <= pcm.frames(); f += window) {
        double sum = 0;
        for (qint64 i = f * pcm.channels; i < (f + window) * pcm.channels; ++i) {
            sum += double(pcm.samples[size_t(i)]) * pcm.samples[size_t(i)];
        }
        if (std::sqrt(sum / double(window * pcm.channels)) / 32768.0 > 0.01) {
            return f * 1000 / pcm.rate;
        }
    }
    return -1;
}

bool writeWav(const QString& path, const Pcm& pcm) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    const quint32 data = quint32(pcm.samples.size() * 2);
    const auto u32 = [&f](quint32 v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&f](quint16 v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF");
    u32(36 + data);
    f.write("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(pcm.channels));
    u32(quint32(pcm.rate));
    u32(quint32(pcm.rate * pcm.channels * 2));
    u16(quint16(pcm.channels * 2));
    u16(16);
    f.write("data");
    u32(data);
    f.write(reinterpret_cast<const char*>(pcm.samples.data()), data);
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // 30 words of the delivered course: the first lesson of the first book (28 words) and the next one's
    // first two.
    lb::DatabaseSet set;
    benchdata::DeliveredCourse course;
    if (const int failed = benchdata::openDeliveredCourse(argc, argv, set, course)) {
        return failed;
    }
    const QString book = course.wordBook;
    lb::Database* menu = set.connect(QString(lb::schema::MenuData));
    std::vector<lb::RenderItem> items;
    const auto units = lb::readUnits(*menu, lb::Library::Word, book);
    for (size_t u = 0; units && u < units->size() && items.size() < 30; ++u) {
        const auto lessons = lb::readLessons(*menu, lb::Library::Word, units->at(u).unit);
        for (size_t l = 0; lessons && l < lessons->size() && items.size() < 30; ++l) {
            const auto loaded =
                lb::loadLessonItems(set, lb::Library::Word, book, lessons->at(l).lesson, course.settings, {});
            if (loaded) {
                items.insert(items.end(), loaded->begin(), loaded->end());
            }
        }
    }
    items.resize(std::min<size_t>(items.size(), 30));

    QTemporaryDir dir;
    lb::RenderRequest request;
    request.items = items;
    request.options.japaneseCount = 2;
    request.options.chineseCount = 1;
    request.options.pauseSeconds = 2;
    request.paths = lb::outputPaths(dir.path(), lb::Library::Word, book, QStringLiteral("bench"));
    request.lesson = QStringLiteral("bench");
    request.book = book;
    request.homePage = course.settings.homePage;
    lb::resolveSilenceFiles(request);

    std::vector<double> ours;
    lb::RenderResult result;
    for (int run = 0; run < 3; ++run) {
        lb::RenderControl control;
        QElapsedTimer timer;
        timer.start();
        result = lb::renderLesson(request, control);
        ours.push_back(timer.nsecsElapsed() / 1e6);
    }
    if (result.end != lb::RenderEnd::Completed) {
        std::fprintf(stderr, "rendering failed: %s\n", qPrintable(result.message));
        return 1;
    }
    std::printf("%-46s %zu words of %s, J2 C1, 2-s pauses: %.1f s of MP3\n", "lesson", items.size(),
                qPrintable(book), result.lengthMs / 1000.0);
    std::printf("%-46s median %8.1f ms  (%.0f x real time)\n", "render (decode, pauses, encode, LRC)",
                median(ours), result.lengthMs / median(ours));

    const Pcm made = decode(readFile(request.paths.audio));
    if (qEnvironmentVariableIsSet("LB_BENCH_VERBOSE")) {
        std::printf("  rendered %lld ms, decoded %lld ms\n", result.lengthMs,
                    made.rate ? made.frames() * 1000 / made.rate : 0);
    }
    const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
    if (lame.isEmpty()) {
        std::printf("%-46s the lame command is not installed\n", "lame -b 128");
    } else {
        const QString wav = dir.filePath(QStringLiteral("same-length.wav"));
        writeWav(wav, made);
        std::vector<double> theirs;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            QProcess process;
            process.start(lame, {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wav,
                                 dir.filePath(QStringLiteral("lame.mp3"))});
            process.waitForFinished(-1);
            theirs.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("%-46s median %8.1f ms\n", "lame -b 128 on a WAV of the same length", median(theirs));
        std::printf("%-46s %8.2f x lame's time  (goal <= 2)\n", "render / lame",
                    median(ours) / median(theirs));
    }

    // Lyric times against the sound: each Japanese clip's sound should begin at its time plus its own
    // lead-in.
    double worst = 0;
    double sum = 0;
    int compared = 0;
    int clipIndex = 0;
    int stampsOff = 0;
    for (const lb::RenderItem& item : items) {
        const Pcm clip = decode(item.japaneseClip);
        const double lead = clip.rate ? onsetMs(clip, 0) : -1;
        for (int j = 0; j < 2 && clipIndex < int(result.japaneseStartsMs.size()); ++j, ++clipIndex) {
            const qint64 at = result.japaneseStartsMs[size_t(clipIndex)];
            const qint64 found = onsetMs(made, std::max<qint64>(at - 200, 0));
            if (lead < 0 || found < 0) {
                continue;
            }
            const double diff = std::abs(double(found) - double(at) - lead);
            if (qEnvironmentVariableIsSet("LB_BENCH_VERBOSE")) {
                std::printf("  clip %d: time %lld, sound at %lld, lead-in %.0f\n", clipIndex, at, found,
                            lead);
            }
            worst = std::max(worst, diff);
            sum += diff;
            ++compared;
            // The LRC line shows the whole second the clip starts in.
            stampsOff += (found - qint64(lead)) / 1000 != at / 1000 ? 1 : 0;
        }
    }
    std::printf("%-46s %d clips: mean %.1f ms, worst %.1f ms  (goal <= 50 ms)\n",
                "lyric time vs sound start in the output", compared, compared ? sum / compared : 0.0, worst);
    std::printf("%-46s %d of %d\n", "  LRC lines showing another second", stampsOff, compared);

    // Stop: ask at a few points of a running rendering, time until it has ended.
    std::vector<double> stops;
    for (int delayMs : {150, 400, 900, 1300, 2000}) {
        lb::RenderControl control;
        lb::RenderResult stopped;
        std::thread worker([&] { stopped = lb::renderLesson(request, control); });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        QElapsedTimer timer;
        timer.start();
        control.stop = true;
        worker.join();
        stops.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("%-46s median %6.1f ms  worst %6.1f ms  (goal <= 100 ms)\n", "stop asked to rendering ended",
                median(stops), *std::max_element(stops.begin(), stops.end()));

    // The owning thread's longest stretch while a RenderJob renders: a 1-ms timer's worst lateness.
    {
        lb::RenderJob job;
        QEventLoop loop;
        QObject::connect(&job, &lb::RenderJob::finished, &loop, &QEventLoop::quit);
        QElapsedTimer tick;
        double longest = 0;
        QTimer probe;
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, tick.nsecsElapsed() / 1e6);
            tick.restart();
        });
        job.start(request);
        tick.start();
        probe.start();
        loop.exec();
        std::printf("%-46s %6.1f ms  (budget <= 50 ms)\n", "window's thread held while rendering (worst)",
                    longest);
    }
    return 0;
}
