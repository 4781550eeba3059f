// The engine against a real audio system: the private PulseAudio server of scripts/audio-server.sh, with a
// null sink as the output and a 440 Hz sine source as the input. These tests wait on real time (a real
// device plays in real time), always with a bound, never with a fixed sleep.

#include "AudioFixtures.h"

#include "audio/AudioPlayer.h"
#include "audio/AudioRecorder.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <memory>

using fixtures::Container;

namespace {

// Runs pactl against the test server; its standard output, or nothing when it failed.
std::optional<QString> pactl(const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (program.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

int deviceIndex(const lb::AudioRecorder& recorder, const QByteArray& id) {
    for (int d = 0; d < recorder.deviceCount(); ++d) {
        if (recorder.deviceId(d) == id) {
            return d;
        }
    }
    return -1;
}

} // namespace

class DeviceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<lb::OutputMixer> m_mixer;
    std::unique_ptr<lb::AudioPlayer> m_player;

    // Plays a clip and returns the milliseconds from start() to its playback-finished notification.
    qint64 playedTime(int channel, const QByteArray& clip, int level, int tempo) {
        QSignalSpy finished(m_player.get(), &lb::Player::playbackFinished);
        if (!m_player->openBuffer(channel, clip)) {
            return -1;
        }
        m_player->setLevel(channel, level);
        m_player->setTempo(channel, tempo);
        QElapsedTimer timer;
        timer.start();
        if (!m_player->start(channel) || !finished.wait(10000)) {
            return -1;
        }
        const qint64 ms = timer.elapsed();
        if (finished.count() != 1 || finished.at(0).at(0).toInt() != channel) {
            return -2;
        }
        return ms;
    }

    // Timings on a shared machine only ever come out too long (another process had the processor, the
    // audio server adjusted its latency): the shorter of two plays is the engine's own figure.
    qint64 bestPlayedTime(int channel, const QByteArray& clip, int level, int tempo) {
        const qint64 first = playedTime(channel, clip, level, tempo);
        const qint64 second = playedTime(channel, clip, level, tempo);
        return std::min(first, second); // a failed play (negative) wins as well
    }

private Q_SLOTS:
    void initTestCase() {
        const bool serverExpected = qEnvironmentVariableIntValue("LB_AUDIO_SERVER_STARTED") == 1;
        if (QMediaDevices::audioOutputs().isEmpty() || QMediaDevices::audioInputs().isEmpty()) {
            if (serverExpected) {
                QFAIL("the audio server was started for the tests but Qt Multimedia reaches no output or "
                      "input");
            }
            QSKIP("No audio server is reachable (no output or input device): these tests need the PulseAudio "
                  "server "
                  "that scripts/audio-server.sh starts (source it and run lb_start_audio_server).");
        }
        // Another server (a desktop's own) has real speakers and microphones and no test tone: these tests
        // would sound through the speakers and record the room. They run on the tests' private server only.
        const auto inputs = QMediaDevices::audioInputs();
        const bool testInput = std::any_of(inputs.begin(), inputs.end(),
                                           [](const QAudioDevice& d) { return d.id() == "lingobird_sine"; });
        if (!testInput) {
            if (serverExpected) {
                QFAIL("the audio server was started for the tests but has no input lingobird_sine");
            }
            QSKIP("The audio server reached is not the tests' private one (it has no input \"lingobird_sine\"): "
                  "these tests need the PulseAudio server that scripts/audio-server.sh starts (source it and run "
                  "lb_start_audio_server), as scripts/test.sh does.");
        }
        m_mixer = std::make_unique<lb::OutputMixer>(lb::OutputMixer::Output::Device);
        m_player = std::make_unique<lb::AudioPlayer>(*m_mixer);
        // The first stream on a sink that has been idle may wait for the sink to wake; play one clip first
        // so the timings below measure playing, not waking.
        QVERIFY(playedTime(lb::channel::Game, fixtures::sine(Container::Wav, 44100, 2, 100), 100, 0) > 0);
        QVERIFY(m_mixer->usingDevice());
    }
    void cleanupTestCase() {
        m_player.reset();
        m_mixer.reset();
    }

    void clipEndsWhenItHasBeenPlayed_data() {
        QTest::addColumn<int>("level");
        QTest::newRow("heard") << 100;
        QTest::newRow("muted takes its natural time") << 0;
    }
    void clipEndsWhenItHasBeenPlayed() {
        QFETCH(int, level);
        QSignalSpy finished(m_player.get(), &lb::Player::playbackFinished);
        const qint64 ms =
            bestPlayedTime(lb::channel::Study, fixtures::sine(Container::Mp3, 22050, 1, 1000), level, 0);
        QVERIFY2(ms > 0, "no notification within 10 s");
        qInfo("1000 ms clip at level %d: notification after %lld ms", level, ms);
        QVERIFY(m_mixer->usingDevice());
        // Never before the clip could have been played, and within what the output holds queued ahead of a
        // new clip (50 ms between clips, 100 ms at most), the pump (10 ms) and the 50 ms budget after it.
        QVERIFY2(ms >= 1000 && ms <= 1000 + 160, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        // Exactly once per start: another clip ends, and still one report for each of the two plays.
        QVERIFY(playedTime(lb::channel::Effects, fixtures::sine(Container::Wav, 44100, 1, 200), 100, 0) > 0);
        QCOMPARE(finished.count(), 3);
        QCOMPARE(finished.at(0).at(0).toInt(), lb::channel::Study);
        QCOMPARE(finished.at(1).at(0).toInt(), lb::channel::Study);
    }

    void tempoMinus50DoublesThePlayedTime() {
        const qint64 clipMs = 1500;
        const QByteArray clip = fixtures::sine(Container::Wav, 22050, 1, int(clipMs));
        const qint64 natural = bestPlayedTime(lb::channel::Study, clip, 100, 0);
        const qint64 slow = bestPlayedTime(lb::channel::Study, clip, 100, -50);
        QVERIFY(natural > 0 && slow > 0);
        // Both plays wait the same for the output's queue; take that out (natural - clip) and the slow play
        // lasts twice the clip, within 5 %.
        const qint64 latency = natural - clipMs;
        const double played = double(slow - latency);
        qInfo("%lld ms clip: %lld ms at tempo 0, %lld ms at tempo -50: played %.0f ms, %.3f x the clip",
              clipMs, natural, slow, played, played / clipMs);
        QVERIFY2(std::abs(played - 2.0 * clipMs) <= 0.05 * 2.0 * clipMs,
                 qPrintable(QStringLiteral("played %1 ms at tempo -50").arg(played)));
    }

    // The sound card is fed from the audio thread, so a user-interface thread busy for 300 ms (a long
    // query, a big layout) leaves no hole in what the listener hears. What the null sink played is
    // recorded from its monitor by a process of its own.
    void toneHasNoGapWhileTheUserInterfaceThreadStalls() {
        fixtures::SourceRecording monitor;
        if (!monitor.start(QStringLiteral("null.monitor"))) {
            QFAIL(qPrintable(monitor.error()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(monitor.bytesRecorded() > 0, 5000);

        const int toneMs = 1500;
        QSignalSpy finished(m_player.get(), &lb::Player::playbackFinished);
        QVERIFY(m_player->openBuffer(lb::channel::Study, fixtures::sine(Container::Wav, 44100, 2, toneMs)));
        m_player->setLevel(lb::channel::Study, 100);
        m_player->setTempo(lb::channel::Study, 0);
        QVERIFY(m_player->start(lb::channel::Study));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 400) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // The stall: this thread computes and handles no events.
        const qint64 stallStart = clock.elapsed();
        while (clock.elapsed() < stallStart + 300) {
        }
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.count(), 1);
        // What was played last reaches the monitor's file a little later.
        const qint64 doneAt = clock.elapsed();
        while (clock.elapsed() < doneAt + 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const std::vector<qint16> heard = monitor.stop();

        const fixtures::ToneSpan tone = fixtures::findTone(heard, 2, 0.05);
        QVERIFY2(tone.first >= 0, "the monitor heard nothing of the tone");
        const double heardMs = double(tone.last - tone.first + 1) * 1000.0 / 44100;
        const double gapMs = double(tone.longestQuietRun) * 1000.0 / 44100;
        qInfo("tone of %d ms heard over %.1f ms; longest silence inside it %.2f ms", toneMs, heardMs, gapMs);
        // A sine dips under 5 % of full scale for a frame or two at each zero crossing; 2 ms is a hole.
        QVERIFY2(gapMs <= 2.0, qPrintable(QStringLiteral("a %1 ms gap in the tone").arg(gapMs)));
        QVERIFY2(std::abs(heardMs - toneMs) <= 5.0, qPrintable(QStringLiteral("heard over %1 ms").arg(heardMs)));
        // And it is our tone that was heard.
        const double frequency = fixtures::zeroCrossingFrequency(
            heard.data() + tone.first * 2, tone.last - tone.first + 1, 2, 44100);
        QVERIFY2(std::abs(frequency - 440.0) < 5.0, qPrintable(QString::number(frequency)));
    }

    void recordingOneSecondFromTheSineSource() {
        lb::AudioRecorder recorder(*m_mixer);
        // The test server's input "lingobird_sine" is a steady 440 Hz tone (scripts/audio-server.sh).
        const int sine = deviceIndex(recorder, "lingobird_sine");
        QVERIFY2(sine >= 0, "the server has no input lingobird_sine: start it with scripts/audio-server.sh");
        QVERIFY(!recorder.deviceUnusable(sine));
        QCOMPARE(recorder.inputCount(sine), 1);
        QCOMPARE(recorder.inputName(sine, 0), recorder.deviceName(sine));
        QVERIFY(!recorder.volumeUnreadable(sine, 0));

        QSignalSpy progress(&recorder, &lb::Recorder::recordingDuration);
        QSignalSpy finalised(&recorder, &lb::Recorder::recordingFinalizationDone);
        recorder.setSpectrumShown(true);
        QSignalSpy spectrum(&recorder, &lb::Recorder::spectrumChanged);
        QVERIFY(recorder.startRecording(sine, 0));
        QCOMPARE(recorder.status(), lb::Recorder::Status::Recording);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.recordingDurationMs() >= 1000, 10000);
        recorder.stop();
        QCOMPARE(recorder.status(), lb::Recorder::Status::Idle);
        QVERIFY(finalised.wait(5000));
        QCOMPARE(finalised.at(0).at(0).toInt(), lb::recording::Ready);
        QVERIFY(progress.count() >= 2);
        QVERIFY(!spectrum.isEmpty());

        const std::vector<qint16>& frames = recorder.recordedFrames();
        const qint64 ms = recorder.recordingDurationMs();
        qInfo("recorded %lld ms", ms);
        QVERIFY2(ms >= 1000 && ms <= 1400, qPrintable(QString::number(ms)));
        // Skip the first 100 ms (the stream settling), then it is the source's tone.
        const qint64 skip = 4410;
        const double frequency = fixtures::zeroCrossingFrequency(
            frames.data() + skip * 2, static_cast<qint64>(frames.size()) / 2 - skip, 2, 44100);
        QVERIFY2(std::abs(frequency - 440.0) < 5.0, qPrintable(QString::number(frequency)));
        QVERIFY(std::abs(recorder.spectrum().peakFrequency() - 440.0) <= 44100.0 / 2048);
        const double fullRms =
            fixtures::rms(frames.data() + skip * 2, static_cast<qint64>(frames.size()) - skip * 2);
        QVERIFY(fullRms > 0.05);

        // The recording plays back and reports its end, and it can go onto channel 2.
        QSignalSpy played(&recorder, &lb::Recorder::playbackFinished);
        QVERIFY(recorder.playRecording());
        QCOMPARE(recorder.status(), lb::Recorder::Status::Playing);
        QVERIFY(played.wait(5000));
        QCOMPARE(recorder.status(), lb::Recorder::Status::Idle);
        QVERIFY(m_player->takeRecording(lb::channel::Effects, recorder));
        const qint64 onChannel2 = playedTime(lb::channel::Effects, m_player->voice(2)->clip(), 100, 0);
        QVERIFY2(onChannel2 >= ms && onChannel2 <= ms + 300, qPrintable(QString::number(onChannel2)));

        // A lower level records quieter.
        recorder.setVolume(sine, 0, 25);
        QCOMPARE(recorder.volume(sine, 0), 25);
        QVERIFY(recorder.startRecording(sine, 0));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.recordingDurationMs() >= 300, 10000);
        recorder.stop();
        const std::vector<qint16>& quiet = recorder.recordedFrames();
        const double quietRms = fixtures::rms(quiet.data(), static_cast<qint64>(quiet.size()));
        QVERIFY2(std::abs(quietRms - fullRms / 4) < fullRms * 0.05,
                 qPrintable(QStringLiteral("%1 at level 25, %2 at 100").arg(quietRms).arg(fullRms)));
    }

    void unusableDeviceGivesTheErrorPath() {
        lb::AudioRecorder recorder(*m_mixer);
        QSignalSpy finalised(&recorder, &lb::Recorder::recordingFinalizationDone);
        QVERIFY(recorder.deviceUnusable(recorder.deviceCount()));
        QVERIFY(recorder.volumeUnreadable(recorder.deviceCount(), 0));
        QVERIFY(!recorder.startRecording(recorder.deviceCount(), 0));
        QVERIFY(finalised.wait(2000));
        QCOMPARE(finalised.last().at(0).toInt(), lb::recording::DeviceFailed);
        QCOMPARE(recorder.status(), lb::Recorder::Status::Idle);

        // A real source that goes away after the list was made.
        const QString name = QStringLiteral("lb_gone_%1").arg(QCoreApplication::applicationPid());
        const auto module = pactl({"load-module", "module-null-source", "source_name=" + name});
        if (!module) {
            QSKIP("pactl cannot load a source on the test server; the vanished-device case is not checked");
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                recorder.refreshDevices();
                return deviceIndex(recorder, name.toUtf8()) >= 0;
            }(),
            5000);
        const int gone = deviceIndex(recorder, name.toUtf8());
        QVERIFY(!recorder.deviceUnusable(gone));
        QVERIFY(pactl({"unload-module", *module}));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.deviceUnusable(gone), 5000);
        QVERIFY(!recorder.startRecording(gone, 0));
        QVERIFY(finalised.wait(2000));
        QCOMPARE(finalised.last().at(0).toInt(), lb::recording::DeviceFailed);
        QVERIFY(!recorder.hasRecording());
    }
};

QTEST_GUILESS_MAIN(DeviceTest)
#include "test_audio_device.moc"
