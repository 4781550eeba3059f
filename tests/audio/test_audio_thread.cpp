// The output's audio thread, without a sound card: under the steady clock the mixing engine and the output
// it feeds live on a thread of their own; this thread only sends commands and receives events. A scripted
// output stands in for the device and notes which thread calls it. The waits are bounded waits for events
// from the other thread, never fixed sleeps.

#include "AudioFixtures.h"

#include "audio/AudioPlayer.h"
#include "audio/OutputSink.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <limits>
#include <memory>

using fixtures::Container;

namespace {

// What the scripted output saw, shared with the test (the output itself belongs to the engine).
struct OutputLog {
    QThread* testThread = QThread::currentThread();
    std::atomic<int> callsFromTestThread{0};
    std::atomic<int> writes{0};
    std::atomic<int> peak{0};
    std::atomic<bool> frozen{false}; // plays nothing more while set
    std::atomic<bool> destroyed{false};
    std::atomic<bool> destroyedOnTestThread{false};
    // Released once for every write after `watchFrom` writes (when watchFrom >= 0).
    std::atomic<int> watchFrom{-1};
    QSemaphore watchedWrites;
};

// Plays whatever it is given at once (unless frozen), so clips end as soon as they are handed over.
class ScriptedOutput final : public lb::OutputSink {
public:
    explicit ScriptedOutput(std::shared_ptr<OutputLog> log) : m_log(std::move(log)) {}
    ~ScriptedOutput() override {
        m_log->destroyedOnTestThread = QThread::currentThread() == m_log->testThread;
        m_log->destroyed = true;
    }

    bool start() override {
        note();
        m_running = true;
        m_written = 0;
        m_played = 0;
        return true;
    }
    void stop() override {
        note();
        m_running = false;
    }
    bool running() const override { return m_running; }
    bool failed() const override { return false; }
    qint64 writableFrames() override {
        note();
        return m_running ? 4410 - (m_written - playedFrames()) : 0;
    }
    qint64 write(const qint16* frames, qint64 count) override {
        note();
        const qint64 taken = std::min(count, writableFrames());
        for (qint64 i = 0; i < taken * 2; ++i) {
            m_log->peak = std::max(m_log->peak.load(), std::abs(int(frames[i])));
        }
        m_written += taken;
        const int n = ++m_log->writes;
        const int from = m_log->watchFrom.load();
        if (from >= 0 && n > from) {
            m_log->watchedWrites.release();
        }
        return taken;
    }
    qint64 playedFrames() override {
        note();
        if (!m_log->frozen) {
            m_played = m_written;
        }
        return m_played;
    }
    QString name() const override { return QStringLiteral("scripted output"); }

private:
    void note() const {
        if (QThread::currentThread() == m_log->testThread) {
            ++m_log->callsFromTestThread;
        }
    }
    std::shared_ptr<OutputLog> m_log;
    bool m_running = false;
    qint64 m_written = 0;
    qint64 m_played = 0;
};

} // namespace

class AudioThreadTest : public QObject {
    Q_OBJECT

    std::shared_ptr<OutputLog> m_log;
    std::unique_ptr<lb::OutputMixer> m_mixer;
    std::unique_ptr<lb::AudioPlayer> m_player;

private Q_SLOTS:
    void init() {
        m_log = std::make_shared<OutputLog>();
        m_mixer = std::make_unique<lb::OutputMixer>(std::make_unique<ScriptedOutput>(m_log));
        m_player = std::make_unique<lb::AudioPlayer>(*m_mixer);
        QVERIFY(m_mixer->onAudioThread());
    }
    void cleanup() {
        m_player.reset();
        m_mixer.reset();
    }

