// Figures of the kana chart (printed, never pass/fail), on the delivered kana database with the real player:
//
//   click to first sample     a click on a kana button to the model recording's first frame handed to the
//                             output (the device when one is reachable, else the null output)
//   click to both waveforms   a click on the kana again, with the learner's recording drawn, to the model's
//                             waveform and contour drawn beside it (analysis on the player's worker)
//   recording to contour      a 3.5 s recording handed to channel 2 to its waveform and pitch contour drawn;
//                             the worker's time, and the longest the user-interface thread was held meanwhile
//   pitch tracker alone       trackPitch over 3.5 s of 44.1 kHz samples
//
// Usage: bench_pronunciation <program folder with the delivered data> [rounds]

#include "audio/AudioPlayer.h"
#include "audio/Pitch.h"
#include "audio/Player.h"
#include "audio/Recorder.h"
#include "audio/WavBytes.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "pronunciation/KanaChart.h"
#include "pronunciation/KanaChartView.h"
#include "pronunciation/WavePanel.h"
#include "shell/StudyContext.h"
#include "storage/Database.h"
#include "storage/DatabaseSet.h"
#include "storage/Schema.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// Times of one figure, in milliseconds; printed as the median and the worst.
class Figure {
public:
    void add(double ms) { m_ms.push_back(ms); }
    void print(const char* what, const char* budget = "") {
        std::vector<double> sorted = m_ms;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
        const double worst = sorted.empty() ? 0.0 : sorted.back();
        std::printf("%-52s median %7.2f ms   worst %7.2f ms   %s\n", what, median, worst, budget);
    }

private:
    std::vector<double> m_ms;
};

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs the event loop until done() or the timeout; returns the longest single turn of the loop (the
// longest the user-interface thread was held by anything that ran meanwhile).
double runUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer total;
    total.start();
    double longest = 0.0;
    while (!done() && total.elapsed() < timeoutMs) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        longest = std::max(longest, msSince(turn));
    }
    return longest;
}

