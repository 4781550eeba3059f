// The pieces the voice repeater and the MP3 maker are made of, on their own: the settings boxes and what they
// store, the run controls around a real rendering on a worker, the item display and the repeat panel over a
// WordTextTemp table.

#include "RenderFixture.h"

#include "audio/Player.h"
#include "audio/fake/FakePlayer.h"
#include "audio/fake/FakeRecorder.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "render/Lyrics.h"
#include "storage/Database.h"
#include "storage/SessionCursor.h"
#include "storage/SessionTables.h"
#include "tools/ItemDisplay.h"
#include "tools/RenderControls.h"
#include "tools/VoiceOutSettingsPanel.h"
#include "tools/VoiceRepeatPanel.h"
#include "ui/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>
#include <mutex>

// Lets a RenderResult travel in a QVariant: QSignalSpy keeps signal arguments that way, and
// runControlsFollowARendering takes the result out again with value().
Q_DECLARE_METATYPE(lb::RenderResult)

namespace {

// A sink that keeps the worker at its first block until the test opens the gate, so the test sees a
// rendering that runs.
class GatedSink final : public lb::RenderSink {
public:
    // The state shared by the test thread and the worker. The flag is read and written under the
    // mutex only, and once open the gate stays open.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        void release() {
            {
                // The flag changes under the lock, so it cannot slip in between the worker's check
                // and its wait, which would lose the wake-up. The lock is dropped before
                // notify_all so that the woken worker can take it at once.
                std::lock_guard lock(mutex);
                open = true;
            }
            opened.notify_all();
        }
    };
    explicit GatedSink(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}
    bool create(const QString&, const lb::AudioParameters&) override { return true; }
    bool write(const qint16*, qint64) override {
        std::unique_lock lock(m_gate->mutex);
        // The predicate covers a gate that is already open and a wake-up without cause. The first
        // block waits here; after release() later blocks pass straight through. The samples are
        // dropped, since only the timing matters.
        m_gate->opened.wait(lock, [this] { return m_gate->open; });
        return true;
    }
    bool close() override { return true; }

private:
    // Shared, because the sink belongs to the rendering while the test keeps its own hold on the
    // gate to open it.
    std::shared_ptr<Gate> m_gate;
};

// The options as one line, to compare them.
QString describe(const lb::VoiceOutOptions& o) {
    // Enums go in as numbers. QString::arg fills the lowest marker left and reads up to two
    // digits, so %10 is the tenth value and not %1 followed by a zero. A failed comparison then
    // prints both lines in full, such as "J2 C1 pause 3 ...".
    return QStringLiteral("J%1 C%2 pause %3 chinese %4 order %5 lyrics %6 encoding %7 %8kbps %9Hz %10ch")
        .arg(o.japaneseCount)
        .arg(o.chineseCount)
        .arg(o.pauseSeconds)
        .arg(o.speakChinese)
        .arg(int(o.order))
        .arg(o.writeLyrics)
        .arg(int(o.lyricsEncoding))
        .arg(o.audio.bitrateKbps)
        .arg(o.audio.sampleRate)
        .arg(o.audio.channels);
}

// The text columns of one WordTextTemp row. The tests fill it by position, so the order of the
// members must not change.
struct Word {
    QString hanZhi, jiaMing, roman, ciXing, ciYi;
};

} // namespace

