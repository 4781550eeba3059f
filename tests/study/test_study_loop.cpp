// The study frames' automatic play loop, playing an item's clip, sound effects and the shared tempo,
// against the fake player and recorder under a manual clock.

#include "study/ItemClip.h"
#include "study/PlayLoop.h"
#include "audio/SoundEffects.h"
#include "study/StudySettings.h"
#include "study/Tempo.h"
#include "audio/fake/FakePlayer.h"
#include "audio/fake/FakeRecorder.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A frame's side of the loop: a list of items, each with its Japanese and Chinese clip.
class ItemsHost final : public lb::PlayLoopHost {
public:
    // Either clip may be left empty; emptyClipCountsAsPlayedAtOnce uses an empty Chinese clip to
    // show that the loop still reaches the next item.
    struct Item {
        QByteArray japanese;
        QByteArray chinese;
    };
    // currentClip() indexes this list without a bounds check, so a test has to fill it before it
    // lets the loop run.
    QList<Item> items;
    int current = 0;
    bool playing = false;
    bool muted = false;
    int tempo = 0;
    bool loopAtEnd = true;

    // Any kind other than Japanese gives the Chinese clip, so the host has no error path for an
    // unknown kind.
    QByteArray currentClip(int kind) override {
        return kind == lb::clipkind::Japanese ? items[current].japanese : items[current].chinese;
    }
    bool clipsMuted() const override { return muted; }
    int clipTempo() const override { return tempo; }
    // Moves through the list and wraps at its end: with items A and B, current goes 0, 1, 0. A
    // list of one item stays on index 0, so that item simply repeats.
    void moveToNextItem() override {
        if (current + 1 < items.size()) {
            ++current;
        } else if (loopAtEnd) {
            current = 0;
        } else {
            playing = false; // the frame's Stop
        }
    }
    bool autoPlaying() const override { return playing; }
    // Nothing but the flag changes here. The loop switches it on from start(), and a test clears
    // it to imitate Stop; the loop gets no call about that and has to find out through
    // autoPlaying().
    void setAutoPlaying(bool on) override { playing = on; }
};

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row, so no
// settings, files, clock time or player log carry over. A slot named with _data supplies the rows
// for the slot of the same name without that ending.
class LoopTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<lb::IniFile> m_settings;
    std::unique_ptr<lb::ManualClock> m_clock;
    std::unique_ptr<lb::FakePlayer> m_player;
    std::unique_ptr<lb::FakeRecorder> m_recorder;

    // Takes entries of the form "Key=Value"; text after a second equals sign would be dropped. A
    // failed QVERIFY returns from this helper alone, so the calling test records the failure but
    // carries on.
    void writeSettings(const QString& section, const QStringList& keyValues) {
        for (const QString& kv : keyValues) {
            const QStringList parts = kv.split('=');
            QVERIFY(m_settings->writeString(section, parts[0], parts[1]));
        }
    }
    QString tempPath(const QString& name) const { return m_dir->filePath("Temp/" + name); }

