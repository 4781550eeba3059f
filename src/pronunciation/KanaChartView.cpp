/*
 * Lets the learner pick a kana from the chart, hear its model sound, record it and compare the two
 * by waveform and pitch. A chart button leads to selectKana, which loads the row and its examples,
 * fills the labels, rules and example list, and then plays and analyses the sound. Analysis
 * results enter through waveAnalysisStopped, which sorts them by player channel into the model's
 * or the learner's display. Both displays share one time scale, so each change to either waveform
 * is followed by rescale. m_code holds the last chosen kana and m_lastModel the last model
 * waveform, both of which readAgain needs.
 */
#include "pronunciation/KanaChartView.h"

#include "audio/Player.h"
#include "audio/Recorder.h"
#include "audio/widgets/PitchContourView.h"
#include "audio/widgets/RecordingPanel.h"
#include "base/TempFolder.h"
#include "pronunciation/DocumentText.h"
#include "pronunciation/KanaChart.h"
#include "pronunciation/ModelClip.h"
#include "pronunciation/WavePanel.h"
#include "shell/Skin.h"
#include "shell/StudyContext.h"
#include "storage/Database.h"
#include "storage/DatabaseSet.h"
#include "storage/Schema.h"
#include "ui/Fonts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace lb {

namespace {

QLabel* bigKanaLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Fonts::japanese(40));
    label->setFixedSize(112, 84);
    label->setFrameShape(QFrame::StyledPanel);
    // Lets the label paint the background colour that recolour puts in its palette.
    label->setAutoFillBackground(true);
    return label;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::chinese(9));
    return label;
}

} // namespace

KanaChartView::KanaChartView(StudyContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("sPageControl1"));
    m_pages->setFont(Fonts::chinese(10));
    // The pages are made without a parent; addTab hands them to the tab widget, which then owns
    // them.
    m_pages->addTab(makeControlPage(), QStringLiteral("发音控制"));
    m_pages->addTab(makeRulePage(), QStringLiteral("发音规则"));

    m_chartTabs = new QTabWidget(this);
    m_chartTabs->setObjectName(QStringLiteral("ChartTabs"));
    m_chartTabs->setFont(Fonts::chinese(10));
    for (int tab = 0; tab < int(kana::chartTabs().size()); ++tab) {
        m_chartTabs->addTab(makeChartTab(tab), kana::chartTabs()[tab].caption);
    }
    // Connected after the tabs are added, because adding the first one already changes the current
    // index. Switching tabs empties just the two big labels: m_code and the waveforms stay, so the
    // read button still repeats the last kana.
    connect(m_chartTabs, &QTabWidget::currentChanged, this, [this] {
        m_hiragana->clear();
        m_katakana->clear();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_pages, 0);
    layout->addWidget(m_chartTabs, 1);
    // Comes last because it touches panels and labels that makeControlPage creates.
    recolour();
}

QWidget* KanaChartView::makeControlPage() {
    auto* page = new QWidget;
    m_hiragana = bigKanaLabel(QStringLiteral("HiraganaPanel"), page);
    m_katakana = bigKanaLabel(QStringLiteral("KatakanaPanel"), page);
    m_modelPanel = new WavePanel(page);
    m_modelPanel->setObjectName(QStringLiteral("ModelWavePanel"));
    m_learnerPanel = new WavePanel(page);
    m_learnerPanel->setObjectName(QStringLiteral("RecordWavePanel"));
    m_modelPanel->setMinimumSize(240, 60);
    m_learnerPanel->setMinimumSize(240, 60);
    m_contours = new PitchContourView(page);
    m_contours->setMinimumSize(180, 150);
    m_readButton = new QPushButton(ReadCaption, page);
    m_readButton->setObjectName(QStringLiteral("ReadButton"));
    m_recording = new RecordingPanel(page);
    m_gauge = new QProgressBar(page);
    m_gauge->setObjectName(QStringLiteral("RecordGauge"));
    // The gauge counts milliseconds, so recordingDuration can pass its value on directly.
    m_gauge->setRange(0, RecordLimitMs);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(false);
    m_gauge->setFixedHeight(12);

    // Left: the kana in both scripts, "朗 读" and the recording panel; middle: the model's and the learner's
    // waveforms and the recording gauge; right: the two pitch contours.
    auto* kanaRow = new QGridLayout;
    kanaRow->setVerticalSpacing(2);
    kanaRow->addWidget(caption(QStringLiteral("平假名"), page), 0, 0, Qt::AlignHCenter);
    kanaRow->addWidget(caption(QStringLiteral("片假名"), page), 0, 1, Qt::AlignHCenter);
    kanaRow->addWidget(m_hiragana, 1, 0);
    kanaRow->addWidget(m_katakana, 1, 1);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addLayout(kanaRow);
    left->addWidget(m_readButton);
    left->addWidget(m_recording);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    middle->addWidget(caption(QStringLiteral("示范发音"), page));
    middle->addWidget(m_modelPanel, 1);
    middle->addWidget(caption(QStringLiteral("我的录音"), page));
    middle->addWidget(m_learnerPanel, 1);
    middle->addSpacing(4);
    middle->addWidget(caption(QStringLiteral("录音进度（最长3.5秒）"), page));
    middle->addWidget(m_gauge);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(caption(QStringLiteral("音高曲线"), page));
    right->addWidget(m_contours, 1);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(8);
    row->addLayout(left, 0);
    // Once the left column has its width, the waveforms and the contours share the rest 3 to 2.
    row->addLayout(middle, 3);
    row->addLayout(right, 2);

    connect(m_readButton, &QPushButton::clicked, this, &KanaChartView::readAgain);
    // The former recording's waveform and contour go as soon as the panel reports the press, so
    // they are not taken for the new recording.
    connect(m_recording, &RecordingPanel::recordPressed, this, &KanaChartView::clearLearner);
    connect(m_recording, &RecordingPanel::recordingStopped, this, [this] { m_gauge->setValue(0); });
    return page;
}

