// Figures of the audio engine, printed as a table. Uses the audio device when one is reachable (the test
// server of scripts/audio-server.sh), otherwise the null output on the steady clock.
//
//   clip start latency      play call (open + start) to the clip's first frame handed to the output (on
//                           the audio thread), and to the news of it back on the calling thread
//   finished delay          how long after the output reports the clip's last frame played the
//                           playback-finished notification is emitted (by the output's processed time)
//   decode + tempo          seconds of clip rendered per second of work, MP3 22050 Hz mono
//   MP3 encoding vs lame    our reader + writer against `lame -b 128` on the same WAV (ratio of speeds)
//   gap under a stall       a steady tone plays while this (the user-interface) thread is held busy for
//                           100, 300, 500 ms; the longest silence inside the tone as the null sink's monitor
//                           heard it (recorded by parec, a process of its own), worst of the rounds

#include "AudioFixtures.h"

#include "audio/AudioFile.h"
#include "audio/AudioPlayer.h"
#include "audio/ClipRenderer.h"
#include "audio/OutputSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

using fixtures::Container;

namespace {

struct Stats {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }
    double max() const { return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end()); }
};

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

void benchPlayback() {
    lb::OutputMixer mixer(lb::OutputMixer::Output::Device);
    lb::AudioPlayer player(mixer);
    const QByteArray clip = fixtures::sine(Container::Mp3, 22050, 1, 600);
    Stats start;
    Stats startNews;
    Stats handedCall;
    Stats finishedDelay;
    Stats wallOverrun;
    for (int round = 0; round < 12; ++round) {
        lb::Voice* voice = player.voice(lb::channel::Study);
        std::atomic<qint64> firstAt = -1;
        qint64 firstNewsAt = -1;
        qint64 finishedAt = -1;
        qint64 overshootFrames = -1;
        QElapsedTimer timer;
        // Where the frame is handed over: on the engine's thread, as its report leaves it.
        auto c0 = QObject::connect(
            &mixer.engine(), &lb::MixEngine::voiceEvents, &mixer.engine(),
            [&](const QList<lb::VoiceEvent>& events) {
                for (const lb::VoiceEvent& e : events) {
                    if (e.kind == lb::VoiceEvent::Kind::FirstFrame && firstAt < 0) {
                        firstAt = timer.nsecsElapsed();
                    }
                }
            },
            Qt::DirectConnection);
        auto c1 = QObject::connect(voice, &lb::Voice::firstFrameHanded,
                                   [&] { firstNewsAt = timer.nsecsElapsed(); });
        auto c2 = QObject::connect(voice, &lb::Voice::finished, [&] {
            finishedAt = timer.nsecsElapsed();
            overshootFrames = mixer.playedFrames() - voice->endFrame();
        });
        timer.start();
        player.openBuffer(lb::channel::Study, clip);
        player.start(lb::channel::Study);
        const qint64 callDone = timer.nsecsElapsed();
        waitFor([&] { return finishedAt >= 0; }, 10000);
        QObject::disconnect(c0);
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        if (round < 2) {
            continue; // the first streams wake the output
        }
        handedCall.add(callDone / 1e6);
        start.add(firstAt / 1e6);
        startNews.add(firstNewsAt / 1e6);
        finishedDelay.add(overshootFrames * 1000.0 / lb::kMixRate);
        wallOverrun.add(finishedAt / 1e6 - 600.0);
    }
    std::printf("output: %s\n",
                mixer.usingDevice() ? qPrintable(mixer.outputName()) : "null output (no device)");
    std::printf("%-44s median %7.2f ms   max %7.2f ms   (budget 30 ms)\n",
                "clip start: play call to first frame handed", start.median(), start.max());
    std::printf("%-44s median %7.2f ms   max %7.2f ms\n", "  of which open + start on the caller's thread",
                handedCall.median(), handedCall.max());
    std::printf("%-44s median %7.2f ms   max %7.2f ms\n", "  the news of it back on the caller's thread",
                startNews.median(), startNews.max());
    std::printf("%-44s median %7.2f ms   max %7.2f ms   (budget 50 ms)\n",
                "playback-finished after the last frame played", finishedDelay.median(), finishedDelay.max());
    std::printf("%-44s median %7.2f ms   max %7.2f ms\n", "  start to notification minus clip length",
                wallOverrun.median(), wallOverrun.max());
}

void benchRender() {
    const QByteArray clip = fixtures::sine(Container::Mp3, 22050, 1, 20000);
    for (int tempo : {0, -30, 40}) {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            const auto frames = lb::renderClipNow(clip, tempo);
            best = std::min(best, timer.nsecsElapsed() / 1e9);
            Q_UNUSED(frames);
        }
        std::printf("%-44s %7.0f x real time (20 s clip in %.1f ms)\n",
                    qPrintable(QStringLiteral("decode + tempo %1, MP3 22050 Hz mono").arg(tempo)),
                    20.0 / best, best * 1000);
    }
}