// 3.5 s of a voice-like sound as the recorder delivers it (44.1 kHz, two channels): three syllables gliding
// between 120 and 260 Hz, with their partials and short pauses.
QByteArray learnerRecording() {
    const int rate = 44100;
    const int frames = rate * 35 / 10;
    std::vector<qint16> samples(size_t(frames) * 2);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double syllable = std::fmod(t, 1.1);
        const double pitch = 120.0 + 140.0 * std::sin(std::numbers::pi * syllable / 1.1);
        phase += 2.0 * std::numbers::pi * pitch / rate;
        const double envelope = syllable < 0.9 ? std::sin(std::numbers::pi * syllable / 0.9) : 0.0;
        const double v =
            envelope * 0.3 * (std::sin(phase) + 0.6 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase));
        samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] = qint16(std::lround(v * 32767 / 1.9));
    }
    return lb::wavBytes(samples, rate, 2);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_pronunciation <program folder> [rounds]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 20;
    const QString source = QString::fromLocal8Bit(argv[1]);
    // The delivered kana database, read where it lies.
    lb::databases().bind(lb::schema::ForeignVoice, QDir(source).absoluteFilePath("data/VoiceDB.dat"),
                         lb::OpenMode::ReadOnly);
    if (lb::databases().connect(lb::schema::ForeignVoice) == nullptr) {
        std::fprintf(stderr, "bench_pronunciation: no kana database in %s/data\n", argv[1]);
        return 1;
    }
    QTemporaryDir folder; // Temp\Sound.wav is written here, not beside the delivered data
    QDir(folder.path()).mkpath("Temp");
    lb::ProgramFolder::setPath(folder.path());
    lb::IniFile config(folder.filePath("Config.ini"));
    lb::setSettings(&config);
    lb::ScriptedDialogs dialogs;
    lb::Dialogs::setCurrent(&dialogs);

    auto* player = dynamic_cast<lb::AudioPlayer*>(&lb::player());
    if (player == nullptr) {
        std::fprintf(stderr, "bench_pronunciation: the real player is not in use\n");
        return 1;
    }
    lb::StudyContext context(lb::StudyContext::installedServices(), nullptr);
    lb::KanaChartView view(context);
    // The shell passes the end of each analysis to the frame; the time the frame takes to draw it is noted.
    Figure drawing;
    QObject::connect(player, &lb::Player::waveAnalysisStopped, &view, [&](int channel, bool success) {
        QElapsedTimer t;
        t.start();
        view.waveAnalysisStopped(channel, success);
        drawing.add(msSince(t));
    });
    view.resize(804, 626);
    view.show();
    view.start();
    runUntil([] { return false; }, 300);

    // Click on a kana to its first frame handed to the output, over kana of all three tabs.
    Figure firstSample;
    Figure clickHeld;
    lb::Voice* model = player->voice(lb::channel::Game);
    std::vector<QString> codes;
    for (const lb::kana::ChartTab& tab : lb::kana::chartTabs()) {
        for (const lb::kana::ChartCell& cell : tab.cells) {
            codes.push_back(cell.code);
        }
    }
    for (int round = 0; round < rounds + 2; ++round) {
        const QString code = codes[size_t(round * 37) % codes.size()];
        const lb::kana::ChartCell* cell = lb::kana::cellOf(code);
        view.chartTabs()->setCurrentIndex(code < "047" ? 0 : code < "072" ? 1 : 2);
        qint64 firstAt = -1;
        QElapsedTimer t;
        const auto c =
            QObject::connect(model, &lb::Voice::firstFrameHanded, [&] { firstAt = t.nsecsElapsed(); });
        t.start();
        view.kanaButton(cell->code)->click();
        const double held = msSince(t);
        runUntil([&] { return firstAt >= 0; }, 5000);
        QObject::disconnect(c);
        runUntil([&] { return !player->playing(lb::channel::Game); }, 5000);
        if (round >= 2 && firstAt >= 0) { // the first clicks wake the output
            firstSample.add(firstAt / 1e6);
            clickHeld.add(held);
        }
    }

    // The learner's 3.5 s recording on channel 2: its waveform and contour, and the UI thread meanwhile.
    const QByteArray recording = learnerRecording();
    Figure recordingDrawn;
    Figure recordingHeld;
    for (int round = 0; round < std::max(5, rounds / 2); ++round) {
        view.learnerPanel()->clear();
        QElapsedTimer t;
        t.start();
        player->openBuffer(lb::channel::Effects, recording);
        player->analyseWaveform(lb::channel::Effects);
        recordingHeld.add(runUntil([&] { return view.learnerPanel()->hasPicture(); }, 10000));
        recordingDrawn.add(msSince(t));
    }

    // A click on the same kana again, the learner's waveform drawn: the model's waveform and contour
    // drawn beside it.
    Figure bothDrawn;
    const QString code = QStringLiteral("001");
    view.chartTabs()->setCurrentIndex(0);
    view.kanaButton(code)->click();
    player->openBuffer(lb::channel::Effects, recording);
    player->analyseWaveform(lb::channel::Effects);
    runUntil([&] { return view.learnerPanel()->hasPicture() && view.modelPanel()->hasPicture(); }, 5000);
    runUntil([&] { return !player->playing(lb::channel::Game); }, 5000);
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        view.kanaButton(code)->click();
        runUntil([&] { return view.modelPanel()->hasPicture() && view.learnerPanel()->hasPicture(); }, 5000);
        bothDrawn.add(msSince(t));
        runUntil([&] { return !player->playing(lb::channel::Game); }, 5000);
    }

    // The tracker alone over 3.5 s of 44.1 kHz mono.
    Figure tracker;
    std::vector<float> mono(size_t(44100) * 35 / 10);
    for (size_t i = 0; i < mono.size(); ++i) {
        const double t = double(i) / 44100;
        mono[i] = float(0.3 * std::sin(2 * std::numbers::pi * (150 * t + 20 * t * t)));
    }
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        const lb::PitchContour contour = lb::trackPitch(mono, 44100);
        tracker.add(msSince(t));
        Q_UNUSED(contour);
    }

    std::printf("kana chart on %s, %d rounds\n", qPrintable(source), rounds);
    firstSample.print("click on a kana to its first sample handed", "(budget 30 ms for a clip start)");
    clickHeld.print("  UI thread held by the click", "(budget 16 ms)");
    bothDrawn.print("click (same kana) to both waveforms + contours drawn");
    recordingDrawn.print("3.5 s recording to waveform + contour drawn");
    recordingHeld.print("  UI thread held meanwhile (longest turn)", "(budget 50 ms)");
    drawing.print("drawing an analysis (waveform + contour) on the UI thread");
    tracker.print("pitch tracker alone, 3.5 s at 44.1 kHz (a worker)");
    return 0;
}
