#pragma once

#include "audio/Waveform.h"
#include "pronunciation/KanaData.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextBrowser;

namespace lb {

class Database;
class PitchContourView;
class RecordingPanel;
class StudyContext;
class WavePanel;

// The body of the kana chart frame ("外语字母"): the chart of 104 kana on three tabs; above it the page
// "发音控制" (the chosen kana large in both scripts, "朗 读", the recording panel with "录 音"/"停 止" and
// "试 听", the recording gauge, the model's and the learner's waveforms on one time scale and their pitch
// contours on one axis) and the page "发音规则" (the example words and the kana's pronunciation rules).
//
// The model recording plays on player channel 1 through "Temp\Sound.wav"; the learner's recording comes
// back on channel 2, handed over and measured by the shell when the recorder has finished it. The frame
// passes on the recorder's progress and the end of each waveform analysis.
class KanaChartView : public QWidget {
    Q_OBJECT
public:
    static constexpr int RecordLimitMs = 3500;
    static inline const QString ReadCaption = QStringLiteral("朗 读");
    static inline const QString WorkingFile = QStringLiteral("Temp\\Sound.wav");

    // The player, the recorder and the connection "Foreign_Voice" (opened on first use) are the context's.
    explicit KanaChartView(StudyContext& context, QWidget* parent = nullptr);

    // The frame's start: the recording panel's devices, inputs and level, the waveform colours, and an
    // empty "Temp" folder.
    void start();

    // The operation behind every chart button: show, play and analyse the kana of the code.
    void selectKana(const QString& code);
    // "朗 读": the chosen kana again (its model waveform stays in view while it plays).
    void readAgain();

    // Events the frame passes on.
    void recordingDuration(qint64 ms);
    void waveAnalysisStopped(int channel, bool success);

    // Recolours the waveforms and the contour view from the skin.
    void recolour();

    const QString& currentCode() const { return m_code; }
    // The common time scale of both waveforms and the contours: the longer clip's length.
    qint64 timeScaleMs() const;

    QTabWidget* chartTabs() const { return m_chartTabs; }
    QPushButton* kanaButton(const QString& code) const;
    QPushButton* readButton() const { return m_readButton; }
    RecordingPanel* recordingPanel() const { return m_recording; }
    QProgressBar* gauge() const { return m_gauge; }
    WavePanel* modelPanel() const { return m_modelPanel; }
    WavePanel* learnerPanel() const { return m_learnerPanel; }
    PitchContourView* contourView() const { return m_contours; }
    QLabel* hiraganaPanel() const { return m_hiragana; }
    QLabel* katakanaPanel() const { return m_katakana; }
    QTableWidget* exampleGrid() const { return m_examples; }
    QLabel* exampleHanZhi() const { return m_exampleHanZhi; }
    QLabel* exampleJiaMing() const { return m_exampleJiaMing; }
    QLabel* exampleChinese() const { return m_exampleChinese; }
    QTextBrowser* ruleViewer() const { return m_rules; }

private:
    QWidget* makeControlPage();
    QWidget* makeRulePage();
    QWidget* makeChartTab(int tab);
    void showExamples(const QList<kana::Example>& examples);
    void showExample(int row);
    void clearModel();
    void clearLearner();
    void rescale();
    Database* voiceDatabase() const;

    StudyContext& m_context;
    QString m_code;
    WaveformData m_lastModel; // the last model analysis, drawn again at once by "朗 读"
    QList<kana::Example> m_exampleRows;

    QTabWidget* m_pages = nullptr;
    QTabWidget* m_chartTabs = nullptr;
    QPushButton* m_readButton = nullptr;
    RecordingPanel* m_recording = nullptr;
    QProgressBar* m_gauge = nullptr;
    WavePanel* m_modelPanel = nullptr;
    WavePanel* m_learnerPanel = nullptr;
    PitchContourView* m_contours = nullptr;
    QLabel* m_hiragana = nullptr;
    QLabel* m_katakana = nullptr;
    QTableWidget* m_examples = nullptr;
    QLabel* m_exampleHanZhi = nullptr;
    QLabel* m_exampleJiaMing = nullptr;
    QLabel* m_exampleChinese = nullptr;
    QTextBrowser* m_rules = nullptr;
};

} // namespace lb