class TestToolParts : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<lb::IniFile> m_ini;
    std::unique_ptr<lb::ScriptedDialogs> m_dialogs;
    std::unique_ptr<lb::ManualClock> m_clock;
    std::unique_ptr<lb::FakePlayer> m_player;
    std::unique_ptr<lb::FakeRecorder> m_recorder;

    QString stored(const char* key) const {
        return m_ini->readString(QStringLiteral("VoiceOut"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    // The file's raw bytes. A file that does not exist yet gives an empty array, so an empty
    // result shows that no setting has been stored.
    QByteArray settingsFile() const {
        QFile f(QDir(m_dir->path()).filePath(QStringLiteral("Config.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A WordTextTemp of words or sentences in an in-memory database.
    static void fillWords(const lb::Database& db, lb::SessionCursor& cursor, const QList<Word>& words) {
        QVERIFY(lb::createSessionTable(db, lb::SessionTable::WordTextTemp).ok());
        QVERIFY(cursor.open(QStringLiteral("WordTextTemp")).ok());
        for (const Word& w : words) {
            cursor.append();
            // A word without kanji gets a NULL here and not an empty text.
            cursor.setValue("HanZhi", w.hanZhi.isEmpty() ? QVariant() : QVariant(w.hanZhi));
            cursor.setValue("JiaMing", w.jiaMing);
            cursor.setValue("Roman", w.roman);
            cursor.setValue("CiXing", w.ciXing);
            cursor.setValue("CiYi", w.ciYi);
            // The clip's bytes name the word, for example "ja:あ". The outer QByteArray turns the
            // sum into a real byte array even when string concatenation is built lazily, so that
            // it can become a QVariant.
            cursor.setValue("Sound_Lb", QByteArray(QByteArray("ja:") + w.jiaMing.toUtf8()));
            QVERIFY(cursor.post());
        }
        // Appending leaves the cursor on the last row, so it is moved back for tests that start at
        // row 1.
        QVERIFY(cursor.first());
    }

private Q_SLOTS:
    // A queued signal from the worker thread can carry the result only if its type is registered.
    // Once before the first test is enough.
    void initTestCase() { qRegisterMetaType<lb::RenderResult>(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        lb::ProgramFolder::setPath(m_dir->path());
        // The sound that runControlsFollowARendering expects on the effects channel when a
        // rendering ends.
        fixtures::writeFile(QDir(m_dir->path()).filePath(QStringLiteral("ok.wav")), "RIFF-ok");
        m_ini = std::make_unique<lb::IniFile>(QDir(m_dir->path()).filePath(QStringLiteral("Config.ini")));
        lb::setSettings(m_ini.get());
        m_dialogs = std::make_unique<lb::ScriptedDialogs>();
        lb::Dialogs::setCurrent(m_dialogs.get());
        m_clock = std::make_unique<lb::ManualClock>();
        lb::Clock::setCurrent(m_clock.get());
        m_player = std::make_unique<lb::FakePlayer>();
        lb::setPlayer(m_player.get());
        m_recorder = std::make_unique<lb::FakeRecorder>();
        lb::setRecorder(m_recorder.get());
    }
    void cleanup() {
        // The reverse of init: first the program-wide pointers are cleared, then the objects are
        // destroyed, and the folder that holds Config.ini and ok.wav goes last.
        lb::setRecorder(nullptr);
        lb::setPlayer(nullptr);
        lb::Clock::setCurrent(nullptr);
        lb::Dialogs::setCurrent(nullptr);
        lb::setSettings(nullptr);
        lb::ProgramFolder::reset();
        m_recorder.reset();
        m_player.reset();
        m_clock.reset();
        m_dialogs.reset();
        m_ini.reset();
        m_dir.reset();
    }

    void settingsBoxesStoreTheirKeys_data() {
        QTest::addColumn<std::function<void(lb::VoiceOutSettingsPanel&)>>("change");
        QTest::addColumn<QStringList>("keysAndValues");
        using P = lb::VoiceOutSettingsPanel;
        // Each row pairs a change to the panel with a flat list of key, value, key, value. Qt's
        // boxes signal only a real change, so every row must pick a value that differs from the
        // default.
        QTest::newRow("Japanese plays") << std::function([](P& p) { p.japaneseCountBox()->setValue(3); })
                                        << QStringList{"LbSpeakCiShu", "3"};
        QTest::newRow("Chinese plays") << std::function([](P& p) { p.chineseCountBox()->setValue(2); })
                                       << QStringList{"ChiSpeakCiShu", "2"};
        QTest::newRow("pause") << std::function([](P& p) { p.pauseBox()->setValue(4); })
                               << QStringList{"JGTime", "4"};
        // Storing "0" needs a box that starts ticked, so this row also depends on the default
        // being on. The same goes for the lyrics and the random order.
        QTest::newRow("no Chinese") << std::function([](P& p) { p.speakChineseBox()->setChecked(false); })
                                    << QStringList{"SpeakChinese", "0"};
        QTest::newRow("no lyrics") << std::function([](P& p) { p.lyricsBox()->setChecked(false); })
                                   << QStringList{"OutLrc", "0"};
        QTest::newRow("natural order") << std::function([](P& p) { p.randomOrderBox()->setChecked(false); })
                                       << QStringList{"RandomOrder", "0"};
        QTest::newRow("lyrics in code page 932")
            << std::function([](P& p) { p.lyricsEncodingBox()->setCurrentIndex(1); })
            << QStringList{"LrcOutputFormat", "1"};
        // "汉语→日语" ticks "汉语发音" again.
        QTest::newRow("Chinese first") << std::function([](P& p) {
            // Unticked first, so that the "1" expected for SpeakChinese can only come from the
            // change of order in the next step.
            p.speakChineseBox()->setChecked(false);
            p.orderBox()->setCurrentIndex(1);
        }) << QStringList{"FirstSpeak", "1", "SpeakChinese", "1"};
    }
    void settingsBoxesStoreTheirKeys() {
        QFETCH(std::function<void(lb::VoiceOutSettingsPanel&)>, change);
        QFETCH(QStringList, keysAndValues);
        // The panel is given the flag by name and not a copy made here, so the flag is declared
        // first and outlives it.
        lb::LoadingFlag loading;
        lb::VoiceOutSettingsPanel panel(loading);
        {
            // While the scope lives, changes to the boxes count as loading and are not stored. It
            // ends with the block, before change() runs, or the change would not be stored either.
            lb::LoadingFlag::Scope scope(loading);
            panel.showSettings(lb::voiceout::read(*m_ini));
        }
        QVERIFY2(settingsFile().isEmpty(), "filling the boxes stores nothing");
        // The spy starts after the filling, so it counts only what change() sets off.
        QSignalSpy reload(&panel, &lb::VoiceOutSettingsPanel::randomOrderChanged);
        change(panel);
        // Steps by two over the pairs: for {"FirstSpeak", "1", "SpeakChinese", "1"} i is 0 and
        // then 2.
        for (qsizetype i = 0; i < keysAndValues.size(); i += 2) {
            QCOMPARE(stored(qPrintable(keysAndValues[i])), keysAndValues[i + 1]);
        }
        // Only the random order asks for the lesson to be loaded again, and once; the other
        // settings must not.
        QCOMPARE(reload.size(), keysAndValues.first() == QLatin1String("RandomOrder") ? 1 : 0);
        // Reading the file back must give what the panel reports. This also catches a setting that
        // was changed in the boxes but not stored.
        QCOMPARE(describe(lb::voiceout::read(*m_ini).options), describe(panel.options()));
    }

    void boxesShowTheStoredSettings() {
        m_ini->writeInteger("VoiceOut", "LbSpeakCiShu", 2);
        m_ini->writeInteger("VoiceOut", "ChiSpeakCiShu", 1);
        m_ini->writeInteger("VoiceOut", "JGTime", 3);
        m_ini->writeBool("VoiceOut", "SpeakChinese", false);
        m_ini->writeInteger("VoiceOut", "FirstSpeak", 1);
        m_ini->writeBool("VoiceOut", "OutLrc", false);
        m_ini->writeInteger("VoiceOut", "LrcOutputFormat", 1);
        m_ini->writeBool("VoiceOut", "RandomOrder", false);
        // Taken after the values are written and compared again at the end: showing stored
        // settings must not write them back, even where they differ from the defaults.
        const QByteArray before = settingsFile();
        lb::LoadingFlag loading;
        lb::VoiceOutSettingsPanel panel(loading);
        {
            lb::LoadingFlag::Scope scope(loading);
            panel.showSettings(lb::voiceout::read(*m_ini));
        }
        QCOMPARE(panel.orderBox()->currentText(), QStringLiteral("汉语→日语"));
        QCOMPARE(panel.lyricsEncodingBox()->currentText(), QStringLiteral("ANSI格式编码"));
        QCOMPARE(panel.formatBox()->currentText(), QStringLiteral("MP3"));
        QCOMPARE(panel.audioParametersBox()->currentText(), QStringLiteral("128kBPS, 44kHz, Stereo"));
        // The box is filled but not offered to the user, and its text matches the 128, 44100 and 2
        // that options() returns below.
        QVERIFY(panel.audioParametersBox()->isHidden());
        QVERIFY(!panel.randomOrder());
        const lb::VoiceOutOptions o = panel.options();
        QCOMPARE(o.japaneseCount, 2);
        QCOMPARE(o.chineseCount, 1);
        QCOMPARE(o.pauseSeconds, 3);
        QVERIFY(!o.speakChinese);
        QCOMPARE(o.order, lb::ClipOrder::ChineseFirst);
        QVERIFY(!o.writeLyrics);
        QCOMPARE(o.lyricsEncoding, lb::LyricsEncoding::Ansi932);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(o.audio, (lb::AudioParameters{128, 44100, 2}));
        QCOMPARE(panel.pauseBox()->maximum(), 5);
        QCOMPARE(settingsFile(), before);
    }

    void runControlsFollowARendering() {
        lbtest::ProgramWithSilences program;
        lb::ProgramFolder::setPath(m_dir->path()); // ok.wav; the silences are resolved from `program`
        // Made before the controls, so it is still there when they are destroyed.
        auto gate = std::make_shared<GatedSink::Gate>();
        lb::RenderControls controls;
        controls.reset(3);
        QCOMPARE(controls.gauge()->minimum(), 1);
        QCOMPARE(controls.gauge()->maximum(), 3);
        // One below the minimum is how QProgressBar stands before any progress: 1 - 1 = 0. The
        // first item then moves it to 1.
        QCOMPARE(controls.gauge()->value(), 0);
        controls.prepare = [&]() -> std::optional<lb::RenderRequest> {
            lb::RenderRequest r;
            r.items = lbtest::toneItems(3);
            r.paths = lb::outputPaths(program.path(QStringLiteral("out")), lb::Library::Word,
                                      QStringLiteral("书"), QStringLiteral("课"));
            // No lead silence: the worker's first block is then the first item's.
            r.pauseFile = program.path(QStringLiteral("MuteData/1.MP3"));
            // Each call makes a new sink, but all of them wait at the same gate.
            r.makeSink = [gate] { return std::make_unique<GatedSink>(gate); };
            return r;
        };
        // Both spies exist before the click, so no early signal is missed.
        QSignalSpy items(&controls, &lb::RenderControls::itemStarted);
        QSignalSpy ended(&controls, &lb::RenderControls::renderingEnded);
        controls.startButton()->click();
        // The click itself switches the state and the caption; no event loop has run yet.
        QVERIFY(controls.rendering());
        QCOMPARE(controls.startButton()->text(), QStringLiteral("停 止"));
        // wait() runs the event loop, which delivers the worker's signal to this thread. Items are
        // numbered from 1. The worker is then held at the gate, so the checks that follow cannot
        // race with the end.
        QVERIFY(items.wait(10000));
        QCOMPARE(items.at(0).at(0).toInt(), 1);
        QCOMPARE(controls.gauge()->value(), 1);

        // The time label moves by the program's clock while the worker writes.
        m_clock->advance(3723000);
        // 3723000 ms are 3723 s: 3600 for one hour, 120 for two minutes and 3 seconds left.
        QCOMPARE(controls.elapsedLabel()->text(), QStringLiteral("01:02:03"));

        controls.startButton()->click(); // "停 止"
        // A stop is only a request: the worker still sits in write(), so the button stays disabled
        // until the rendering has really ended.
        QVERIFY(!controls.startButton()->isEnabled());
        // Opened only after the stop was asked for. The other way round, the three short items
        // could be finished before the stop arrives and the end would not be Stopped.
        gate->release();
        QVERIFY(ended.wait(10000));
        const auto result = ended.at(0).at(0).value<lb::RenderResult>();
        QCOMPARE(result.end, lb::RenderEnd::Stopped);
        QVERIFY(!controls.rendering());
        QVERIFY(controls.startButton()->isEnabled());
        QCOMPARE(controls.startButton()->text(), QStringLiteral("开 始"));
        QVERIFY(m_dialogs->shown().isEmpty());
        // A stopped rendering also sounds ok.wav, once, and shows no message.
        QCOMPARE(m_player->clipFile(lb::channel::Effects), QDir(m_dir->path()).filePath(QStringLiteral("ok.wav")));
        QCOMPARE(m_player->startCount(lb::channel::Effects), 1);
        // The clock stands still once the rendering has ended.
        m_clock->advance(5000);
        QCOMPARE(controls.elapsedLabel()->text(), QStringLiteral("01:02:03"));
    }

    void aFailureIsSaidAndSoundsNoSuccess() {
        lbtest::ProgramWithSilences program;
        // A plain file stands where the output folder would go, so no folder can be made beneath
        // it and the rendering fails on any platform.
        fixtures::writeFile(program.path(QStringLiteral("blocker")), "a file where a folder should be");
        lb::RenderControls controls;
        controls.reset(1);
        controls.prepare = [&]() -> std::optional<lb::RenderRequest> {
            lb::RenderRequest r;
            r.items = lbtest::toneItems(1);
            r.paths = lb::outputPaths(program.path(QStringLiteral("blocker")), lb::Library::Sentence,
                                      QStringLiteral("书"), QStringLiteral("课"));
            lb::resolveSilenceFiles(r);
            return r;
        };
        QSignalSpy ended(&controls, &lb::RenderControls::renderingEnded);
        controls.pressStartStop();
        QVERIFY(ended.wait(10000));
        // The path is the folder, then the book with "-句子" for the sentence library, then the
        // lesson with ".mp3". It is shown with the platform's own separators.
        QCOMPARE(m_dialogs->shownTexts(), QStringList({QDir::toNativeSeparators(program.path(
                                                           QStringLiteral("blocker/书-句子/课.mp3"))) +
                                                       QStringLiteral(" 文件建立失败！")}));
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("提示"));
        QCOMPARE(m_dialogs->last().icon, lb::Dialogs::Icon::Question);
        // The failure leaves the gauge where reset() put it, with no item counted.
        QCOMPARE(controls.gauge()->value(), 0);
        QCOMPARE(m_player->startCount(lb::channel::Effects), 0);
        QCOMPARE(controls.startButton()->text(), QStringLiteral("开 始"));

        // Nothing to make: nothing starts.
        controls.prepare = [] { return std::nullopt; };
        // An empty result from prepare cancels the start, so the controls stay idle and the
        // caption does not change.
        controls.pressStartStop();
        QVERIFY(!controls.rendering());
        QCOMPARE(controls.startButton()->text(), QStringLiteral("开 始"));
    }

    void itemDisplayShowsWordsAndSentences() {
        lb::Database db;
        QVERIFY(db.openMemory().ok());
        lb::SessionCursor cursor(db);
        // Each row has its own gap: the first is complete, the second lacks kanji and the third a
        // part of speech.
        fillWords(db, cursor,
                  {{"学生", "がくせい", "gakusei", "名", "学生"},
                   {"", "これ", "kore", "代", "这个"},
                   {"先生", "せんせい", "sensei", "", "老师"}});
        lb::ItemDisplay display(34);
        display.resize(400, 200);
        display.show();
        // The flag picks the columns: false for a word, true for a sentence with JuZi and JuYi.
        display.showRow(cursor, false);
        QCOMPARE(display.itemLabel()->text(), QStringLiteral("学生 『がくせい』"));
        QCOMPARE(display.romajiLabel()->text(), QStringLiteral("gakusei（读作 gakusē）")); // said with a long e
        QCOMPARE(display.meaningLabel()->text(), QStringLiteral("[名] 学生"));
        cursor.next(); // no kanji: the kana alone
        display.showRow(cursor, false);
        QCOMPARE(display.itemLabel()->text(), QStringLiteral("これ"));
        cursor.next(); // no part of speech: the meaning alone
        display.showRow(cursor, false);
        QCOMPARE(display.meaningLabel()->text(), QStringLiteral("老师"));

        QVERIFY(lb::createSessionTable(db, lb::SessionTable::WordTextTemp).ok());
        // The cursor was open on the word rows, so it is opened again to read the table just
        // created.
        QVERIFY(cursor.reopen().ok());
        cursor.append();
        cursor.setValue("JuZi", QStringLiteral("すみません。"));
        cursor.setValue("JuYi", QStringLiteral("对不起。"));
        QVERIFY(cursor.post());
        display.showRow(cursor, true);
        QCOMPARE(display.itemLabel()->text(), QStringLiteral("すみません。"));
        // Sentences have no romaji, so the text left by the word shown before must be cleared.
        QCOMPARE(display.romajiLabel()->text(), QString());
        QCOMPARE(display.meaningLabel()->text(), QStringLiteral("对不起。"));

        // The item and the meaning rows take 34 % of the height each, rounded; the romaji row the rest.
        display.resize(400, 301);
        // 34 % of 301 is 102.34, rounded to 102. The two outer rows take 204, which leaves 97 for
        // the romaji, and the meaning starts at 102 + 97 = 199.
        QCOMPARE(display.itemLabel()->height(), 102);
        QCOMPARE(display.meaningLabel()->height(), 102);
        QCOMPARE(display.romajiLabel()->geometry(), QRect(0, 102, 400, 97));
        QCOMPARE(display.meaningLabel()->y(), 199);
    }

    void repeatPanelStepsSpeaksAndForgetsTheRecording() {
        lb::Database db;
        QVERIFY(db.openMemory().ok());
        lb::SessionCursor cursor(db);
        fillWords(db, cursor, {{"", "あ", "a", "", "啊"}, {"", "い", "i", "", "胃"}, {"", "う", "u", "", "鹅"}});
        QStringList spoken;
        // Speaking is handed in as a callback. Here it notes the kana of the row the cursor is on,
        // so the list shows both when the panel speaks and which row is current by then.
        lb::VoiceRepeatPanel panel(cursor, [&] { spoken << cursor.text("JiaMing"); });
        // The panel learns of a row change through this connection, which must be in place before
        // the buttons are clicked.
        connect(&cursor, &lb::SessionCursor::rowChanged, &panel, &lb::VoiceRepeatPanel::rowChanged);
        panel.showLoading(3);
        // The position already shows while the lesson is loading, but nothing is spoken until
        // showLoaded.
        QCOMPARE(panel.positionLabel()->text(), QStringLiteral("1/3"));
        panel.showLoaded(false);
        QCOMPARE(spoken, QStringList{"あ"});
        QCOMPARE(panel.positionLabel()->text(), QStringLiteral("1/3"));
        QVERIFY(!panel.previousButton()->isEnabled());
        QVERIFY(panel.nextButton()->isEnabled());

        m_recorder->addDevice({QStringLiteral("麦克风")});
        m_recorder->setNextRecording("RIFF-mine");
        QVERIFY(m_recorder->startRecording(0, 0));
        m_recorder->stop();
        // Checked before the step, so that the recording missing afterwards is due to the row
        // change.
        QVERIFY(m_recorder->hasRecording());
        panel.nextButton()->click();
        QVERIFY(!m_recorder->hasRecording()); // the recording belonged to "あ"
        QCOMPARE(panel.positionLabel()->text(), QStringLiteral("2/3"));
        QVERIFY(panel.previousButton()->isEnabled());
        panel.nextButton()->click();
        // On the last of three rows there is nothing further, just as the first row had no way
        // back.
        QVERIFY(!panel.nextButton()->isEnabled());
        QCOMPARE(panel.display()->itemLabel()->text(), QStringLiteral("う"));
        panel.speakButton()->click();
        panel.previousButton()->click();
        // In order: あ on loading, い and う for the two steps forward, う again from the speak
        // button, and い for the step back.
        QCOMPARE(spoken, QStringList({"あ", "い", "う", "う", "い"}));
    }
};

QTEST_MAIN(TestToolParts)
#include "test_tools_parts.moc"