QWidget* KanaChartView::makeRulePage() {
    auto* page = new QWidget;
    m_examples = new QTableWidget(0, 1, page);
    m_examples->setObjectName(QStringLiteral("ExampleGrid"));
    m_examples->setHorizontalHeaderLabels({QStringLiteral("单  词")});
    m_examples->horizontalHeader()->setStretchLastSection(true);
    m_examples->horizontalHeader()->setFont(Fonts::chinese(10));
    m_examples->verticalHeader()->hide();
    m_examples->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_examples->setSelectionMode(QAbstractItemView::SingleSelection);
    m_examples->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_examples->setFont(Fonts::japanese(12));
    m_examples->setFixedWidth(140);
    m_exampleHanZhi = new QLabel(page);
    m_exampleHanZhi->setObjectName(QStringLiteral("ExampleHanZhi"));
    m_exampleHanZhi->setFont(Fonts::japanese(20));
    m_exampleJiaMing = new QLabel(page);
    m_exampleJiaMing->setObjectName(QStringLiteral("ExampleJiaMing"));
    m_exampleJiaMing->setFont(Fonts::japanese(14));
    m_exampleChinese = new QLabel(page);
    m_exampleChinese->setObjectName(QStringLiteral("ExampleChinese"));
    m_exampleChinese->setFont(Fonts::chinese(12));
    m_rules = new QTextBrowser(page);
    m_rules->setObjectName(QStringLiteral("RuleViewer"));
    documenttext::prepareViewer(m_rules);

    auto* example = new QVBoxLayout;
    example->addWidget(m_exampleHanZhi);
    example->addWidget(m_exampleJiaMing);
    example->addWidget(m_exampleChinese);
    example->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_examples);
    layout->addLayout(example);
    layout->addWidget(m_rules, 1);
    // The row is -1 when the table loses its current cell, for instance when it is emptied;
    // showExample ignores that.
    connect(m_examples, &QTableWidget::currentCellChanged, this, [this](int row) { showExample(row); });
    // Starts with no examples, which hides the three labels until a kana with examples is chosen.
    // It must follow the creation of the table and labels.
    showExamples({});
    return page;
}

