/*
 * Renders small lessons of pure tones through the lesson renderer and checks the audio and lyrics
 * files by decoding and rereading them. A test creates its program folder first and keeps it until
 * the rendering is done, because that object sets the process-wide folder and removes its
 * temporary directory at the end. requestFor builds the request, renderLesson or RenderJob runs
 * it, and the result is held against positions that expectedSegments and expectedLines work out
 * from the options alone. Table-driven tests at the end cover the settings, output paths and audio
 * parameters that feed such a request.
 */
#include "RenderFixture.h"

#include "base/Clock.h"
#include "base/IniFile.h"
#include "render/Lyrics.h"
#include "render/RenderJob.h"
#include "storage/CodePage.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using lb::ClipKind;
using lb::ClipOrder;
using lb::RenderEnd;
using lb::RenderResult;
using lbtest::Segment;

// Both types travel inside a QVariant: the result when a signal spy records it, the clip list as a
// data column. The declarations have to stand at global scope, before the first use in the test
// class.
Q_DECLARE_METATYPE(lb::RenderResult)
Q_DECLARE_METATYPE(std::vector<lb::ClipKind>)

namespace {

// The .invalid domain is reserved, so it resolves nowhere. The same string is expected back in a
// header tag and in the last credit line.
const QString kHomePage = QStringLiteral("https://lingobird.invalid/");
// Edges measured in a decoded file fall on a 10-ms grid and are blurred by MP3 coding, so they
// need this slack. Times the renderer reports itself are held to 5 ms or compared exactly.
constexpr qint64 kToleranceMs = 30;

// Everything is written below the program's temporary folder, so the made files vanish with the
// fixture. A test that wants other silence files must change the folder before calling this.
lb::RenderRequest requestFor(const lbtest::ProgramWithSilences& program, std::vector<lb::RenderItem> items,
                             const lb::VoiceOutOptions& options) {
    lb::RenderRequest r;
    r.items = std::move(items);
    r.options = options;
    r.paths = lb::outputPaths(program.path(QStringLiteral("out")), lb::Library::Word,
                              QStringLiteral("测试词库"), QStringLiteral("测试第1课"));
    r.lesson = QStringLiteral("测试第1课");
    r.book = QStringLiteral("测试词库");
    r.homePage = kHomePage;
    // Comes after the options are in place, so the silence files are looked up for this test's
    // pause length.
    lb::resolveSilenceFiles(r);
    return r;
}

// The segments a rendering must give: 1 s of silence, then per item every clip and its pause.
std::vector<Segment> expectedSegments(int items, const std::vector<ClipKind>& clips, int pauseSeconds) {
    // One item with a Japanese and a Chinese clip and a pause of 2 gives 440 Hz at 1000-1500 ms
    // and 880 Hz at 3500-3900 ms. The pause follows the last clip too, so t ends at 5900.
    std::vector<Segment> segments;
    qint64 t = 1000;
    for (int i = 0; i < items; ++i) {
        for (const ClipKind kind : clips) {
            const bool ja = kind == ClipKind::Japanese;
            const int ms = ja ? lbtest::kJapaneseMs : lbtest::kChineseMs;
            segments.push_back({t, t + ms, ja ? lbtest::kJapaneseHz : lbtest::kChineseHz});
            t += ms + pauseSeconds * 1000;
        }
    }
    return segments;
}

// The lyric lines of the tone items (see lbtest::toneItems) for the same rendering.
QStringList expectedLines(int items, const std::vector<ClipKind>& clips, int pauseSeconds) {
    // Walks the same timeline as expectedSegments. Chinese clips give no line but still move the
    // time on, otherwise the stamps after them would be too early.
    QStringList lines;
    qint64 t = 1000;
    for (int i = 1; i <= items; ++i) {
        for (const ClipKind kind : clips) {
            const bool ja = kind == ClipKind::Japanese;
            if (ja) {
                // The item number stands twice in the text as %2, and one arg call fills both
                // places.
                lines << QStringLiteral("[%1]言葉%2 『ことば%2』").arg(lb::lrcStamp(t)).arg(i);
            }
            t += (ja ? lbtest::kJapaneseMs : lbtest::kChineseMs) + pauseSeconds * 1000;
        }
    }
    return lines;
}

// The rendering ends with the pause after its last clip, so that pause is added to the last
// segment's end. With no segments only the leading second of silence is left.
qint64 endOf(const std::vector<Segment>& expected, int pauseSeconds) {
    return expected.empty() ? 1000 : expected.back().endMs + pauseSeconds * 1000;
}

// Reads a UTF-8 lyrics file as lines. A file that won't open gives an empty list, and one without
// the byte-order mark gives a single marker line, so the caller's comparison fails with a readable
// difference.
QStringList lyricLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        return {QStringLiteral("<no byte-order mark>")};
    }
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // Only one empty string is dropped, the one split leaves after the final line break. The blank
    // line between header and lyrics stays, and the offset of 7 used by the tests counts on it.
    if (lines.endsWith(QString())) {
        lines.removeLast(); // the last line ends with CR LF too
    }
    return lines;
}