    void engineAndOutputLiveOnTheAudioThread() {
        QThread* engineThread = m_mixer->engine().thread();
        QVERIFY(engineThread != QThread::currentThread());
        QVERIFY(engineThread->isRunning());

        QThread* finishedOn = nullptr;
        connect(m_player.get(), &lb::Player::playbackFinished, this,
                [&finishedOn] { finishedOn = QThread::currentThread(); });
        QSignalSpy finished(m_player.get(), &lb::Player::playbackFinished);
        QVERIFY(m_player->openBuffer(lb::channel::Study, fixtures::sine(Container::Wav, 44100, 2, 200)));
        QVERIFY(m_player->start(lb::channel::Study));
        QVERIFY(m_player->playing(lb::channel::Study));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), lb::channel::Study);
        QVERIFY(!m_player->playing(lb::channel::Study));
        QCOMPARE(finishedOn, QThread::currentThread());
        QVERIFY(m_mixer->streamRunning());
        QCOMPARE(m_mixer->outputName(), QStringLiteral("scripted output"));
        QVERIFY(m_log->writes > 0);
        QCOMPARE(m_log->callsFromTestThread.load(), 0);

        // Going away joins the thread, which closes the output on itself first.
        m_player.reset();
        m_mixer.reset();
        QVERIFY(m_log->destroyed);
        QVERIFY(!m_log->destroyedOnTestThread);
        QCOMPARE(m_log->callsFromTestThread.load(), 0);
    }

    void outputIsFedWhileThisThreadIsBlocked() {
        QVERIFY(m_player->openBuffer(lb::channel::Study, fixtures::sine(Container::Wav, 44100, 2, 3000)));
        QVERIFY(m_player->start(lb::channel::Study));
        // This thread now waits without handling a single event, as a long computation would. The audio
        // thread must go on writing all the same.
        m_log->watchFrom = m_log->writes.load();
        QVERIFY2(m_log->watchedWrites.tryAcquire(5, 5000), "the output was not fed while this thread was busy");
    }

    void reportsAboutOldPlaysAreIgnored() {
        // Told on the audio thread the moment a play's end leaves it (the report to the voices is queued
        // already: it was connected first).
        QSemaphore endSent;
        connect(
            &m_mixer->engine(), &lb::MixEngine::voiceEvents, this,
            [&endSent](const QList<lb::VoiceEvent>& events) {
                for (const lb::VoiceEvent& e : events) {
                    if (e.kind == lb::VoiceEvent::Kind::Ended) {
                        endSent.release();
                    }
                }
            },
            Qt::DirectConnection);
        QSignalSpy finished(m_player.get(), &lb::Player::playbackFinished);
        QVERIFY(m_player->openBuffer(lb::channel::Study, fixtures::sine(Container::Wav, 44100, 2, 100)));

        // Restarted after its end was reported but before the report arrived: the new play is still playing
        // and reports once, for itself.
        QVERIFY(m_player->start(lb::channel::Study));
        QVERIFY(endSent.tryAcquire(1, 5000));
        m_log->frozen = true;
        QVERIFY(m_player->start(lb::channel::Study));
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QVERIFY(m_player->playing(lb::channel::Study));
        m_log->frozen = false;
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.count(), 1);
        QVERIFY(endSent.tryAcquire(1, 5000));

        // Stopped in the same gap: nothing is reported, and the clip is still held.
        QVERIFY(m_player->start(lb::channel::Study));
        QVERIFY(endSent.tryAcquire(1, 5000));
        m_player->stop(lb::channel::Study);
        QCoreApplication::processEvents();
        QVERIFY(!m_player->playing(lb::channel::Study));
        QVERIFY(m_player->busy(lb::channel::Study));

        // Another channel's clip comes and goes; still one report in all for channel 3.
        QVERIFY(m_player->openBuffer(lb::channel::Game, fixtures::sine(Container::Wav, 44100, 2, 100)));
        QVERIFY(m_player->start(lb::channel::Game));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 5000);
        QCOMPARE(finished.at(0).at(0).toInt(), lb::channel::Study);
        QCOMPARE(finished.at(1).at(0).toInt(), lb::channel::Game);
    }

    void levelChangesReachThePlayingClip() {
        QSignalSpy firstFrame(m_player->voice(lb::channel::Study), &lb::Voice::firstFrameHanded);
        QVERIFY(m_player->openBuffer(lb::channel::Study,
                                     fixtures::sine(Container::Wav, 44100, 2, 3000, 440.0, 0.5)));
        m_player->setLevel(lb::channel::Study, 0);
        QVERIFY(m_player->start(lb::channel::Study));
        QVERIFY(firstFrame.wait(5000));
        QCOMPARE(m_log->peak.load(), 0); // muted: only zeros went out
        m_player->setLevel(lb::channel::Study, 100);
        QTRY_VERIFY_WITH_TIMEOUT(m_log->peak.load() > 0.45 * 32767, 5000);
        QVERIFY(m_log->peak.load() <= 0.51 * 32767);
    }
};

QTEST_GUILESS_MAIN(AudioThreadTest)
#include "test_audio_thread.moc"
