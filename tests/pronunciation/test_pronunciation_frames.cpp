// The four pronunciation frames as the program registers them: each sidebar button of group 0 opens its
// frame in the work area (no "not available" message), started on the fixture data; the hidden grammar
// button's frame opens from its module; leaving closes each cleanly.

#include "PronunciationFixture.h"

#include "audio/widgets/RecordingPanel.h"
#include "pronunciation/DocumentView.h"
#include "pronunciation/KanaChartView.h"
#include "pronunciation/KanaQuizView.h"
#include "pronunciation/PronunciationFrames.h"
#include "pronunciation/TDocumentFrames.h"
#include "pronunciation/TVoiceFrame2.h"
#include "pronunciation/TVoiceFrame3.h"
#include "shell/Sidebar.h"

#include <QComboBox>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

class FramesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<pronunciationtest::Fixture> m_world;

    // What shows that the frame started on the fixture data.
    static QString startedState(lb::StudyFrame* frame) {
        if (auto* documents = qobject_cast<lb::DocumentFrame*>(frame)) {
            const QTreeWidget* tree = documents->view()->tree();
            return QStringLiteral("%1 titles, first %2")
                .arg(tree->topLevelItemCount())
                .arg(tree->topLevelItemCount() > 0 ? tree->topLevelItem(0)->text(0) : QString());
        }
        if (auto* chart = qobject_cast<lb::TVoiceFrame2*>(frame)) {
            return QStringLiteral("devices: ") + chart->view()->recordingPanel()->deviceBox()->currentText();
        }
        if (auto* quiz = qobject_cast<lb::TVoiceFrame3*>(frame)) {
            return QStringLiteral("asking %1")
                .arg(quiz->view()->currentRow() != nullptr ? quiz->view()->currentRow()->hiragana
                                                           : QStringLiteral("nothing"));
        }
        return QStringLiteral("not a pronunciation frame");
    }

private Q_SLOTS:
    void init() {
        m_world = std::make_unique<pronunciationtest::Fixture>();
        m_world->makeVoice({{"001", "QingYing", QStringLiteral("あ"), QStringLiteral("ア"), "a"}});
        m_world->makeGrammar(
            {{"1", "", QStringLiteral("发音"), ""}, {"2", "1", QStringLiteral("元音"), "<p>a</p>"}},
            {{"1", "", QStringLiteral("语法"), ""},
             {"2", "1", QStringLiteral("助词"), ""},
             {"3", "2", QStringLiteral("は"), "<p>wa</p>"}});
        lb::registerPronunciationFrames(lb::FrameRegistry::instance());
    }
    void cleanup() { m_world.reset(); }

    void eachFrameOpensAndStarts_data() {
        QTest::addColumn<QString>("caption"); // empty: a hidden button, opened from its module
        QTest::addColumn<QString>("frameName");
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("started");
        QTest::newRow("日语语音") << QStringLiteral("日语语音") << "VoiceFrame1"
                                  << int(lb::module::VoiceFrame1) << QStringLiteral("1 titles, first 发音");
        QTest::newRow("日语字母") << QStringLiteral("日语字母") << "VoiceFrame2"
                                  << int(lb::module::VoiceFrame2)
                                  << QStringLiteral("devices: USB Microphone");
        QTest::newRow("日语音标") << QStringLiteral("日语音标") << "VoiceFrame3"
                                  << int(lb::module::VoiceFrame3) << QStringLiteral("asking あ");
        QTest::newRow("语法学习 (hidden)") << QString() << "GrammarFrame" << int(lb::module::Grammar)
                                           << QStringLiteral("1 titles, first 语法");
    }
    void eachFrameOpensAndStarts() {
        QFETCH(QString, caption);
        QFETCH(QString, frameName);
        QFETCH(int, module);
        QFETCH(QString, started);
        lb::MainWindow& window = m_world->mainWindow();
        if (caption.isEmpty()) {
            window.openStudyModule(frameName, module);
        } else {
            window.sidebar()->openGroup(0);
            QToolButton* button = window.sidebar()->currentPanel()->button(caption);
            QVERIFY(button != nullptr);
            button->click();
        }
        QVERIFY2(m_world->dialogs->shown().isEmpty(), "no message: the frame is there");
        lb::StudyFrame* frame = m_world->shell().CurrentFrame.data();
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->componentName(), frameName);
        QCOMPARE(m_world->shell().ActiveModule, module);
        QVERIFY(frame->isVisible());
        m_world->clock->advance(100); // the quiz's first load and question
        QCOMPARE(startedState(frame), started);

        m_world->leaveFrame();
        QVERIFY(!m_world->shell().CurrentFrame);
        QVERIFY(m_world->dialogs->shown().isEmpty());
    }

    // The quiz records nothing, and channel 2 is its answer sounds': a recording finished late (started in
    // the kana chart and stopped when it was left) is not handed to channel 2 while the quiz shows.
    void aLateRecordingDoesNotReachTheQuiz() {
        m_world->mainWindow().openStudyModule(QStringLiteral("VoiceFrame2"), lb::module::VoiceFrame2);
        QVERIFY(m_world->recorder->startRecording(0, 0));
        m_world->recorder->setNextRecording("RIFF-late");
        m_world->leaveFrame(); // its close step stops the recorder; the result follows from the event loop
        m_world->mainWindow().openStudyModule(QStringLiteral("VoiceFrame3"), lb::module::VoiceFrame3);
        QCOMPARE(m_world->shell().currentFrameName(), QStringLiteral("VoiceFrame3"));
        m_world->player->clearCalls();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m_world->player->log(lb::channel::Effects), QStringList());
    }
};

QTEST_MAIN(FramesTest)
#include "test_pronunciation_frames.moc"