// Lays one chart tab out as a grid: row 0 holds the column heads, the last column the row heads,
// and the kana buttons lie between. Gaps in the chart simply leave their grid place empty.
QWidget* KanaChartView::makeChartTab(int tab) {
    const kana::ChartTab& chart = kana::chartTabs()[tab];
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setSpacing(3);
    const int columns = int(chart.columnHeads.size());
    // Right to left: chart column 0 stands at the right edge, beside the row heads.
    const auto gridColumn = [columns](int column) { return columns - 1 - column; };
    // With 11 columns, chart column 0 goes to grid column 10 and chart column 10 to grid column 0,
    // while the row heads take grid column 11.
    for (int c = 0; c < columns; ++c) {
        auto* head = new QLabel(chart.columnHeads[c], page);
        head->setFont(Fonts::japanese(10));
        head->setAlignment(Qt::AlignCenter);
        grid->addWidget(head, 0, gridColumn(c));
    }
    for (int r = 0; r < chart.rowHeads.size(); ++r) {
        auto* head = new QLabel(chart.rowHeads[r], page);
        head->setFont(Fonts::japanese(10));
        head->setAlignment(Qt::AlignCenter);
        // Grid row 0 belongs to the column heads, so chart row r lies in grid row r + 1.
        grid->addWidget(head, r + 1, columns);
        grid->setRowStretch(r + 1, 1);
    }
    for (const kana::ChartCell& cell : chart.cells) {
        auto* button = new QPushButton(cell.hiragana + QLatin1Char('\n') + cell.katakana, page);
        // kanaButton finds the button by this name, so the two must build it alike.
        button->setObjectName(QStringLiteral("Kana") + cell.code);
        // Two-character kana are set a little smaller to fit the same button.
        button->setFont(Fonts::japanese(cell.hiragana.size() > 1 ? 12 : 13));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setMinimumSize(40, 40);
        button->setToolTip(cell.code);
        button->setCursor(Qt::PointingHandCursor);
        const QString code = cell.code;
        connect(button, &QPushButton::clicked, this, [this, code] { selectKana(code); });
        grid->addWidget(button, cell.row + 1, gridColumn(cell.column));
    }
    // The column of row heads is left out and gets no stretch, so the spare width goes to the
    // buttons.
    for (int c = 0; c < columns; ++c) {
        grid->setColumnStretch(c, 1);
    }
    return page;
}

// Searches all chart tabs, not just the visible one; gives nullptr when no button has the code.
QPushButton* KanaChartView::kanaButton(const QString& code) const {
    return m_chartTabs->findChild<QPushButton*>(QStringLiteral("Kana") + code);
}

Database* KanaChartView::voiceDatabase() const {
    return m_context.databases().connect(schema::ForeignVoice);
}

void KanaChartView::recolour() {
    const Skin& skin = Skin::instance();
    const QColor background = skin.windowColour();
    const QColor wave = skin.shadowColour();
    m_modelPanel->setColours(background, wave);
    m_learnerPanel->setColours(background, wave);
    // The skin sets the background here, while the two contour colours are fixed so the curves
    // stay distinct under any skin.
    m_contours->setColours(background, QColor(0x1F, 0x6F, 0xC5), QColor(0xE0, 0x5A, 0x1C));
    for (QLabel* panel : {m_hiragana, m_katakana}) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, background);
        panel->setPalette(palette);
    }
}

void KanaChartView::start() {
    m_recording->startWithoutSpectrum();
    // The constructor has coloured the view already; this picks up a skin that changed since then.
    recolour();
    emptyProgramTempFolder();
}

// Shows and plays the kana of a code. The old clip and displays are cleared first, then the texts
// are filled, and the sound comes last, so a kana whose sound cannot be opened still shows its
// text, rules and examples. An empty code changes nothing.
void KanaChartView::selectKana(const QString& code) {
    if (code.isEmpty()) {
        return;
    }
    // Each kana plays on the same channel from the same working file, so the former clip is
    // released before the next one is opened.
    modelclip::release(m_context.player(), channel::Game, WorkingFile);
    // Another kana clears both waveforms; the same one again only the model's, so the learner's last
    // recording stays for comparison.
    if (code != m_code) {
        clearLearner();
    }
    clearModel();
    // Set after the comparison above, which needs the former code, and before the database is
    // read, so the read button can try again after a failed read.
    m_code = code;

    // Stays empty when the database is unavailable or gives no row for the code. The labels and
    // rules are then emptied rather than left showing the previous kana.
    std::optional<kana::KanaRow> row;
    QList<kana::Example> examples;
    if (Database* db = voiceDatabase(); db != nullptr) {
        row = kana::readKana(*db, code);
        // Examples that cannot be read leave the list empty and do not keep the kana itself from
        // being shown and played.
        if (const auto found = kana::readExamples(*db, code); found.ok()) {
            examples = *found;
        }
    }
    m_hiragana->setText(row ? row->hiragana : QString());
    m_katakana->setText(row ? row->katakana : QString());
    documenttext::show(m_rules, row ? row->rules : QString());
    showExamples(examples);
    // The test of row must stand first, as the sound is taken from it.
    if (!row || !modelclip::open(m_context.player(), channel::Game, WorkingFile, row->sound)) {
        return;
    }
    m_context.player().start(channel::Game);
    // clearModel has emptied the model display; waveAnalysisStopped fills it again once the result
    // for this channel is reported.
    m_context.player().analyseWaveform(channel::Game);
}

