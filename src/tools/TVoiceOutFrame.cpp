/*
 * Turns the loaded lesson into a render request and keeps the page in step with the run that
 * carries it out. Start fills the controls and starts m_timer1; the base class then loads the
 * lesson and calls clearItem and showLoaded, and later cursor moves arrive in rowChanged. The run
 * controls call prepareRendering through their hook, and their signals lock the settings, move the
 * shared cursor and unlock again. closeFrame stops the timers and a running render before it
 * closes the cursor.
 */
#include "tools/TVoiceOutFrame.h"

#include "render/LessonRenderer.h"
#include "render/OutputFolder.h"
#include "render/RenderItems.h"
#include "render/VoiceOutOptions.h"
#include "shell/ShellServices.h"
#include "shell/StudyContext.h"
#include "shell/framekit/FrameFonts.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/LoopSettingsPanel.h"
#include "shell/framekit/ModeButtonBar.h"
#include "shell/framekit/SpeedSlider.h"
#include "storage/DatabaseSet.h"
#include "tools/ItemDisplay.h"
#include "tools/OutputFolderRow.h"
#include "tools/RenderControls.h"
#include "tools/VoiceOutSettingsPanel.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

namespace {

// The item row and the meaning row each take this share of the display's height.
constexpr int RowPercent = 35;

} // namespace

TVoiceOutFrame::TVoiceOutFrame(StudyContext& context, QWidget* parent)
    : ToolLessonFrame(QStringLiteral("VoiceOutFrame"), voiceout::Section, context, parent),
      m_settings(new VoiceOutSettingsPanel(m_loading, this)), m_speed(new SpeedSlider(m_loading, this)),
      m_folder(new OutputFolderRow(this)), m_display(new ItemDisplay(RowPercent, this)),
      m_controls(new RenderControls(this)) {
    auto* lessonLabel = new LessonLabel(Library::Word, this);
    setLessonLabel(lessonLabel);
    m_folder->setCentreOver(this);

    auto* top = new QHBoxLayout;
    top->addWidget(kindButtons());
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("课程:"), this));
    top->addWidget(lessonLabel, 2);
    top->addWidget(new QLabel(QStringLiteral("语速:  慢"), this));
    top->addWidget(m_speed, 1);
    top->addWidget(new QLabel(QStringLiteral("快"), this));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(m_settings);
    layout->addWidget(m_folder);
    layout->addWidget(m_display, 1);
    layout->addWidget(m_controls);

    // An empty optional from this hook means there is nothing to render.
    m_controls->prepare = [this] { return prepareRendering(); };
    // The order is fixed while the lesson loads, through randomOrder(), so a change of the switch
    // needs a whole reload rather than a redraw.
    connect(m_settings, &VoiceOutSettingsPanel::randomOrderChanged, this, [this] { m_timer1.start(0); });
    // The lock and the auto-playing flag are set as a pair here and undone as a pair in
    // renderingEnded.
    connect(m_controls, &RenderControls::renderingStarted, this, [this] {
        lockSettings(true);
        this->context().setAutoPlaying(true);
    });
    connect(m_controls, &RenderControls::itemStarted, this, [this](int row) {
        // The move makes the cursor emit rowChanged, which redraws the display and reports the
        // position. If row 4 starts while the cursor is on 4, nothing moves; if 5 starts, the
        // cursor follows. A closed cursor is left alone.
        if (m_cursor.isOpen() && row != m_cursor.recordNumber()) {
            m_cursor.moveTo(row); // the item being written shows
        }
    });
    connect(m_controls, &RenderControls::renderingEnded, this, [this] {
        this->context().setAutoPlaying(false);
        lockSettings(false);
    });
    // Comes last, when the child widgets built above exist.
    giveChineseFaceToTheRest(this);
}

TVoiceOutFrame::~TVoiceOutFrame() = default;

void TVoiceOutFrame::Start() {
    {
        // The scope ends before the timer starts, so the controls are filled with m_loading set
        // while the load itself begins with it cleared.
        LoadingFlag::Scope loading(m_loading);
        m_settings->japaneseCountLabel()->setText(LoopSettingsPanel::JapaneseCountCaption);
        m_settings->showSettings(voiceout::read(context().settings()));
        readLessonsAndKind();
        m_speed->startAtSharedTempo();
        m_folder->showStoredFolder();
        m_display->clear();
    }
    m_timer1.start(0);
    label()->armStartHint();
}

bool TVoiceOutFrame::randomOrder() const {
    return m_settings->randomOrder();
}

void TVoiceOutFrame::clearItem() {
    m_display->clear();
}

// The base ignores cursor moves during a load, so the first row has to be drawn here. The row
// count, 0 included, resets the run controls.
void TVoiceOutFrame::showLoaded(int rows) {
    m_controls->reset(rows);
    m_display->showRow(m_cursor, kind() == Sentences);
}

void TVoiceOutFrame::rowChanged() {
    m_display->showRow(m_cursor, kind() == Sentences);
    m_controls->showPosition(m_cursor.recordNumber());
}

// Reads the items from the in-memory session database, not from the display, so the request
// follows what the last load put there. A read error is shown to the learner; both it and an empty
// lesson return nullopt before any request is built.
std::optional<RenderRequest> TVoiceOutFrame::prepareRendering() {
    Result<std::vector<RenderItem>> items = readRenderItems(context().databases().memory(), courseLibrary());
    if (!items.ok()) {
        context().dialogs().warn(items.error());
        return std::nullopt;
    }
    if (items->empty()) {
        return std::nullopt; // an empty lesson makes nothing
    }
    const Lesson& lesson = lessonOnShow();
    RenderRequest request;
    request.items = std::move(*items);
    request.options = m_settings->options();
    request.paths = outputPaths(outputRootFromSetting(m_folder->folder()), courseLibrary(), lesson.book, lesson.lesson);
    request.lesson = lesson.lesson;
    request.book = lesson.book;
    request.homePage = ShellServices::instance().homePage();
    // Runs once the items, options and paths are in the request, since it works on the request as
    // a whole.
    resolveSilenceFiles(request);
    return request;
}

// The run controls are not in the list, so a run can still be stopped while the rest is locked.
// The list type is spelled out because the pointers have different classes and no common type
// would be deduced.
void TVoiceOutFrame::lockSettings(bool locked) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_settings, kindButtons(), label(), m_folder->chooseButton()}) {
        w->setEnabled(!locked);
    }
}

void TVoiceOutFrame::prepareForLessonChange() {
    m_controls->stop(); // the files made so far stay complete; the new lesson is not mixed into them
}

// m_closed makes a second call return at once.
void TVoiceOutFrame::closeFrame() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_timer1.stop();
    label()->hintTimer().stop();
    // The auto-playing flag is cleared here directly, so closing does not depend on renderingEnded
    // being delivered.
    if (m_controls->rendering()) {
        m_controls->stop();
        context().setAutoPlaying(false);
    }
    // Closed after the stop; an itemStarted that still arrives then fails the isOpen test and
    // moves nothing.
    m_cursor.close();
}

} // namespace lb
