// The MP3 maker ("MP3制作") as the learner uses it: opened from the sidebar, its boxes filled from section
// "VoiceOut", "开 始" rendering the lesson on show for real (small tone clips) into the book's folder while
// the settings are locked, the failures said, "打开文件夹" through the desktop seam, and leaving mid-way.

#include "ToolFixture.h"

#include "RenderFixture.h"
#include "render/RenderJob.h"
#include "shell/ShellServices.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/ModeButtonBar.h"
#include "tools/OutputFolderRow.h"
#include "tools/RenderControls.h"
#include "tools/VoiceOutSettingsPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

// Lets a RenderResult be stored in the QVariant that QSignalSpy keeps for each argument, so the
// tests can read it back with value<>().
Q_DECLARE_METATYPE(lb::RenderResult)

using namespace tooltest;

namespace {

// The rendering of three 300-ms tone items waits for its worker, not for a timer of the program.
constexpr int RenderWaitMs = 60000;

// Returns the whole lyrics file as text. A file that cannot be opened gives a marker with its path
// instead of stopping the test, so the comparison that follows fails with the path in its message.
QString readLyrics(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return QStringLiteral("<no file %1>").arg(path);
    }
    QByteArray bytes = f.readAll();
    // The three-byte UTF-8 mark goes first, so that the first line begins with its own '[' and not
    // with an invisible character.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    return QString::fromUtf8(bytes);
}

} // namespace