// The three closing lines for an output of this length.
QStringList creditsAt(qint64 lengthMs) {
    // The credits come 1, 2 and 3 seconds after the end of the sound. A length of 5900 ms gives
    // 6900, 7900 and 8900, stamped 00:06, 00:07 and 00:08 because fractions of a second are cut
    // off.
    return {QStringLiteral("[%1]灵鸟日语").arg(lb::lrcStamp(lengthMs + 1000)),
            QStringLiteral("[%1]明川软件工作室").arg(lb::lrcStamp(lengthMs + 2000)),
            QStringLiteral("[%1]%2").arg(lb::lrcStamp(lengthMs + 3000), kHomePage)};
}

// A sink that only counts, for outputs too long to encode in a test.
class CountingSink final : public lb::RenderSink {
public:
    // The counter belongs to the caller and must outlive the sink. The sink itself is handed to
    // the renderer, so the count could not be read from it afterwards.
    explicit CountingSink(qint64* frames) : m_frames(frames) {}
    bool create(const QString&, const lb::AudioParameters&) override { return true; }
    // Counts frames, one sample per channel, so the total turns into milliseconds by the sample
    // rate alone, whatever the channel count.
    bool write(const qint16*, qint64 frames) override {
        *m_frames += frames;
        return true;
    }
    bool close() override { return true; }

private:
    qint64* m_frames;
};

} // namespace

// Each test function makes its own fixture and request, so they don't depend on one another's
// files. QtTest runs a function once for every row of the _data function that bears its name.
class RenderTest : public QObject {
    Q_OBJECT

    void compareSegments(const std::vector<Segment>& found, const std::vector<Segment>& expected) {
        // The sizes are compared first so that the loop can index both lists. A failing check here
        // leaves only this helper: the test is marked as failed, but its caller carries on with
        // the next statement.
        QCOMPARE(found.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const QString what = QStringLiteral("segment %1: %2-%3 ms at %4 Hz, expected %5-%6 ms at %7 Hz")
                                     .arg(i)
                                     .arg(found[i].startMs)
                                     .arg(found[i].endMs)
                                     .arg(found[i].hz)
                                     .arg(expected[i].startMs)
                                     .arg(expected[i].endMs)
                                     .arg(expected[i].hz);
            QVERIFY2(std::abs(found[i].startMs - expected[i].startMs) <= kToleranceMs, qPrintable(what));
            QVERIFY2(std::abs(found[i].endMs - expected[i].endMs) <= kToleranceMs, qPrintable(what));
            // The two tones lie 440 Hz apart, so 20 Hz allows for the rough zero-crossing measure
            // and still can't take one language for the other.
            QVERIFY2(std::abs(found[i].hz - expected[i].hz) < 20, qPrintable(what));
        }
    }

private Q_SLOTS:
    // Runs before the first test, so the result type is known by the time RenderJob::finished
    // passes it through a queued connection or a spy.
    void initTestCase() { qRegisterMetaType<lb::RenderResult>(); }

