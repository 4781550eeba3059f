// The kana chart: its layout, choosing a kana (texts, rules, examples, the model clip on channel 1 through
// "Temp\Sound.wav"), "朗 读", the learner's recording with its 3.5 s limit and "试 听", and the waveforms and
// pitch contours on one time scale. The frame is opened from the sidebar of the main window, so the
// recorder's and the player's events reach it through the shell as in the program. Fake player and
// recorder, fixture kana database.

#include "PronunciationFixture.h"

#include "audio/widgets/PitchContourView.h"
#include "audio/widgets/RecordingPanel.h"
#include "pronunciation/KanaChart.h"
#include "pronunciation/KanaChartView.h"
#include "pronunciation/PronunciationFrames.h"
#include "pronunciation/TVoiceFrame2.h"
#include "pronunciation/WavePanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>

#include <cmath>
#include <memory>

using pronunciationtest::analysis;

class ChartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<pronunciationtest::Fixture> m_world;
    lb::TVoiceFrame2* m_frame = nullptr;

    lb::KanaChartView& view() { return *m_frame->view(); }
    lb::FakePlayer& player() { return *m_world->player; }
    lb::FakeRecorder& recorder() { return *m_world->recorder; }
    void click(const QString& code) {
        QPushButton* button = view().kanaButton(code);
        QVERIFY2(button != nullptr, qPrintable(code));
        button->click();
    }
    // The model's analysis ends: a clip of `ms` at `hz`.
    void modelAnalysed(qint64 ms, float hz = 200.0f) {
        QVERIFY(player().finishWaveAnalysis(lb::channel::Game, analysis(ms, hz)));
    }
    // The recorder's result reaches the shell from the event loop.
    static void recorderReports() { QCoreApplication::sendPostedEvents(); }
    // The learner records for `ms`: press "录 音", the recorder reports, "停 止", the recording is
    // finalised and analysed.
    void record(qint64 ms, float hz = 180.0f) {
        view().recordingPanel()->recordButton()->click();
        recorder().setNextRecording("RIFF-learner");
        recorder().reportDuration(ms);
        if (view().recordingPanel()->recording()) {
            view().recordingPanel()->recordButton()->click();
        }
        recorderReports();
        QVERIFY(player().finishWaveAnalysis(lb::channel::Effects, analysis(ms, hz)));
    }

