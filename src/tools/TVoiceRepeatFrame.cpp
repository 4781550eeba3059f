/*
 * Joins the shared lesson loading to a panel that plays and records the current item. The panel
 * works on the same cursor as the base class and calls speak when it wants the recording heard, so
 * row, display and sound all follow one position. Start prepares the recorder colours and controls
 * under the loading flag, then the timer loads the lesson. Changing the kind stops the recorder,
 * and closing stops recorder and clip before the cursor goes.
 */
#include "tools/TVoiceRepeatFrame.h"

#include "audio/widgets/RecordingPanel.h"
#include "audio/widgets/SpectrumView.h"
#include "shell/Skin.h"
#include "shell/framekit/FrameFonts.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/LoopSettingsPanel.h"
#include "shell/framekit/ModeButtonBar.h"
#include "shell/framekit/SpeedSlider.h"
#include "study/ItemClip.h"
#include "tools/VoiceRepeatPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lb {

// The panel can take m_cursor here because the base class, which owns it, is constructed first.
TVoiceRepeatFrame::TVoiceRepeatFrame(StudyContext& context, QWidget* parent)
    : ToolLessonFrame(QStringLiteral("VoiceRepeatFrame"), Section, context, parent),
      m_settings(new LoopSettingsPanel(Section, Library::Word, m_loading, this)),
      m_repeat(new VoiceRepeatPanel(m_cursor, [this] { speak(); }, this)) {
    // The settings panel makes the label; the base must have it before readLessonsAndKind, which
    // writes the lesson name into it.
    setLessonLabel(m_settings->lessonLabel());

    auto* top = new QHBoxLayout;
    top->addWidget(kindButtons());
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(m_settings);
    layout->addWidget(m_repeat, 1);

    connect(m_settings, &LoopSettingsPanel::randomOrderChanged, this, [this] { m_timer1.start(0); });
    giveChineseFaceToTheRest(this);
}

TVoiceRepeatFrame::~TVoiceRepeatFrame() = default;

void TVoiceRepeatFrame::Start() {
    {
        LoadingFlag::Scope loading(m_loading);
        m_settings->relabelForeignCount(LoopSettingsPanel::JapaneseCountCaption);
        const Skin& skin = Skin::instance();
        m_repeat->recordingPanel()->start(skin.windowColour(), skin.borderColour(), skin.shadowColour());
        readLessonsAndKind();
        m_settings->readSwitches(false);
        // speak uses none of these boxes: it passes a fixed muted value and takes only the tempo
        // from the panel.
        for (QWidget* unused : std::initializer_list<QWidget*>{m_settings->foreignCountBox(),
                                                                m_settings->chineseCountBox(),
                                                                m_settings->intervalBox(),
                                                                m_settings->speakChineseBox(), m_settings->muteBox()}) {
            unused->setEnabled(false);
        }
        m_settings->speedSlider()->startAtSharedTempo();
        m_repeat->clear();
    }
    m_timer1.start(0);
    label()->armStartHint();
}

bool TVoiceRepeatFrame::randomOrder() const {
    return m_settings->randomOrder();
}

void TVoiceRepeatFrame::clearItem() {
    m_repeat->clear();
}

// The panel is told the kind even for an empty lesson, and is then cleared so that no item stays
// on show.
void TVoiceRepeatFrame::showLoaded(int rows) {
    m_repeat->showLoaded(kind() == Sentences);
    if (rows == 0) {
        m_repeat->clear();
    }
}

void TVoiceRepeatFrame::rowChanged() {
    m_repeat->rowChanged();
}

// The base calls this before it switches the kind and reloads, so the recorder stops while the old
// item is still current.
void TVoiceRepeatFrame::kindChanging() {
    m_repeat->recordingPanel()->stopRecorder();
}

// The tempo is read at each call, so a moved slider takes effect from the next playing.
void TVoiceRepeatFrame::speak() {
    playItemClip(m_cursor.blob("Sound_Lb"), {.muted = false, .tempo = m_settings->speedSlider()->tempo()});
}

// Passes the same three colours, in the same order, as Start gives the recording panel; both
// places must agree.
void TVoiceRepeatFrame::recolour() {
    const Skin& skin = Skin::instance();
    SpectrumView::attachTo(m_repeat->recordingPanel()->spectrumPanel())
        ->setColours(skin.windowColour(), skin.borderColour(), skin.shadowColour());
}

// A repeated call does nothing. Recorder and clip are stopped first, so neither is still running
// when the cursor they belong to closes.
void TVoiceRepeatFrame::closeFrame() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_timer1.stop();
    label()->hintTimer().stop();
    m_repeat->recordingPanel()->stopRecorder();
    stopStudyClip();
    m_cursor.close();
}

} // namespace lb