    // The order is kept as an int and cast back in the test, which saves declaring a further
    // metatype. The clips column states the expected order for one item outright, so it is not
    // derived from the options under test.
    void clipsAndPausesWhereTheyBelong_data() {
        QTest::addColumn<int>("japanese");
        QTest::addColumn<int>("chinese");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("speakChinese");
        QTest::addColumn<int>("pause");
        const auto J = ClipKind::Japanese;
        const auto C = ClipKind::Chinese;
        QTest::addColumn<std::vector<ClipKind>>("clips");
        QTest::newRow("J2 C1 日语→汉语, pause 3")
            << 2 << 1 << int(ClipOrder::JapaneseFirst) << true << 3 << std::vector{J, J, C};
        // Switching the Chinese off drops its clip together with the pause after it. This holds
        // only with the Japanese first; the last row shows that the switch has no effect in the
        // other order.
        QTest::newRow("SpeakChinese off writes no Chinese clip")
            << 2 << 1 << int(ClipOrder::JapaneseFirst) << false << 1 << std::vector{J, J};
        QTest::newRow("J1 C2 汉语→日语, pause 2")
            << 1 << 2 << int(ClipOrder::ChineseFirst) << true << 2 << std::vector{C, C, J};
        QTest::newRow("汉语→日语 keeps the Chinese even with SpeakChinese off")
            << 2 << 1 << int(ClipOrder::ChineseFirst) << false << 1 << std::vector{C, J, J};
    }
    // Checks one rendering from three sides: the result the renderer reports, the sound in the
    // decoded file, and the lyrics. In the first row an item lasts 500+3000+500+3000+400+3000 =
    // 10400 ms, so two items after the leading second end at 21800 ms.
    void clipsAndPausesWhereTheyBelong() {
        QFETCH(int, japanese);
        QFETCH(int, chinese);
        QFETCH(int, order);
        QFETCH(bool, speakChinese);
        QFETCH(int, pause);
        QFETCH(std::vector<ClipKind>, clips);
        lbtest::ProgramWithSilences program;
        lb::VoiceOutOptions options;
        options.japaneseCount = japanese;
        options.chineseCount = chinese;
        options.order = ClipOrder(order);
        options.speakChinese = speakChinese;
        options.pauseSeconds = pause;
        const lb::RenderRequest request = requestFor(program, lbtest::toneItems(2), options);

        lb::RenderControl control;
        QList<int> rows;
        // Packs row and count into one number: 12 is item 1 of 2 and 22 is item 2 of 2. Rows
        // therefore count from one.
        control.itemStarted = [&rows](int row, int count, qint64) { rows << row * 10 + count; };
        const RenderResult result = lb::renderLesson(request, control);
        QVERIFY2(result.end == RenderEnd::Completed, qPrintable(result.message));
        QCOMPARE(result.itemsWritten, 2);
        QCOMPARE(rows, (QList<int>{12, 22}));
        QVERIFY(result.warnings.isEmpty());

        // The made file itself: 44.1 kHz stereo, its length, and where each tone is.
        const std::vector<Segment> expected = expectedSegments(2, clips, pause);
        const lbtest::DecodedFile made = lbtest::decodeFile(request.paths.audio);
        QCOMPARE(made.sampleRate, 44100);
        QCOMPARE(made.channels, 2);
        QVERIFY2(std::abs(made.lengthMs() - endOf(expected, pause)) <= kToleranceMs,
                 QByteArray::number(made.lengthMs()));
        // The reported length is checked against the plan more tightly than the decoded one, since
        // the credit stamps are worked out from it.
        QVERIFY(std::abs(result.lengthMs - endOf(expected, pause)) <= 5);
        compareSegments(lbtest::soundSegments(made), expected);

        // One lyric line per Japanese clip, stamped where the clip starts, then the credits.
        const QStringList lines = expectedLines(2, clips, pause);
        const QStringList lyrics = lyricLines(request.paths.lyrics);
        // Skips the seven header lines: six tags and the blank line after them.
        QCOMPARE(lyrics.mid(7), lines + creditsAt(result.lengthMs));
        QCOMPARE(int(result.japaneseStartsMs.size()), int(lines.size()));
        // The reported starts cover Japanese clips only, so j moves on just at those segments
        // while i visits them all. The size check before the loop keeps j within range.
        for (size_t i = 0, j = 0; i < expected.size(); ++i) {
            if (expected[i].hz == lbtest::kJapaneseHz) {
                QCOMPARE(result.japaneseStartsMs[j++], expected[i].startMs);
            }
        }
    }

    // Spells out the whole lyrics file once, header included; the other tests look past the
    // header. The same request is then rendered again to the same paths in the other encoding.
    void lyricsFileAsAPlayerReadsIt() {
        lbtest::ProgramWithSilences program;
        lb::VoiceOutOptions options; // J1 C1, pause 2
        lb::RenderRequest request = requestFor(program, lbtest::toneItems(1), options);
        request.items[0].japaneseText = QStringLiteral("学生 『がくせい』");
        lb::RenderControl control;
        const RenderResult result = lb::renderLesson(request, control);
        QVERIFY2(result.end == RenderEnd::Completed, qPrintable(result.message));

        const QStringList expected = QStringList{QStringLiteral("[ti:测试第1课]"),
                                                 QStringLiteral("[ar:]"),
                                                 QStringLiteral("[al:测试词库]"),
                                                 QStringLiteral("[by:灵鸟日语]"),
                                                 QStringLiteral("[by:明川软件工作室]"),
                                                 QStringLiteral("[by:%1]").arg(kHomePage),
                                                 QString(),
                                                 QStringLiteral("[00:01]学生 『がくせい』")} +
                                     creditsAt(result.lengthMs);
        QCOMPARE(lyricLines(request.paths.lyrics), expected);
        QCOMPARE(creditsAt(result.lengthMs).at(0),
                 QStringLiteral("[00:06]灵鸟日语")); // 1 + 0.5 + 2 + 0.4 + 2 s

        // "ANSI格式编码": code page 932; what it cannot hold (simplified Chinese) becomes "?".
        options.lyricsEncoding = lb::LyricsEncoding::Ansi932;
        // The request holds its own copy of the options, so a change to the local ones has no
        // effect until they are assigned again.
        request.options = options;
        QCOMPARE(lb::renderLesson(request, control).end, RenderEnd::Completed);
        QFile file(request.paths.lyrics);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        // Decoding gives no value when the bytes are not valid in the code page, so this also
        // shows that the file really is code page 932.
        const std::optional<QString> text = lb::decodeCodePage(
            std::string_view(bytes.constData(), size_t(bytes.size())), lb::CodePage::Japanese932);
        QVERIFY(text.has_value());
        const QStringList lines = text->split(QStringLiteral("\r\n"));
        // Of the four characters in the tag only 日 exists in code page 932. The other three are
        // simplified forms, and each becomes one question mark.
        QCOMPARE(lines.at(3), QStringLiteral("[by:??日?]"));
        QCOMPARE(lines.at(7), QStringLiteral("[00:01]学生 『がくせい』"));
    }