private Q_SLOTS:
    void init() {
        m_world = std::make_unique<pronunciationtest::Fixture>();
        m_world->makeVoice();
        lb::registerPronunciationFrames(lb::FrameRegistry::instance());
        m_frame = m_world->openStudyFrame<lb::TVoiceFrame2>(QStringLiteral("VoiceFrame2"),
                                                            lb::module::VoiceFrame2, 0, false);
        QVERIFY(m_frame != nullptr);
        QCOMPARE(m_frame->size(), QSize(804, 626));
        player().clearCalls();
        recorder().clearLog();
    }
    void cleanup() {
        m_frame = nullptr;
        m_world.reset();
    }

    // Three tabs; rows あ段..お段 from the top, columns right to left; each code once; hiragana over
    // katakana.
    void theChartIsLaidOutAsTheSyllabary() {
        QTabWidget* tabs = view().chartTabs();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("清  音"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("浊音与半浊音"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("拗  音"));
        QSet<QString> codes;
        for (const lb::kana::ChartTab& tab : lb::kana::chartTabs()) {
            for (const lb::kana::ChartCell& cell : tab.cells) {
                codes.insert(cell.code);
                QPushButton* button = view().kanaButton(cell.code);
                QVERIFY(button != nullptr);
                QCOMPARE(button->text(), cell.hiragana + "\n" + cell.katakana);
            }
        }
        QCOMPARE(codes.size(), 104);
        QCOMPARE(lb::kana::chartTabs()[0].cells.size(), 46);
        QCOMPARE(lb::kana::chartTabs()[1].cells.size(), 25);
        QCOMPARE(lb::kana::chartTabs()[2].cells.size(), 33);

        struct Place {
            const char* code;
            QString kana;
            int row;
            int column; // 0 = rightmost
        };
        const Place places[] = {
            {"001", QStringLiteral("あ"), 0, 0},   {"005", QStringLiteral("お"), 4, 0},
            {"012", QStringLiteral("し"), 1, 2},   {"037", QStringLiteral("ゆ"), 2, 7},
            {"045", QStringLiteral("を"), 4, 9},   {"046", QStringLiteral("ん"), 0, 10},
            {"047", QStringLiteral("が"), 0, 0},   {"071", QStringLiteral("ぽ"), 4, 4},
            {"072", QStringLiteral("きゃ"), 0, 0}, {"104", QStringLiteral("ぴょ"), 2, 10}};
        for (const Place& p : places) {
            const lb::kana::ChartCell* cell = lb::kana::cellOf(p.code);
            QVERIFY2(cell != nullptr, p.code);
            QCOMPARE(cell->hiragana, p.kana);
            QCOMPARE(cell->row, p.row);
            QCOMPARE(cell->column, p.column);
        }
        // Right to left on the screen: あ stands right of か, が right of ざ, きゃ right of しゃ.
        for (const auto& [right, left] :
             {std::pair("001", "006"), std::pair("047", "052"), std::pair("072", "075")}) {
            const int tab = QString(right) < "047" ? 0 : QString(right) < "072" ? 1 : 2;
            tabs->setCurrentIndex(tab);
            QVERIFY(view().kanaButton(right)->geometry().left() > view().kanaButton(left)->geometry().left());
        }
        QVERIFY(lb::kana::cellOf("105") == nullptr);
    }

    // A click shows the kana in both scripts, its rules and examples, and plays its model on channel 1
    // through "Temp\Sound.wav", analysing its waveform.
    void choosingAKanaShowsAndPlaysIt() {
        click("006");
        QCOMPARE(view().currentCode(), QStringLiteral("006"));
        QCOMPARE(view().hiraganaPanel()->text(), QStringLiteral("か"));
        QCOMPARE(view().katakanaPanel()->text(), QStringLiteral("カ"));
        QVERIFY(view().ruleViewer()->toPlainText().contains(QStringLiteral("rules of か")));
        QCOMPARE(view().exampleGrid()->rowCount(), 2);
        QCOMPARE(view().exampleGrid()->item(1, 0)->text(), QStringLiteral("か語2"));
        QCOMPARE(view().exampleHanZhi()->text(), QStringLiteral("か語1"));
        QCOMPARE(view().exampleJiaMing()->text(), QStringLiteral("か1"));
        QCOMPARE(view().exampleChinese()->text(), QStringLiteral("例1"));
        QVERIFY(!view().exampleChinese()->isHidden());
        QCOMPARE(player().log(lb::channel::Game), QStringList({"stop 1", "release 1", "openFile 1 Sound.wav",
                                                               "start 1", "analyseWaveform 1"}));
        QCOMPARE(player().clip(lb::channel::Game), QByteArray("wav:006"));
        QCOMPARE(QFileInfo(player().clipFile(lb::channel::Game)).dir().dirName(), QStringLiteral("Temp"));
        // Clicking an example moves only the example shown.
        view().exampleGrid()->setCurrentCell(1, 0);
        QCOMPARE(view().exampleHanZhi()->text(), QStringLiteral("か語2"));
        QCOMPARE(player().startCount(lb::channel::Game), 1);
    }

    // A code without a row: empty texts and examples, nothing plays. A row without a recording: its
    // texts, and nothing plays.
    void aKanaWithoutRowOrRecordingPlaysNothing_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("hiragana");
        QTest::newRow("no row (え)") << "004"
                                     << "";
        QTest::newRow("no recording (う)") << "003"
                                           << "う";
    }
    void aKanaWithoutRowOrRecordingPlaysNothing() {
        QFETCH(QString, code);
        QFETCH(QString, hiragana);
        click("001");
        click(code);
        QCOMPARE(view().hiraganaPanel()->text(), hiragana);
        QCOMPARE(view().currentCode(), code);
        QCOMPARE(player().startCount(lb::channel::Game), 1); // あ only
        QVERIFY(!player().busy(lb::channel::Game));
        QVERIFY(!QFile::exists(m_world->dir.filePath("Temp/Sound.wav")));
        if (hiragana.isEmpty()) {
            QCOMPARE(view().exampleGrid()->rowCount(), 0);
            QVERIFY(view().exampleHanZhi()->isHidden());
            QVERIFY(view().exampleJiaMing()->isHidden());
            QVERIFY(view().exampleChinese()->isHidden());
            QCOMPARE(view().ruleViewer()->toPlainText(), QString());
        }
    }

    // The same kana again keeps the learner's waveform (and contour) for comparison; another kana clears
    // both.
    void sameKanaKeepsTheRecordingAnotherClearsBoth_data() {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("learnerKept");
        QTest::newRow("same kana") << "001" << true;
        QTest::newRow("another kana") << "002" << false;
    }
    void sameKanaKeepsTheRecordingAnotherClearsBoth() {
        QFETCH(QString, second);
        QFETCH(bool, learnerKept);
        click("001");
        modelAnalysed(600);
        record(1200);
        QVERIFY(view().modelPanel()->hasPicture());
        QVERIFY(view().learnerPanel()->hasPicture());
        click(second);
        QVERIFY(!view().modelPanel()->hasPicture());
        QCOMPARE(view().learnerPanel()->hasPicture(), learnerKept);
        QCOMPARE(view().contourView()->contour(lb::PitchContourView::Which::Model).isEmpty(), true);
        QCOMPARE(!view().contourView()->contour(lb::PitchContourView::Which::Learner).isEmpty(), learnerKept);
        modelAnalysed(500);
        QVERIFY(view().modelPanel()->hasPicture());
        QCOMPARE(view().learnerPanel()->hasPicture(), learnerKept);
    }

    // Both waveforms on one time scale, each centred in its panel: a recording twice as long as the model
    // is drawn twice as wide; the contours share the scale.
    void waveformsShareOneTimeScale() {
        click("001");
        modelAnalysed(600, 220.0f);
        const QRect alone = view().modelPanel()->pictureRect();
        QCOMPARE(alone, QRect(QPoint(0, 0), view().modelPanel()->size()));
        record(1200, 180.0f);
        const int width = view().modelPanel()->width();
        QCOMPARE(view().timeScaleMs(), 1200);
        const QRect model = view().modelPanel()->pictureRect();
        const QRect learner = view().learnerPanel()->pictureRect();
        QCOMPARE(learner.width(), view().learnerPanel()->width());
        QCOMPARE(model.width(), int(std::lround(width * 600.0 / 1200.0)));
        QCOMPARE(model.left(), int(std::lround((width - model.width()) / 2.0)));
        QCOMPARE(model.top(), 0);
        QCOMPARE(model.height(), view().modelPanel()->height());

        const lb::PitchContourView* contours = view().contourView();
        QCOMPARE(contours->timeScaleMs(), 1200);
        QCOMPARE(contours->contour(lb::PitchContourView::Which::Model).hz.front(), 220.0f);
        QCOMPARE(contours->contour(lb::PitchContourView::Which::Learner).hz.front(), 180.0f);
        const QRectF area = contours->plotArea();
        // The model's last value halfway along, the learner's at the end; the higher voice above.
        QVERIFY(std::abs(contours->pointFor(600, 220).x() - (area.left() + area.width() / 2)) < 1.0);
        QVERIFY(std::abs(contours->pointFor(1200, 180).x() - area.right()) < 1.0);
        QVERIFY(contours->pointFor(0, 220).y() < contours->pointFor(0, 180).y());
        QVERIFY(contours->lowHz() < 180.0 && contours->highHz() > 220.0);
        // A shorter recording next: the model's length is the scale again.
        record(300);
        QCOMPARE(view().timeScaleMs(), 600);
        QCOMPARE(view().modelPanel()->pictureRect().width(), width);
    }

    // "朗 读": nothing before a kana; after one, the model plays again, its waveform stays in view and the
    // learner's is kept.
    void readAgain() {
        view().readButton()->click();
        QCOMPARE(player().calls().size(), 0);
        QCOMPARE(view().currentCode(), QString());
        click("002");
        modelAnalysed(700);
        record(900);
        player().clearCalls();
        view().readButton()->click();
        QCOMPARE(player().log(lb::channel::Game), QStringList({"stop 1", "release 1", "openFile 1 Sound.wav",
                                                               "start 1", "analyseWaveform 1"}));
        QVERIFY(view().modelPanel()->hasPicture());
        QCOMPARE(view().modelPanel()->waveform().durationMs, 700);
        QVERIFY(view().learnerPanel()->hasPicture());
    }

    // Recording: "录 音" clears the learner's waveform and records from the chosen device; the gauge follows
    // the duration; past 3.5 s the recording stops as "停 止" stops it, once.
    void aRecordingStopsByItselfAfterThreeAndAHalfSeconds_data() {
        QTest::addColumn<qint64>("reported");
        QTest::addColumn<bool>("stillRecording");
        QTest::addColumn<int>("gauge");
        QTest::newRow("3.0 s") << qint64(3000) << true << 3000;
        QTest::newRow("3.5 s exactly") << qint64(3500) << true << 3500;
        QTest::newRow("3.52 s") << qint64(3520) << false << 0;
    }
    void aRecordingStopsByItselfAfterThreeAndAHalfSeconds() {
        QFETCH(qint64, reported);
        QFETCH(bool, stillRecording);
        QFETCH(int, gauge);
        click("001");
        modelAnalysed(600);
        record(800);
        QVERIFY(view().learnerPanel()->hasPicture());
        recorder().clearLog();
        lb::RecordingPanel* panel = view().recordingPanel();
        panel->recordButton()->click();
        QVERIFY(!view().learnerPanel()->hasPicture());
        QVERIFY(view().modelPanel()->hasPicture());
        QCOMPARE(panel->recordButton()->text(), QStringLiteral("停 止"));
        QCOMPARE(recorder().log(), QStringList({"discard", "start 0 0"}));
        recorder().reportDuration(reported);
        QCOMPARE(panel->recording(), stillRecording);
        QCOMPARE(view().gauge()->value(), gauge);
        QCOMPARE(panel->recordButton()->text(),
                 stillRecording ? QStringLiteral("停 止") : QStringLiteral("录 音"));
        // The recorder reports the same again before it has stopped: nothing starts or stops again.
        recorder().reportDuration(reported);
        QCOMPARE(recorder().log().count(QStringLiteral("stop")), stillRecording ? 0 : 1);
        QCOMPARE(recorder().log().count(QStringLiteral("start 0 0")), 1);
        QVERIFY(!recorder().spectrumShown()); // the chart shows waveforms, not the spectrum
    }

    // "试 听" while recording: the recording stops first, then it plays.
    void listeningWhileRecordingStopsThenPlays() {
        click("001");
        lb::RecordingPanel* panel = view().recordingPanel();
        panel->recordButton()->click();
        recorder().reportDuration(1500);
        QCOMPARE(view().gauge()->value(), 1500);
        recorder().setNextRecording("RIFF-learner");
        recorder().clearLog();
        panel->listenButton()->click();
        QCOMPARE(recorder().log(), QStringList({"stop", "play"}));
        QCOMPARE(panel->recordButton()->text(), QStringLiteral("录 音"));
        QCOMPARE(view().gauge()->value(), 0);
    }

    // The end of a recording hands it to channel 2 and analyses it there, once; a recording that captured
    // nothing does nothing.
    void aFinishedRecordingIsAnalysedOnChannelTwoOnce() {
        click("001");
        view().recordingPanel()->recordButton()->click();
        view().recordingPanel()->recordButton()->click(); // nothing captured
        player().clearCalls();
        recorderReports();
        QCOMPARE(player().calls().size(), 0);
        view().recordingPanel()->recordButton()->click();
        recorder().setNextRecording("RIFF-learner");
        view().recordingPanel()->recordButton()->click();
        recorderReports();
        QCOMPARE(player().log(lb::channel::Effects), QStringList({"takeRecording 2", "analyseWaveform 2"}));
        QCOMPARE(player().clip(lb::channel::Effects), QByteArray("RIFF-learner"));
        QVERIFY(player().finishWaveAnalysis(lb::channel::Effects, analysis(900, 150.0f)));
        QCOMPARE(view().learnerPanel()->waveform().durationMs, 900);
    }

    // Leaving the frame stops a running recording.
    void leavingStopsTheRecorder() {
        view().recordingPanel()->recordButton()->click();
        recorder().clearLog();
        m_world->leaveFrame();
        m_frame = nullptr;
        QCOMPARE(recorder().log(), QStringList({"stop"}));
    }

    // Another tab of the chart clears the big kana.
    void changingTheTabClearsTheKana() {
        click("047");
        QCOMPARE(view().hiraganaPanel()->text(), QStringLiteral("が"));
        view().chartTabs()->setCurrentIndex(2);
        QCOMPARE(view().hiraganaPanel()->text(), QString());
        QCOMPARE(view().katakanaPanel()->text(), QString());
        QCOMPARE(view().currentCode(), QStringLiteral("047"));
    }

    // The start empties "Temp", but a link in it to a folder outside is removed as a link: the folder and
    // its files stay.
    void startEmptiesTempWithoutFollowingLinks() {
        QTemporaryDir outside;
        m_world->writeFile("Temp/Sound.wav", "old");
        QFile keep(outside.filePath("keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("mine");
        keep.close();
        QVERIFY(QFile::link(outside.path(), m_world->dir.filePath("Temp/outside-link")));
        view().start();
        QVERIFY(!QFile::exists(m_world->dir.filePath("Temp/Sound.wav")));
        QVERIFY(!QFileInfo(m_world->dir.filePath("Temp/outside-link")).isSymLink());
        QVERIFY(QFile::exists(outside.filePath("keep.txt")));
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList({"keep.txt"}));
    }
};

QTEST_MAIN(ChartTest)
#include "test_pronunciation_chart.moc"