private Q_SLOTS:
    // The Temp folder and the program folder are set up first because clips are written beneath
    // them. Settings, clock, player and recorder are then registered globally as plain pointers,
    // while the fixture's unique_ptr members keep ownership.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_dir->path()).mkdir("Temp"));
        lb::ProgramFolder::setPath(m_dir->path());
        m_settings = std::make_unique<lb::IniFile>(m_dir->filePath("Config.ini"));
        lb::setSettings(m_settings.get());
        m_clock = std::make_unique<lb::ManualClock>();
        lb::Clock::setCurrent(m_clock.get());
        m_player = std::make_unique<lb::FakePlayer>();
        m_recorder = std::make_unique<lb::FakeRecorder>();
        lb::setPlayer(m_player.get());
        lb::setRecorder(m_recorder.get());
    }
    // Each global pointer is cleared before the object behind it is destroyed, so nothing can
    // reach a dead fake in between. The temporary directory goes last, after the settings file and
    // the player that use paths inside it.
    void cleanup() {
        lb::setPlayer(nullptr);
        lb::setRecorder(nullptr);
        m_player.reset();
        m_recorder.reset();
        lb::Clock::setCurrent(nullptr);
        m_clock.reset();
        lb::setSettings(nullptr);
        m_settings.reset();
        lb::ProgramFolder::reset();
        m_dir.reset();
    }

    // Every clip lasts 500 ms; the shell hands each end on channel 3 to the loop while AutoPlaying is set.
    void loopPlaysItemsInOrder_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("expected");
        // With 500 ms clips and a 1000 ms pause, plays of one item start 1500 ms apart: 1, 1501,
        // 3001 and so on. The change of item costs one more millisecond: the last A clip starts at
        // 6001, ends at 6501, the pause runs to 7501, and B starts at 7502.
        QTest::newRow("3 foreign and 2 Chinese plays, 1 s apart")
            << QStringList{"LbSpeakCiShu=3", "ChiSpeakCiShu=2", "SpeakChinese=1", "JGTime=1"}
            << QStringList{"A-ja@1",    "A-ja@1501", "A-ja@3001",  "A-zh@4501",  "A-zh@6001",
                           "B-ja@7502", "B-ja@9002", "B-ja@10502", "B-zh@12002", "B-zh@13502"};
        // SpeakChinese=0 overrides ChiSpeakCiShu=2, so no Chinese clip appears. The fifth entry
        // shows the wrap from B back to A: 7502 + 500 + 2000 + 1 = 10003.
        QTest::newRow("without the Chinese clip")
            << QStringList{"LbSpeakCiShu=2", "ChiSpeakCiShu=2", "SpeakChinese=0", "JGTime=2"}
            << QStringList{"A-ja@1", "A-ja@2501", "B-ja@5002", "B-ja@7502", "A-ja@10003"};
        // Missing keys mean one play of each language, the Chinese clip included, and a pause of 2
        // s.
        QTest::newRow("nothing set: once each, 2 s apart")
            << QStringList{} << QStringList{"A-ja@1", "A-zh@2501", "B-ja@5002", "B-zh@7502", "A-ja@10003"};
        QTest::newRow("counts below 1 play once")
            << QStringList{"LbSpeakCiShu=0", "ChiSpeakCiShu=-3", "JGTime=1"}
            << QStringList{"A-ja@1", "A-zh@1501", "B-ja@3002", "B-zh@4502"};
    }
    void loopPlaysItemsInOrder() {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, expected);
        writeSettings("WordSteno", settings);
        ItemsHost host;
        host.items = {{"A-ja", "A-zh"}, {"B-ja", "B-zh"}};
        // The timers and the host are declared before the loop, so they outlive it. Across these
        // tests t1 is armed before another foreign play, t2 when the foreign plays are used up and
        // the Chinese clip is next, and t3 when the item is done.
        lb::Timer t1, t2, t3;
        lb::PlayLoop loop(QStringLiteral("WordSteno"), host, t1, t2, t3);

        QStringList played;
        lb::Timer clipEnd;
        // Each start records the clip and its tick, then arms clipEnd. Its timeout finishes the
        // clip in the fake player, whose playbackFinished signal goes back to the loop, which arms
        // the next pause. The whole cycle therefore runs on the manual clock without real waiting.
        connect(m_player.get(), &lb::FakePlayer::started, this, [&](int channel) {
            QCOMPARE(channel, lb::channel::Study);
            played << QStringLiteral("%1@%2")
                          .arg(QString::fromLatin1(m_player->clip(3)))
                          .arg(m_clock->tickCount());
            clipEnd.start(500);
        });
        connect(&clipEnd, &lb::Timer::timeout, this, [&] { m_player->finishClip(lb::channel::Study); });
        connect(m_player.get(), &lb::Player::playbackFinished, this, [&](int channel) {
            if (channel == lb::channel::Study && host.autoPlaying()) {
                loop.playbackFinished();
            }
        });

        loop.start();
        QVERIFY(host.autoPlaying());
        // One-millisecond steps keep the recorded ticks exact. The 60000 ms limit lies far beyond
        // the latest expected start, 13502, and makes a stalled loop end in a failed comparison
        // instead of hanging.
        while (played.size() < expected.size() && m_clock->tickCount() < 60000) {
            m_clock->advance(1);
        }
        QCOMPARE(played, expected);
    }

    void eachClipIsPlayedThroughTheTemporaryFile() {
        ItemsHost host;
        host.items = {{"A-ja", "A-zh"}};
        host.muted = true;
        host.tempo = -20;
        lb::Timer t1, t2, t3;
        lb::PlayLoop loop(QStringLiteral("Sentence"), host, t1, t2, t3);
        loop.start();
        m_clock->advance(1);
        QCOMPARE(loop.lastKind(), lb::clipkind::Japanese);
        // Muting sets the level to 0 but the clip still starts and the tempo is still passed on,
        // so a muted loop keeps its normal timing.
        QCOMPARE(m_player->log(3),
                 (QStringList{"openFile 3 Sound.mp3", "level 3 0", "tempo 3 -20", "start 3"}));
        QCOMPARE(m_player->clipFile(3), tempPath("Sound.mp3"));
        QCOMPARE(m_recorder->log(), QStringList{"spectrum 0"});
    }

    void stopDuringThePauseLeavesTheTimerIdle() {
        writeSettings("MiniWord", {"JGTime=3"});
        ItemsHost host;
        host.items = {{"A-ja", "A-zh"}, {"B-ja", "B-zh"}};
        lb::Timer t1, t2, t3;
        lb::PlayLoop loop(QStringLiteral("MiniWord"), host, t1, t2, t3);
        loop.start();
        m_clock->advance(1);
        QCOMPARE(m_player->startCount(3), 1);
        QVERIFY(m_player->finishClip(3));
        loop.playbackFinished();
        QVERIFY(t2.isActive());
        QCOMPARE(t2.interval(), 3000);
        // t2 was armed at 1 ms for 3000 ms and stays armed, since the host merely clears its flag.
        // It expires at 3001, well inside the advance below, and the loop must check the flag at
        // that moment rather than play the Chinese clip.
        host.setAutoPlaying(false); // "停 止" during the pause
        m_clock->advance(10000);
        QCOMPARE(m_player->startCount(3), 1);
        QCOMPARE(m_clock->armedCount(), 0);
        // A late end (the clip that was still playing) arms nothing either.
        loop.playbackFinished();
        QCOMPARE(m_clock->armedCount(), 0);
    }

    // A hand-edited "Config.ini" cannot make the loop's pause overflow or its counts run away: every value is
    // read within its range.
    void pauseAndCountsAreReadWithinTheirRanges_data() {
        QTest::addColumn<QString>("jgTime");
        QTest::addColumn<int>("pauseMs");
        // Unlimited, 3000000 s would be 3000000000 ms, above the int maximum of 2147483647. Held
        // to 3600 s, the pause is 3600000 ms.
        QTest::newRow("an hour at the most") << "3000000" << 3600 * 1000;
        QTest::newRow("beyond int") << "99999999999" << 2000; // not a number the file can hold: the default
        QTest::newRow("negative: no pause") << "-5" << 0;
        QTest::newRow("as stored") << "7" << 7000;
    }
    void pauseAndCountsAreReadWithinTheirRanges() {
        QFETCH(QString, jgTime);
        QFETCH(int, pauseMs);
        writeSettings("Sentence", {"JGTime=" + jgTime, "LbSpeakCiShu=3000000", "SpeakChinese=0"});
        ItemsHost host;
        host.items = {{"A-ja", "A-zh"}};
        lb::Timer t1, t2, t3;
        lb::PlayLoop loop(QStringLiteral("Sentence"), host, t1, t2, t3);
        loop.start();
        m_clock->advance(1);
        QVERIFY(m_player->finishClip(3));
        loop.playbackFinished();
        // The stored count of 3000000 is cut to MaxPlays and one play has just ended, so MaxPlays
        // - 1 remain and the foreign clip is due again.
        QVERIFY(t1.isActive()); // the foreign clip again
        QCOMPARE(t1.interval(), pauseMs);
        QCOMPARE(loop.foreignPlaysLeft(), lb::LoopKeys::MaxPlays - 1);

        const lb::LoopKeys keys(*m_settings, QStringLiteral("Sentence"));
        QCOMPARE(keys.pauseSeconds(), pauseMs / 1000);
        QCOMPARE(keys.foreignPlays(1), lb::LoopKeys::MaxPlays);
        // The key changes after keys was constructed, and the next call must already see it: the
        // values are read from the settings at the time of the call.
        writeSettings("Sentence", {"ChiSpeakCiShu=-4"});
        QCOMPARE(keys.chinesePlays(2), lb::LoopKeys::MinPlays);
    }

    void emptyClipCountsAsPlayedAtOnce() {
        writeSettings("WordSteno", {"JGTime=1"});
        ItemsHost host;
        host.items = {{"A-ja", QByteArray()}, {"B-ja", "B-zh"}};
        lb::Timer t1, t2, t3;
        lb::PlayLoop loop(QStringLiteral("WordSteno"), host, t1, t2, t3);
        connect(m_player.get(), &lb::Player::playbackFinished, &loop, [&](int channel) {
            if (channel == lb::channel::Study && host.autoPlaying()) {
                loop.playbackFinished();
            }
        });
        // A-ja starts and ends at 1 ms, so the Chinese turn comes at 1001. Its empty clip leads
        // straight to the item pause, which ends at 2001, and B-ja starts at 2002. That is why the
        // last advance is 1001 ms, not 1000.
        loop.start();
        m_clock->advance(1);
        QVERIFY(m_player->finishClip(3)); // A-ja ends at 1 ms
        m_clock->advance(1000);           // the Chinese clip is empty: nothing starts ...
        QCOMPARE(m_player->startCount(3), 1);
        // The end of an empty clip arrives through the event loop, not inside the timer call, so
        // advancing the manual clock is not enough to deliver it.
        QCoreApplication::processEvents(); // ... and it counts as ended at once
        QVERIFY(t3.isActive());
        m_clock->advance(1001);
        QCOMPARE(m_player->startCount(3), 2);
        QCOMPARE(m_player->clip(3), QByteArray("B-ja"));
    }

    void itemClipStopsAndReleasesFirst() {
        QVERIFY(lb::playItemClip("first"));
        m_player->clearCalls();
        // The options are given in the order muted, tempo: unmuted gives level 100, and 15 is
        // passed on as the tempo.
        QVERIFY(lb::playItemClip("second", {false, 15}));
        QCOMPARE(m_player->log(3), (QStringList{"stop 3", "release 3", "openFile 3 Sound.mp3", "level 3 100",
                                                "tempo 3 15", "start 3"}));
        // Both clips use the same file name, so reading back exactly "second" proves that the old
        // content was replaced, not appended to.
        QFile file(tempPath("Sound.mp3"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
        // Only one temporary folder, whatever case the name is written in.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Temp"});
    }

    // A directory that has a child cannot be removed or opened as a file, so the clip cannot be
    // written to disk. It must then be played from a buffer, with the same level and tempo calls
    // as a file would get.
    void itemClipFallsBackToMemory() {
        // Something that cannot be replaced stands where the temporary file goes.
        QVERIFY(QDir(m_dir->path()).mkpath("Temp/Sound.mp3/held"));
        QVERIFY(lb::playItemClip("clip bytes", {true, -50}));
        QCOMPARE(m_player->log(3), (QStringList{"openBuffer 3", "level 3 0", "tempo 3 -50", "start 3"}));
        QCOMPARE(m_player->clip(3), QByteArray("clip bytes"));
    }

    // An empty clip still ends the previous one: the player is stopped and released and the old
    // temporary file is deleted. The false result tells the caller that no playback started, so no
    // end should be expected from the player.
    void emptyItemClipPlaysNothing() {
        QVERIFY(lb::playItemClip("old"));
        QVERIFY(QFile::exists(tempPath("Sound.mp3")));
        m_player->clearCalls();
        QVERIFY(!lb::playItemClip(QByteArray()));
        QCOMPARE(m_player->log(3), (QStringList{"stop 3", "release 3"}));
        QVERIFY(!QFile::exists(tempPath("Sound.mp3")));
        QVERIFY(!m_player->busy(3));
    }

    // With hideSpectrum off the recorder gets no call at all, whereas a clip played by the loop
    // logs "spectrum 0".
    void gamesLeaveTheSpectrumAlone() {
        lb::ItemClipOptions options;
        options.hideSpectrum = false;
        QVERIFY(lb::playItemClip("word", options));
        QVERIFY(m_recorder->log().isEmpty());
    }

    void soundEffects_data() {
        QTest::addColumn<QString>("onDisk");
        QTest::addColumn<QStringList>("settings"); // section "System"
        QTest::addColumn<bool>("right");
        QTest::addColumn<QStringList>("expected");
        // No Sound_TS is stored in this row and the sound still plays, so a missing key counts as
        // switched on.
        QTest::newRow("right answer")
            << "OK.WAV" << QStringList{} << true << QStringList{"stop 2", "openFile 2 OK.WAV", "start 2"};
        QTest::newRow("wrong answer") << "no.wav" << QStringList{"Sound_TS=1"} << false
                                      << QStringList{"stop 2", "openFile 2 no.wav", "start 2"};
        QTest::newRow("switched off") << "ok.wav" << QStringList{"Sound_TS=0"} << true << QStringList{};
        QTest::newRow("file missing") << "other.wav" << QStringList{} << true << QStringList{};
    }
    void soundEffects() {
        QFETCH(QString, onDisk);
        QFETCH(QStringList, settings);
        QFETCH(bool, right);
        QFETCH(QStringList, expected);
        QFile file(m_dir->filePath(onDisk));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        file.close();
        writeSettings("System", settings);
        // The result must be true exactly when a sound was started. The log is read without a
        // channel number, so a call on any other channel would fail the comparison too.
        QCOMPARE(lb::playAnswerSound(right, lb::AnswerSoundSection::System), !expected.isEmpty());
        QCOMPARE(m_player->log(), expected);
    }

    void effectOnTheGameChannelIsNotStopped() {
        QFile file(m_dir->filePath("Click.WAV"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        file.close();
        // Unlike the answer sounds, which log "stop 2" first, this effect opens and starts
        // directly on channel 1.
        QVERIFY(lb::effects::play(lb::effects::Click, lb::channel::Game));
        QCOMPARE(m_player->log(), (QStringList{"openFile 1 Click.WAV", "start 1"}));
    }

    // Follows the tempo held in memory apart from the two stored keys. Loading replaces the held
    // value with the stored Tempo, so a slider position of 20 gives way to 30 again. Both routes
    // limit the value to -50 to 50: a stored 80 becomes 50, and a slider at -70 becomes -50.
    void sharedTempo() {
        QCOMPARE(lb::tempo::loadFromSettings(), 0); // missing: natural speed
        writeSettings("SystemSet", {"Tempo=30"});
        QCOMPARE(lb::tempo::loadFromSettings(), 30);
        QCOMPARE(lb::tempo::value(), 30);
        // A frame's slider moves: Tempo follows for now, the position goes to LbTTSSpeed_A only.
        lb::tempo::sliderMoved(20);
        QCOMPARE(lb::tempo::value(), 20);
        QCOMPARE(m_settings->readInteger("SystemSet", "LbTTSSpeed_A", 0), 20);
        QCOMPARE(m_settings->readInteger("SystemSet", "Tempo", 0), 30);
        // Another frame shown: the shell reads Tempo again.
        QCOMPARE(lb::tempo::loadFromSettings(), 30);
        writeSettings("SystemSet", {"Tempo=80"});
        QCOMPARE(lb::tempo::loadFromSettings(), 50);
        lb::tempo::sliderMoved(-70);
        QCOMPARE(lb::tempo::value(), -50);
    }
};

QTEST_GUILESS_MAIN(LoopTest)
#include "test_study_loop.moc"