double encodeOurs(const QString& wav, const QString& mp3) {
    QElapsedTimer timer;
    timer.start();
    lb::AudioFileReader reader;
    lb::AudioFileWriter writer;
    if (!reader.open(wav, lb::audiofile::Wav)) {
        return -1;
    }
    writer.setMp3Encoding(44100, 128, 2);
    if (!writer.create(mp3, lb::audiofile::Mp3)) {
        return -1;
    }
    writer.setInputFormat(reader.sampleRate(), reader.bytesPerFrame());
    for (QByteArray block;
         !(block = reader.readBlock(qint64(reader.sampleRate()) * reader.bytesPerFrame())).isEmpty();) {
        writer.writeBlock(block);
    }
    writer.close();
    return timer.nsecsElapsed() / 1e9;
}

double encodeLame(const QString& lame, const QString& wav, const QString& mp3) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(lame, {"--quiet", "-b", "128", wav, mp3});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

void benchEncode() {
    QTemporaryDir dir;
    const QString wav = dir.filePath("speech.wav");
    fixtures::writeFile(wav, fixtures::sine(Container::Wav, 44100, 2, 60000, 440.0, 0.3));
    const QString lame = QStandardPaths::findExecutable("lame");
    double ours = 1e9;
    double theirs = 1e9;
    for (int i = 0; i < 3; ++i) {
        ours = std::min(ours, encodeOurs(wav, dir.filePath("ours.mp3")));
        if (!lame.isEmpty()) {
            theirs = std::min(theirs, encodeLame(lame, wav, dir.filePath("lame.mp3")));
        }
    }
    std::printf("%-44s %7.1f ms for 60 s of 44.1 kHz stereo at 128 kbit/s\n", "MP3 encoding, reader + writer",
                ours * 1000);
    if (lame.isEmpty()) {
        std::printf("%-44s the lame command is not installed\n", "MP3 encoding vs lame");
        return;
    }
    std::printf("%-44s %7.1f ms\n", "lame -b 128, same WAV", theirs * 1000);
    std::printf("%-44s %7.2f   (budget >= 0.8)\n", "speed ratio ours / lame", theirs / ours);
}

// Plays a steady tone, holds this thread busy for `stallMs` in the middle of it, and returns the longest
// silence inside the tone as the null sink's monitor heard it (ms); negative when it could not be measured.
double gapUnderStall(lb::AudioPlayer& player, int stallMs) {
    fixtures::SourceRecording monitor;
    if (!monitor.start(QStringLiteral("null.monitor")) ||
        !waitFor([&] { return monitor.bytesRecorded() > 0; }, 5000)) {
        return -1;
    }
    bool finished = false;
    auto connection = QObject::connect(&player, &lb::Player::playbackFinished, [&](int) { finished = true; });
    const int toneMs = stallMs + 1200;
    player.openBuffer(lb::channel::Study, fixtures::sine(Container::Wav, 44100, 2, toneMs));
    player.start(lb::channel::Study);
    QElapsedTimer clock;
    clock.start();
    waitFor([&] { return clock.elapsed() >= 400; }, 1000);
    const qint64 stallStart = clock.elapsed();
    while (clock.elapsed() < stallStart + stallMs) {
    }
    const bool ended = waitFor([&] { return finished; }, 10000);
    QObject::disconnect(connection);
    const qint64 doneAt = clock.elapsed();
    waitFor([&] { return clock.elapsed() >= doneAt + 300; }, 1000);
    const std::vector<qint16> heard = monitor.stop();
    const fixtures::ToneSpan tone = fixtures::findTone(heard, 2, 0.05);
    if (!ended || tone.first < 0) {
        return -1;
    }
    return double(tone.longestQuietRun) * 1000.0 / lb::kMixRate;
}

void benchStalls() {
    lb::OutputMixer mixer(lb::OutputMixer::Output::Device);
    lb::AudioPlayer player(mixer);
    // Wake the output first.
    bool woken = false;
    auto connection = QObject::connect(&player, &lb::Player::playbackFinished, [&](int) { woken = true; });
    player.openBuffer(lb::channel::Study, fixtures::sine(Container::Wav, 44100, 2, 100));
    player.start(lb::channel::Study);
    waitFor([&] { return woken; }, 10000);
    QObject::disconnect(connection);
    if (!mixer.usingDevice() || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
        std::printf("%-44s needs the PulseAudio test server and parec\n", "gap in a tone under a stall");
        return;
    }
    for (int stallMs : {100, 300, 500}) {
        Stats gaps;
        for (int round = 0; round < 5; ++round) {
            if (const double gap = gapUnderStall(player, stallMs); gap >= 0) {
                gaps.add(gap);
            }
        }
        std::printf("%-44s median %7.1f ms   worst %7.1f ms   (%zu rounds; budget: none at 300 ms)\n",
                    qPrintable(QStringLiteral("gap in a tone under a %1 ms stall").arg(stallMs)), gaps.median(),
                    gaps.max(), gaps.values.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--stalls"))) {
        benchStalls();
        return 0;
    }
    benchPlayback();
    benchRender();
    benchEncode();
    benchStalls();
    return 0;
}