// Plays the current kana again through selectKana and puts the known waveform back at once, so the
// model display need not stay empty until the new analysis is done. Does nothing before a kana has
// been chosen.
void KanaChartView::readAgain() {
    if (m_code.isEmpty()) {
        return;
    }
    // A copy is needed: selectKana calls clearModel, which resets m_lastModel.
    const WaveformData last = m_lastModel;
    selectKana(m_code);
    // The old waveform returns just when the clip is really playing; if the sound could not be
    // started, the display stays cleared.
    if (m_context.player().busy(channel::Game) && !last.isEmpty()) {
        m_modelPanel->setWaveform(last);
        m_contours->setContour(PitchContourView::Which::Model, last.pitch);
        // Stored again so that another press before the new analysis arrives still finds a
        // waveform.
        m_lastModel = last;
        rescale();
    }
}

void KanaChartView::showExamples(const QList<kana::Example>& examples) {
    // Stored before the table is filled, because setting the current cell below calls showExample,
    // which reads these rows.
    m_exampleRows = examples;
    // Going through zero rows drops the old items and the old current cell, so the selection does
    // not carry over from the previous kana.
    m_examples->setRowCount(0);
    m_examples->setRowCount(int(examples.size()));
    for (int r = 0; r < examples.size(); ++r) {
        m_examples->setItem(r, 0, new QTableWidgetItem(examples[r].hanZhi));
    }
    const bool any = !examples.isEmpty();
    m_exampleHanZhi->setVisible(any);
    m_exampleJiaMing->setVisible(any);
    m_exampleChinese->setVisible(any);
    if (any) {
        m_examples->setCurrentCell(0, 0);
        // Fills the labels directly, without relying on the table to report a changed cell.
        showExample(0);
    }
}

void KanaChartView::showExample(int row) {
    // Covers -1 from an emptied table as well as a row beyond the stored examples.
    if (row < 0 || row >= m_exampleRows.size()) {
        return;
    }
    m_exampleHanZhi->setText(m_exampleRows[row].hanZhi);
    m_exampleJiaMing->setText(m_exampleRows[row].jiaMing);
    m_exampleChinese->setText(m_exampleRows[row].chinese);
}

void KanaChartView::clearModel() {
    // Forgotten together with the display, so readAgain cannot bring back another kana's waveform.
    m_lastModel = {};
    m_modelPanel->clear();
    m_contours->clear(PitchContourView::Which::Model);
    rescale();
}

void KanaChartView::clearLearner() {
    m_learnerPanel->clear();
    m_contours->clear(PitchContourView::Which::Learner);
    rescale();
}

// The longer of the two durations: a model of 800 ms and a recording of 1200 ms give 1200 for
// both.
qint64 KanaChartView::timeScaleMs() const {
    return std::max(m_modelPanel->waveform().durationMs, m_learnerPanel->waveform().durationMs);
}

// Gives both waveforms and the contours the same scale, so model and recording can be compared
// along one time axis. Call it after the panels have their new data, since the scale is computed
// from them.
void KanaChartView::rescale() {
    const qint64 scale = timeScaleMs();
    m_modelPanel->setTimeScaleMs(scale);
    m_learnerPanel->setTimeScaleMs(scale);
    m_contours->setTimeScaleMs(scale);
}

void KanaChartView::recordingDuration(qint64 ms) {
    // Clamped while still 64 bits wide, so the cast cannot overflow; a report beyond the limit
    // leaves the gauge full. A report of exactly the limit fills the gauge but does not yet stop
    // the recording.
    m_gauge->setValue(static_cast<int>(std::clamp<qint64>(ms, 0, RecordLimitMs)));
    // Past the limit the recording stops as "停 止" stops it (once: the next report finds it stopped).
    if (ms > RecordLimitMs && m_recording->recording()) {
        m_recording->pressRecord();
    }
}

// Takes the result of an analysis for one player channel. A failed analysis becomes an empty
// waveform, which replaces the old one in the same way, so no outdated curve stays on show.
void KanaChartView::waveAnalysisStopped(int channel, bool success) {
    // Each waveform goes to its own panel: the model's analysis on channel 1, the recording's on channel 2.
    const WaveformData data = success ? m_context.player().waveform(channel) : WaveformData{};
    if (channel == channel::Game) {
        // Kept for readAgain, which shows it while the same kana plays again.
        m_lastModel = data;
        m_modelPanel->setWaveform(data);
        m_contours->setContour(PitchContourView::Which::Model, data.pitch);
    } else if (channel == channel::Effects) {
        m_learnerPanel->setWaveform(data);
        m_contours->setContour(PitchContourView::Which::Learner, data.pitch);
    } else {
        // Other channels have no display here, so nothing changed and the scale can stay as it is.
        return;
    }
    // The new duration may be longer or shorter than the other panel's, so the common scale is
    // worked out afresh.
    rescale();
}

} // namespace lb