    // Stamps are minutes and seconds, cut off and not rounded: 59999 ms is still 00:59. Whole
    // hours fall away, so 7322500 ms, which is 2:02:02.5, gives 02:02.
    void lrcStampDropsTheHours_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("start") << qint64(0) << "00:00";
        QTest::newRow("just under a minute") << qint64(59999) << "00:59";
        QTest::newRow("a minute") << qint64(60000) << "01:00";
        QTest::newRow("last second of the hour") << qint64(3599999) << "59:59";
        QTest::newRow("an hour restarts") << qint64(3600000) << "00:00";
        QTest::newRow("an hour, a minute, a second") << qint64(3661000) << "01:01";
        QTest::newRow("two hours and more") << qint64(7322500) << "02:02";
    }
    void lrcStampDropsTheHours() {
        QFETCH(qint64, ms);
        QFETCH(QString, stamp);
        QCOMPARE(lb::lrcStamp(ms), stamp);
    }

    void pastAnHourTheStampsRestart() {
        // A long pause (a minute of silence as "MuteData\5.MP3") and a sink that only counts give more than
        // an hour of output from 31 short items in no time.
        lbtest::ProgramWithSilences program;
        // Replaces the fixture's five-second file before the request is built. The data is WAV
        // under an MP3 name, and at 8 kHz mono it matches the output format, so the frame count
        // can be checked exactly.
        fixtures::writeFile(program.path(QStringLiteral("MuteData/5.MP3")),
                            fixtures::silence(fixtures::Container::Wav, 8000, 1, 60000));
        fixtures::writeFile(program.path(QStringLiteral("MuteData/1.MP3")),
                            fixtures::silence(fixtures::Container::Wav, 8000, 1, 1000));
        lb::VoiceOutOptions options;
        options.pauseSeconds = 5;
        options.audio = lb::parseAudioParameters(QStringLiteral("16kBPS, 8kHz, Mono"));
        std::vector<lb::RenderItem> items;
        for (int i = 1; i <= 31; ++i) {
            items.push_back({QStringLiteral("第%1").arg(i),
                             fixtures::sine(fixtures::Container::Wav, 8000, 1, 100),
                             fixtures::sine(fixtures::Container::Wav, 8000, 1, 100, 880)});
        }
        lb::RenderRequest request = requestFor(program, std::move(items), options);
        qint64 frames = 0;
        // Takes the place of the file encoder, so no audio is written. The lyrics still go to disk
        // and are read back below. The counter is captured by reference and must live until the
        // rendering returns.
        request.makeSink = [&frames] { return std::make_unique<CountingSink>(&frames); };
        lb::RenderControl control;
        const RenderResult result = lb::renderLesson(request, control);
        QVERIFY2(result.end == RenderEnd::Completed, qPrintable(result.message));

        // Each item: 0.1 s Japanese, 60 s, 0.1 s Chinese, 60 s; the first second is silence.
        constexpr qint64 itemMs = 120200;
        // At 8 kHz a millisecond is 8 frames. The length is 1000 + 31 × 120200 = 3727200 ms, which
        // makes 29817600 frames with none lost or added at the joins.
        QCOMPARE(frames, (1000 + 31 * itemMs) * 8);
        QCOMPARE(result.lengthMs, 1000 + 31 * itemMs);
        const QStringList lyrics = lyricLines(request.paths.lyrics);
        QCOMPARE(lyrics.size(), 7 + 31 + 3);
        QCOMPARE(lyrics.at(7), QStringLiteral("[00:01]第1"));
        QCOMPARE(lyrics.at(7 + 29), QStringLiteral("[58:06]第30")); // 1 s + 29 × 120.2 s = 58:06.8
        QCOMPARE(lyrics.at(7 + 30), QStringLiteral("[00:07]第31")); // 1:00:07
        // The reported starts keep the full time, 3607000 ms here. Only the stamps in the lyrics
        // file wrap at the hour.
        QCOMPARE(result.japaneseStartsMs.back(), 1000 + 30 * itemMs);
        QCOMPARE(lyrics.mid(7 + 31), creditsAt(result.lengthMs));
        QCOMPARE(lyrics.last(), QStringLiteral("[02:10]%1").arg(kHomePage)); // 1:02:07.2 + 3 s
    }

    void stopInTheMiddleLeavesValidFiles() {
        lbtest::ProgramWithSilences program;
        lb::VoiceOutOptions options;
        options.pauseSeconds = 1;
        const lb::RenderRequest request = requestFor(program, lbtest::toneItems(4), options);
        lb::RenderControl control;
        // The stop is set while item 3 is being announced, before any of its sound is written, so
        // the output ends exactly after item 2 and its last pause.
        control.itemStarted = [&control](int row, int, qint64) {
            if (row == 3) {
                control.stop = true;
            }
        };
        const RenderResult result = lb::renderLesson(request, control);
        QCOMPARE(result.end, RenderEnd::Stopped);
        QCOMPARE(result.itemsWritten, 2);

        // A shorter file that decodes and holds the first two items whole.
        const lbtest::DecodedFile made = lbtest::decodeFile(request.paths.audio);
        const std::vector<Segment> expected = expectedSegments(2, {ClipKind::Japanese, ClipKind::Chinese}, 1);
        // Two items of 500+1000+400+1000 ms after the leading second make 6800 ms. A stop must
        // still close the file properly, or the decoder would find less than that.
        QVERIFY2(std::abs(made.lengthMs() - endOf(expected, 1)) <= kToleranceMs,
                 QByteArray::number(made.lengthMs()));
        compareSegments(lbtest::soundSegments(made), expected);

        // Lyrics up to there, and the credits after the end.
        const QStringList lyrics = lyricLines(request.paths.lyrics);
        QCOMPARE(lyrics.size(), 7 + 2 + 3);
        QCOMPARE(lyrics.mid(9), creditsAt(result.lengthMs));
    }

    // Runs the rendering through RenderJob and stops it from a slot while the test's event loop is
    // running. Fifty items with long pauses leave enough work for the stop to arrive before the
    // end.
    void stopOnTheWorkerFromTheWindowsThread() {
        lbtest::ProgramWithSilences program;
        lb::VoiceOutOptions options;
        options.pauseSeconds = 5;
        const lb::RenderRequest request = requestFor(program, lbtest::toneItems(50), options);
        lb::ManualClock clock; // the elapsed time is the program's clock's
        lb::Clock::setCurrent(&clock);
        // Puts the real clock back even when a failed check leaves the function early. The guard
        // is declared after the clock, so it runs before the clock is destroyed and no dangling
        // pointer stays behind.
        const auto restoreClock = qScopeGuard([] { lb::Clock::setCurrent(nullptr); });
        lb::RenderJob job;
        QSignalSpy started(&job, &lb::RenderJob::itemStarted);
        QSignalSpy finished(&job, &lb::RenderJob::finished);
        // Connected before the start so that the first items can't be missed. With the job as
        // context object the lambda runs in the job's own thread.
        connect(&job, &lb::RenderJob::itemStarted, &job, [&job](int row) {
            if (row == 2) {
                job.stop();
            }
        });
        QVERIFY(job.start(request));
        QVERIFY(job.isRunning());
        // A second start while one is running returns false and leaves the running one alone.
        QVERIFY(!job.start(request)); // one rendering at a time
        // 3723000 ms is 1 hour, 2 minutes and 3 seconds. The manual clock moves only here, so the
        // elapsed time can be compared exactly however fast the machine is.
        clock.advance(3723000);
        QCOMPARE(job.elapsedMs(), 3723000);
        QCOMPARE(lb::elapsedText(job.elapsedMs()), QStringLiteral("01:02:03"));
        // Waiting runs the event loop, which delivers the job's queued signals and with them the
        // stop. The minute is an upper limit; the wait ends as soon as the signal comes.
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.size(), 1);
        QVERIFY(!job.isRunning());
        const RenderResult result = finished.at(0).at(0).value<RenderResult>();
        QCOMPARE(result.end, RenderEnd::Stopped);
        // How far the rendering gets before the stop reaches it depends on timing, so only a range
        // is checked. The checks below use the result's own numbers for the same reason.
        QVERIFY(result.itemsWritten >= 1 && result.itemsWritten < 50);
        QCOMPARE(started.at(0).at(0).toInt(), 1);
        QCOMPARE(started.at(0).at(1).toInt(), 50);

        const lbtest::DecodedFile made = lbtest::decodeFile(request.paths.audio);
        QVERIFY(made.frames() > 0);
        QVERIFY2(std::abs(made.lengthMs() - result.lengthMs) <= kToleranceMs,
                 QByteArray::number(made.lengthMs()));
        // There is one lyric line per Japanese clip, so the number of reported starts tells where
        // the credits begin, wherever the rendering stopped.
        QCOMPARE(lyricLines(request.paths.lyrics).mid(7 + result.japaneseStartsMs.size()),
                 creditsAt(result.lengthMs));
    }

    // A clip that can't be decoded ends the rendering with a message, but what was written before
    // it is kept and closed with its credits.
    void unreadableClipGivesItsMessageAndStops() {
        lbtest::ProgramWithSilences program;
        lb::VoiceOutOptions options;
        options.pauseSeconds = 1;
        std::vector<lb::RenderItem> items = lbtest::toneItems(3);
        items[1].japaneseText = QStringLiteral("先生 『せんせい』");
        items[1].chineseClip = QByteArray("this is no sound at all");
        const lb::RenderRequest request = requestFor(program, std::move(items), options);
        lb::RenderControl control;
        const RenderResult result = lb::renderLesson(request, control);
        QCOMPARE(result.end, RenderEnd::Failed);
        // The message names the item counted from one, so index 1 is item 2, then its Japanese
        // text and which of its two recordings failed.
        QCOMPARE(result.message, QStringLiteral("第2项「先生 『せんせい』」的汉语录音 文件读取失败！"));
        // Only items written whole are counted, although half of item 2 is already in the file.
        QCOMPARE(result.itemsWritten, 1);

        // What was written stays a valid file: item 1 whole, item 2's Japanese clip and its pause.
        std::vector<Segment> expected = expectedSegments(1, {ClipKind::Japanese, ClipKind::Chinese}, 1);
        // Item 2 starts where item 1 ends with its pause: 1000+500+1000+400+1000 = 3900 ms. Its
        // Japanese clip runs to 4400, and the pause after it brings the file to 5400.
        const qint64 second = endOf(expected, 1);
        expected.push_back({second, second + lbtest::kJapaneseMs, lbtest::kJapaneseHz});
        const lbtest::DecodedFile made = lbtest::decodeFile(request.paths.audio);
        compareSegments(lbtest::soundSegments(made), expected);
        QVERIFY(std::abs(made.lengthMs() - (second + lbtest::kJapaneseMs + 1000)) <= kToleranceMs);
        // Seven header lines and two lyric lines come first: item 2 has its line because its
        // Japanese clip was written before the failure.
        QCOMPARE(lyricLines(request.paths.lyrics).mid(9), creditsAt(result.lengthMs));
    }

    void uncreatableOutputGivesItsMessage() {
        lbtest::ProgramWithSilences program;
        // A file where the output root's folder would have to be.
        fixtures::writeFile(program.path(QStringLiteral("blocker")), "not a folder");
        lb::RenderRequest request = requestFor(program, lbtest::toneItems(1), {});
        // Replaces the paths from requestFor with ones below a plain file. No folder can be made
        // there, so creating the output has to fail.
        request.paths = lb::outputPaths(program.path(QStringLiteral("blocker/root")), lb::Library::Sentence,
                                        QStringLiteral("测试句子"), QStringLiteral("测试会话"));
        lb::RenderControl control;
        const RenderResult result = lb::renderLesson(request, control);
        QCOMPARE(result.end, RenderEnd::Failed);
        QCOMPARE(result.message, QDir::toNativeSeparators(program.path(
                                     QStringLiteral("blocker/root/测试句子-句子/测试会话.mp3"))) +
                                     QStringLiteral(" 文件建立失败！"));
        // Neither file may be left behind when the output could not be created.
        QVERIFY(!QFile::exists(request.paths.audio));
        QVERIFY(!QFile::exists(request.paths.lyrics));

        // An encoding MP3 cannot carry fails the same way.
        lb::RenderRequest unplayable = requestFor(program, lbtest::toneItems(1), {});
        // The paths of this request are usable, so the refusal can only come from the audio
        // parameters. The message is the same and names the audio file.
        unplayable.options.audio = lb::parseAudioParameters(QStringLiteral("320kBPS, 6kHz, Stereo"));
        const RenderResult refused = lb::renderLesson(unplayable, control);
        QCOMPARE(refused.message,
                 QDir::toNativeSeparators(unplayable.paths.audio) + QStringLiteral(" 文件建立失败！"));
    }

    void itemWithoutARecordingIsLeftOut() {
        lbtest::ProgramWithSilences program;
        lb::VoiceOutOptions options;
        options.pauseSeconds = 1;
        std::vector<lb::RenderItem> items = lbtest::toneItems(2);
        // An empty clip counts as no recording and is skipped with its pause, while a clip with
        // unreadable bytes is a failure. Item 1 thus ends at 1500 ms, and item 2's Chinese clip
        // follows one pause later at 2500.
        items[0].chineseClip.clear();
        items[1].japaneseClip.clear();
        const lb::RenderRequest request = requestFor(program, std::move(items), options);
        lb::RenderControl control;
        const RenderResult result = lb::renderLesson(request, control);
        QVERIFY2(result.end == RenderEnd::Completed, qPrintable(result.message));
        // Item 1's Japanese clip, item 2's Chinese clip, each with its pause; one lyric line.
        const std::vector<Segment> expected{{1000, 1500, lbtest::kJapaneseHz},
                                            {2500, 2900, lbtest::kChineseHz}};
        compareSegments(lbtest::soundSegments(lbtest::decodeFile(request.paths.audio)), expected);
        // Only item 1 has a Japanese clip, so item 2 gets no lyric line although its Chinese clip
        // is heard.
        QCOMPARE(lyricLines(request.paths.lyrics).size(), 7 + 1 + 3);
    }

    void missingSilenceFilesLeaveTheirPausesOut() {
        lbtest::ProgramWithSilences program;
        // The fixture has just made this folder, and it is removed before the request looks for
        // the silences.
        QVERIFY(QDir(program.path(QStringLiteral("MuteData"))).removeRecursively());
        lb::VoiceOutOptions options;
        options.speakChinese = false;
        lb::RenderRequest request = requestFor(program, lbtest::toneItems(2), options);
        lb::RenderControl control;
        const RenderResult result = lb::renderLesson(request, control);
        QVERIFY2(result.end == RenderEnd::Completed, qPrintable(result.message));
        // Missing silences are warnings, not failures. The pause is needed after both clips but
        // its file is listed once, after the leading silence.
        QCOMPARE(result.warnings, (QStringList{request.leadSilenceFile, request.pauseFile}));
        // With no silence at all, the two 500-ms clips follow each other directly and make 1000
        // ms.
        QVERIFY(std::abs(result.lengthMs - 2 * lbtest::kJapaneseMs) <= 5);
    }

    // The path is the root, then the book with its library's suffix, then the lesson. The rows
    // vary how the root is stored, with one, two or no trailing separators or with backslashes,
    // and must still end in one clean path with forward slashes.
    void outputFolderRule_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("library");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("audio");
        const int words = int(lb::Library::Word);
        const int sentences = int(lb::Library::Sentence);
        const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        QTest::newRow("root without a separator") << "/home/a/MP3" << words << "大学日语"
                                                  << "第1课"
                                                  << "/home/a/MP3/大学日语-单词/第1课.mp3";
        QTest::newRow("root with one") << "/home/a/MP3/" << sentences << "常用日语"
                                       << "道歉与应答"
                                       << "/home/a/MP3/常用日语-句子/道歉与应答.mp3";
        QTest::newRow("root with two") << "/home/a/MP3//" << words << "B"
                                       << "L"
                                       << "/home/a/MP3/B-单词/L.mp3";
        QTest::newRow("stored the Windows way") << "\\home\\a\\MP3\\" << words << "B"
                                                << "L"
                                                << "/home/a/MP3/B-单词/L.mp3";
        // A path with a drive letter means nothing where roots start with a slash, so it is moved
        // below the user's music folder. An empty setting leads to the same place, as the next row
        // shows.
        QTest::newRow("a drive: the music folder") << "C:\\灵鸟日语MP3" << words << "B"
                                                   << "L" << music + "/灵鸟日语MP3/B-单词/L.mp3";
        QTest::newRow("empty: the music folder") << "" << words << "B"
                                                 << "L" << music + "/灵鸟日语MP3/B-单词/L.mp3";
        // Separators inside a name become underscores, so a book or lesson stays a single path
        // component. Dots beside other characters are kept, while a lesson made only of dots is
        // replaced in full, as the next row shows.
        QTest::newRow("names cannot leave the folder") << "/r" << words << "../x"
                                                       << "../../etc/passwd"
                                                       << "/r/.._x-单词/.._.._etc_passwd.mp3";
        QTest::newRow("a lesson of dots") << "/r" << words << "B"
                                          << ".."
                                          << "/r/B-单词/__.mp3";
        // Each forbidden character becomes its own underscore: the question mark and the quote
        // side by side give two.
        QTest::newRow("characters Windows forbids") << "/r" << words << "B"
                                                    << "a:b*c?\"d<e>f|g\\h"
                                                    << "/r/B-单词/a_b_c__d_e_f_g_h.mp3";
    }
    void outputFolderRule() {
        QFETCH(QString, stored);
        QFETCH(int, library);
        QFETCH(QString, book);
        QFETCH(QString, lesson);
        QFETCH(QString, audio);
        const lb::OutputPaths paths =
            lb::outputPaths(lb::outputRootFromSetting(stored), lb::Library(library), book, lesson);
        QCOMPARE(paths.audio, audio);
        // Takes the four characters of ".mp3" off, so the lyrics lie beside the audio under the
        // same base name, where players look for them.
        QCOMPARE(paths.lyrics, audio.chopped(4) + QStringLiteral(".lrc"));
        QCOMPARE(paths.folder, audio.left(audio.lastIndexOf(u'/')));
    }

    // Reads the settings twice from one INI file: first with nothing stored, then after writing
    // values in and out of range.
    void voiceOutSettings() {
        QTemporaryDir dir;
        lb::IniFile ini(dir.filePath(QStringLiteral("Config.ini")));
        // Nothing stored: the defaults.
        lb::voiceout::Settings s = lb::voiceout::read(ini);
        QCOMPARE(s.options.japaneseCount, 1);
        QCOMPARE(s.options.chineseCount, 1);
        QCOMPARE(s.options.pauseSeconds, 2);
        QVERIFY(s.options.speakChinese && s.options.writeLyrics && s.randomOrder);
        QCOMPARE(s.options.order, ClipOrder::JapaneseFirst);
        QCOMPARE(s.options.lyricsEncoding, lb::LyricsEncoding::Utf8Bom);
        QCOMPARE(s.options.audio, lb::parseAudioParameters(QStringLiteral("128kBPS, 44kHz, Stereo")));
        QCOMPARE(s.cLessonName, QStringLiteral("大学日语第1册第1课"));
        QCOMPARE(s.jLessonName, QStringLiteral("道歉与应答"));
        QCOMPARE(s.conversionDelayMs, 50);

        const QString section = QStringLiteral("VoiceOut");
        QVERIFY(ini.writeInteger(section, QStringLiteral("LbSpeakCiShu"), 3));
        QVERIFY(ini.writeInteger(section, QStringLiteral("ChiSpeakCiShu"), 0)); // out of range
        // A pause of 9 is read as 5, while a missing one gives 2. An out-of-range pause therefore
        // doesn't fall back to the default.
        QVERIFY(ini.writeInteger(section, QStringLiteral("JGTime"), 9));        // out of range
        QVERIFY(ini.writeBool(section, QStringLiteral("SpeakChinese"), false));
        QVERIFY(ini.writeInteger(section, QStringLiteral("FirstSpeak"), 1));
        QVERIFY(ini.writeInteger(section, QStringLiteral("LrcOutputFormat"), 1));
        QVERIFY(ini.writeString(section, QStringLiteral("OutPath"), QStringLiteral("D:\\MP3\\")));
        QVERIFY(ini.writeString(section, QStringLiteral("jLessonName"), QStringLiteral("购物用语")));
        s = lb::voiceout::read(ini);
        QCOMPARE(s.options.japaneseCount, 3);
        QCOMPARE(s.options.chineseCount, 1);
        QCOMPARE(s.options.pauseSeconds, 5);
        QVERIFY(!s.options.speakChinese);
        QCOMPARE(s.options.order, ClipOrder::ChineseFirst);
        QCOMPARE(s.options.lyricsEncoding, lb::LyricsEncoding::Ansi932);
        // The path comes back just as it was stored. Turning it into a usable root is left to
        // outputRootFromSetting.
        QCOMPARE(s.outPath, QStringLiteral("D:\\MP3\\"));
        QCOMPARE(s.jLessonName, QStringLiteral("购物用语"));
        QCOMPARE(lb::pauseFileName(s.options.pauseSeconds), QStringLiteral("MuteData\\5.MP3"));
        QCOMPARE(lb::pauseFileName(3), QStringLiteral("MuteData\\3.MP3"));
        // A pause outside the range gives the five-second file here as well, so the name refers to
        // one of the delivered silences.
        QCOMPARE(lb::pauseFileName(0), QStringLiteral("MuteData\\5.MP3"));
    }

    // The rate in the text is a short name for the real one: 44 stands for 44100, 22 for 22050, 11
    // for 11025 and 88 for 88200, while 48 is exactly 48000. Parts that aren't recognised leave
    // the defaults of 128, 44100 and 2 channels in place.
    void audioParameters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("the maker's entry") << "128kBPS, 44kHz, Stereo" << 128 << 44100 << 2;
        QTest::newRow("no commas") << "64kBPS 22kHz Mono" << 64 << 22050 << 1;
        QTest::newRow("eleven and eighty-eight") << "32kBPS,11kHz,Mono" << 32 << 11025 << 1;
        QTest::newRow("highest") << "320kBPS, 48kHz, Stereo" << 320 << 48000 << 2;
        QTest::newRow("88kHz") << "16kBPS, 88kHz, Stereo" << 16 << 88200 << 2;
        QTest::newRow("unknown words keep the defaults") << "fast, loud" << 128 << 44100 << 2;
        QTest::newRow("empty") << "" << 128 << 44100 << 2;
    }
    void audioParameters() {
        QFETCH(QString, text);
        QFETCH(int, bitrate);
        QFETCH(int, rate);
        QFETCH(int, channels);
        const lb::AudioParameters p = lb::parseAudioParameters(text);
        QCOMPARE(p.bitrateKbps, bitrate);
        QCOMPARE(p.sampleRate, rate);
        QCOMPARE(p.channels, channels);
    }
};

// Starts without a GUI, so the tests need no display. It still creates the core application object
// whose event loop the RenderJob test relies on.
QTEST_GUILESS_MAIN(RenderTest)
#include "test_render.moc"