// Every test starts from a fresh fixture made by init(). Settings have to be written to the ini
// before openMaker(), because the tests expect the frame to show and use what is stored when it
// opens.
class TestVoiceOut : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Addresses passed to the replaced openUrl hook, in the order they came. init() empties it so
    // that one test never sees another's.
    QList<QUrl> m_opened;

    // A folder inside the fixture's own directory. Nothing here creates it; the first test checks
    // that opening the maker does.
    QString outRoot() const { return f->dir.filePath(QStringLiteral("输出")); }
    // Writes the pause clips 1.MP3 to 5.MP3, where the number in the name is the length in
    // seconds: 3.MP3 is 3 * 1000 ms of silence.
    void writeSilences() const {
        for (int s = 1; s <= 5; ++s) {
            f->writeFile(QStringLiteral("MuteData/%1.MP3").arg(s),
                         fixtures::silence(fixtures::Container::Mp3, 22050, 1, s * 1000));
        }
    }
    // Presses "开 始" and waits for the worker to end; the result.
    lb::RenderResult render(lb::TVoiceOutFrame& frame) {
        // The spy has to exist before the click, since a rendering that fails at once can end
        // while the click is still being handled.
        QSignalSpy ended(&frame.runControls(), &lb::RenderControls::renderingEnded);
        f->click("sBitBtn1");
        // Not rendering after the click has two causes. Either the end was already signalled, and
        // its result is returned, or nothing started, and a made-up failure tells the caller so.
        if (!frame.runControls().rendering()) {
            return ended.isEmpty() ? lb::RenderResult{lb::RenderEnd::Failed, QStringLiteral("<not started>")}
                                   : ended.first().first().value<lb::RenderResult>();
        }
        // The list is looked at before waiting because wait() only notices signals sent after it
        // is called. An end that had already come would otherwise cost the full RenderWaitMs and
        // then count as missing.
        if (ended.isEmpty() && !ended.wait(RenderWaitMs)) {
            return {lb::RenderEnd::Failed, QStringLiteral("<no end>")};
        }
        return ended.first().first().value<lb::RenderResult>();
    }

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<lb::RenderResult>(); }
    void init() {
        f = std::make_unique<Fixture>(true);
        QDir(f->dir.path()).mkpath(QStringLiteral("MuteData"));
        writeSilences();
        // The output root is set for every test here; a test that needs another one overwrites it
        // before opening the maker.
        f->ini->writeString("VoiceOut", "OutPath", outRoot());
        m_opened.clear();
        // Takes the place of the desktop, so no file browser opens during the tests. Returning
        // true tells the caller that the address was opened.
        lb::ShellServices::instance().openUrl = [this](const QUrl& url) {
            m_opened << url;
            return true;
        };
    }
    void cleanup() {
        // ShellServices is shared by the whole process and the hook captures this object, so it is
        // taken out after each test, before the fixture goes.
        lb::ShellServices::instance().openUrl = nullptr;
        f.reset();
    }

    void startShowsTheStoredSettingsAndTheFirstItem() {
        // The three numbers differ from each other (4, 2 and 3), so a box that read its
        // neighbour's key would show the wrong value and fail.
        f->ini->writeInteger("VoiceOut", "LbSpeakCiShu", 4);
        f->ini->writeInteger("VoiceOut", "ChiSpeakCiShu", 2);
        f->ini->writeInteger("VoiceOut", "JGTime", 3);
        // With 1 stored here the order box must show Chinese before Japanese, and 1 for the lyrics
        // format must show the ANSI choice.
        f->ini->writeInteger("VoiceOut", "FirstSpeak", 1);
        f->ini->writeInteger("VoiceOut", "LrcOutputFormat", 1);
        lb::TVoiceOutFrame* frame = f->openMaker();
        QVERIFY(frame != nullptr);
        QCOMPARE(f->shell().ActiveModule, lb::module::VoiceOut);
        lb::VoiceOutSettingsPanel& s = frame->settingsPanel();
        QCOMPARE(s.japaneseCountLabel()->text(), QStringLiteral("日语发音次数:"));
        QCOMPARE(s.japaneseCountBox()->value(), 4);
        QCOMPARE(s.chineseCountBox()->value(), 2);
        QCOMPARE(s.pauseBox()->value(), 3);
        QCOMPARE(s.orderBox()->currentText(), QStringLiteral("汉语→日语"));
        QCOMPARE(s.lyricsEncodingBox()->currentText(), QStringLiteral("ANSI格式编码"));
        QVERIFY(s.speakChineseBox()->isEnabled());
        // Nothing was stored by showing it.
        QCOMPARE(f->ini->readString("VoiceOut", "DefLearn", QStringLiteral("<none>")), QStringLiteral("<none>"));

        // The output root is made and shown.
        QVERIFY(QFileInfo(outRoot()).isDir());
        QCOMPARE(f->control<QLineEdit>("sEdit1")->text(), outRoot());
        // The lesson and its first item; the gauge over its rows, the time at zero.
        QCOMPARE(f->text("SelLessonLabel"), WordLesson);
        QCOMPARE(f->text("sLabel1"), QStringLiteral("学生 『がくせい』"));
        QCOMPARE(f->text("sLabel3"), QStringLiteral("[名] 学生"));
        auto* gauge = f->control<QProgressBar>("sGauge1");
        QCOMPARE(gauge->maximum(), 3);
        QCOMPARE(gauge->value(), 0);
        QCOMPARE(f->text("TimeLabel"), QStringLiteral("00:00:00"));
        QVERIFY(f->studyClipsStarted().isEmpty()); // the maker plays nothing
    }

    void rendersTheLessonIntoTheBooksFolder_data() {
        QTest::addColumn<bool>("sentences");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QStringList>("lyricTexts");
        // Each text stands twice because the test sets two Japanese readings per item and every
        // reading gets its own lyric line. Three words make six lines, two sentences make four.
        QTest::newRow("words") << false << QStringLiteral("测试单词-单词/第1课.mp3")
                               << QStringList{"学生 『がくせい』", "学生 『がくせい』", "これ", "これ",
                                              "先生 『せんせい』", "先生 『せんせい』"};
        QTest::newRow("sentences") << true << QStringLiteral("测试句子-句子/会话.mp3")
                                   << QStringList{sentences()[0], sentences()[0], sentences()[1], sentences()[1]};
    }
    void rendersTheLessonIntoTheBooksFolder() {
        QFETCH(bool, sentences);
        QFETCH(QString, audio);
        QFETCH(QStringList, lyricTexts);
        // Two Japanese readings, one Chinese reading and pauses of one second: the expected length
        // further down is worked out from these three values.
        f->ini->writeInteger("VoiceOut", "LbSpeakCiShu", 2);
        f->ini->writeInteger("VoiceOut", "ChiSpeakCiShu", 1);
        f->ini->writeInteger("VoiceOut", "JGTime", 1);
        lb::TVoiceOutFrame* frame = f->openMaker();
        QVERIFY(frame != nullptr);
        if (sentences) {
            f->click("sSpeedButton2");
            f->clock->advance(0);
        }
        // Half the lyric lines, since each item has two: 6 / 2 = 3 words or 4 / 2 = 2 sentences.
        const int items = lyricTexts.size() / 2;

        QSignalSpy started(&frame->runControls(), &lb::RenderControls::renderingStarted);
        bool lockedWhileRendering = false;
        // Samples the locks at the moment an item starts, while the job is surely running. The
        // flag begins as false, so it also fails the test if no item ever starts, and each later
        // item overwrites it with its own reading.
        connect(&frame->runControls(), &lb::RenderControls::itemStarted, this, [&] {
            lockedWhileRendering = !frame->settingsPanel().isEnabled() && !frame->kindButtons()->isEnabled() &&
                                   !f->control<QWidget>("SelLessonLabel")->isEnabled() &&
                                   f->shell().AutoPlaying &&
                                   f->control<QPushButton>("sBitBtn1")->text() == QStringLiteral("停 止");
        });
        const lb::RenderResult result = render(*frame);
        QCOMPARE(started.size(), 1);
        QCOMPARE(int(result.end), int(lb::RenderEnd::Completed));
        QVERIFY(lockedWhileRendering);
        QCOMPARE(result.itemsWritten, items);

        // The file: 1 s of silence, then per item J, 1 s, J, 1 s, C, 1 s (clips of 300 ms).
        const lbtest::DecodedFile decoded = lbtest::decodeFile(QDir(outRoot()).filePath(audio));
        // Each item has three clips (two Japanese, one Chinese), each of 300 ms followed by a 1000
        // ms pause. Three words give 1000 + 3 * 3 * 1300 = 12700 ms, two sentences 1000 + 2 * 3 *
        // 1300 = 8800 ms.
        const qint64 expectedMs = 1000 + items * 3 * (300 + 1000);
        // MP3 sound is stored in whole frames, so the length cannot match to the millisecond; 150
        // ms is still far less than one missing clip or pause.
        QVERIFY2(std::abs(decoded.lengthMs() - expectedMs) < 150,
                 qPrintable(QStringLiteral("%1 ms, expected %2").arg(decoded.lengthMs()).arg(expectedMs)));
        // One lyric line per Japanese clip, then the credits.
        const QString lyrics = readLyrics(QDir(outRoot()).filePath(audio.chopped(4) + QStringLiteral(".lrc")));
        QStringList texts;
        for (const QString& line : lyrics.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // Keeps the timed lines, whose tag such as [00:01] is seven characters long, and cuts
            // the tag off. Tags that begin with a letter are passed over by the digit check.
            if (line.size() >= 7 && line[0] == u'[' && line[1].isDigit()) {
                texts << line.mid(7);
            }
        }
        // Only the beginning is compared, because the credit lines carry time tags too and follow
        // the lesson's own lines. On failure the whole lyrics file is printed.
        QVERIFY2(texts.mid(0, lyricTexts.size()) == lyricTexts, qPrintable(lyrics));
        QVERIFY(texts.contains(QStringLiteral("灵鸟日语")));

        // Done: unlocked, `AutoPlaying` cleared, the gauge at the last item, which shows; "ok.wav" sounds.
        QVERIFY(frame->settingsPanel().isEnabled());
        QVERIFY(frame->kindButtons()->isEnabled());
        QVERIFY(!f->shell().AutoPlaying);
        QCOMPARE(f->control<QPushButton>("sBitBtn1")->text(), QStringLiteral("开 始"));
        QCOMPARE(f->control<QProgressBar>("sGauge1")->value(), items);
        // arg() fills both places marked %1, so three items must read "3/3".
        QCOMPARE(f->control<QProgressBar>("sGauge1")->text(), QStringLiteral("%1/%1").arg(items));
        QCOMPARE(f->text("sLabel1"), lyricTexts.last());
        QVERIFY(f->player->log(lb::channel::Effects).join(u'|').contains(QStringLiteral("ok.wav")));
    }

    void anOutputFolderThatCannotBeMadeIsSaid() {
        // The output root is a file: the book's folder cannot be made in it.
        f->writeFile(QStringLiteral("不是文件夹"), "x");
        f->ini->writeString("VoiceOut", "OutPath", f->dir.filePath(QStringLiteral("不是文件夹")));
        lb::TVoiceOutFrame* frame = f->openMaker();
        QVERIFY(frame != nullptr);
        // Dialogs shown while the frame was opening are dropped, so the count of one below belongs
        // to the rendering alone.
        f->dialogs->clear();
        const lb::RenderResult result = render(*frame);
        QCOMPARE(int(result.end), int(lb::RenderEnd::Failed));
        const auto& shown = f->dialogs->shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("提示"));
        // Only the end of the message is compared, since what stands before it may depend on the
        // temporary directory.
        QVERIFY2(shown[0].text.endsWith(QStringLiteral(" 文件建立失败！")), qPrintable(shown[0].text));
        QVERIFY(frame->settingsPanel().isEnabled());
        QVERIFY(!f->shell().AutoPlaying);
        QCOMPARE(f->control<QProgressBar>("sGauge1")->value(), 0);
    }

    void anEmptyLessonMakesNothing() {
        // This lesson has no items, which the empty item label confirms before the button is
        // pressed.
        f->ini->writeString("VoiceOut", "cLessonName", WordLesson2);
        lb::TVoiceOutFrame* frame = f->openMaker();
        QVERIFY(frame != nullptr);
        QCOMPARE(f->text("sLabel1"), QString());
        f->click("sBitBtn1");
        QVERIFY(!frame->runControls().rendering());
        QCOMPARE(f->control<QPushButton>("sBitBtn1")->text(), QStringLiteral("开 始"));
        // Not even the book's folder may appear: an empty lesson has to be turned away before
        // anything is written to disk.
        QVERIFY(!QFileInfo::exists(QDir(outRoot()).filePath(QStringLiteral("测试单词-单词"))));
    }

    void openFolderShowsTheOutputFolderInTheFileBrowser() {
        lb::TVoiceOutFrame* frame = f->openMaker();
        QVERIFY(frame != nullptr);
        f->click("OpenFolderButton");
        // Comparing the whole list also proves that the click opened exactly one address.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(outRoot())});
    }

    void leavingWhileRenderingStopsAndLeavesAPlayableFile() {
        lb::TVoiceOutFrame* frame = f->openMaker();
        QVERIFY(frame != nullptr);
        QSignalSpy items(&frame->runControls(), &lb::RenderControls::itemStarted);
        f->click("sBitBtn1");
        QVERIFY(frame->runControls().rendering());
        QVERIFY(f->shell().AutoPlaying);
        // The start of the second item is the sign that the first one is finished. If no further
        // item starts within RenderWaitMs, the QVERIFY ends the test instead of looping on.
        while (items.size() < 2) { // the first item is in the file
            QVERIFY(items.wait(RenderWaitMs));
        }
        f->leaveFrame(); // the job is stopped and its files closed before the frame goes
        // From here on the frame pointer is not used, because the frame has been left; the checks
        // go through the shell and the files on disk.
        QVERIFY(!f->shell().AutoPlaying);
        const QString audio = QDir(outRoot()).filePath(QStringLiteral("测试单词-单词/第1课.mp3"));
        QVERIFY(QFileInfo::exists(audio));
        const lbtest::DecodedFile decoded = lbtest::decodeFile(audio);
        // How much was rendered depends on when the stop took hold, so the test asks only that the
        // file can be decoded and holds some sound.
        QVERIFY(decoded.lengthMs() > 0);
        // The credits are looked for even though the job never reached the last item: a stopped
        // rendering must still finish its lyrics file.
        QVERIFY(readLyrics(audio.chopped(4) + QStringLiteral(".lrc")).contains(QStringLiteral("灵鸟日语")));
    }

    void anotherLessonStopsTheRendering() {
        lb::TVoiceOutFrame* frame = f->openMaker();
        QVERIFY(frame != nullptr);
        QSignalSpy ended(&frame->runControls(), &lb::RenderControls::renderingEnded);
        f->click("sBitBtn1");
        QVERIFY(frame->runControls().rendering());
        // Picking a lesson through the menu while the worker runs must end the job as Stopped and
        // then show the new lesson with its settings unlocked.
        f->chooseInMenu(lb::StudyFrame::Library::Word, WordBook, WordUnit, 1, WordLesson2);
        // The menu runs its own event loop, so the end may already have arrived by now.
        QVERIFY(!ended.isEmpty() || ended.wait(RenderWaitMs));
        QCOMPARE(int(ended.first().first().value<lb::RenderResult>().end), int(lb::RenderEnd::Stopped));
        QCOMPARE(f->text("SelLessonLabel"), WordLesson2);
        QVERIFY(frame->settingsPanel().isEnabled());
    }
};

QTEST_MAIN(TestVoiceOut)
#include "test_tools_voiceout.moc"
