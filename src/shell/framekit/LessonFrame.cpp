#include "shell/framekit/LessonFrame.h"

#include "study/ItemClip.h"
#include "shell/StudyContext.h"
#include "shell/framekit/BrowseLoop.h"
#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/LoopSettingsPanel.h"
#include "shell/framekit/SpeedSlider.h"
#include "storage/DatabaseSet.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lb {

LessonFrame::LessonFrame(const QString& componentName, StudyContext& context, Library library, int loadDelayMs,
                         QWidget* parent)
    : StudyFrame(componentName, context, parent), m_cursor(context.databases().memory()), m_timer1(loadDelayMs, this),
      m_library(library), m_loader(std::make_unique<lessonload::Loader>(m_cursor)) {
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    connect(&m_timer1, &Timer::timeout, this, &LessonFrame::loadLesson);
}

LessonFrame::~LessonFrame() = default;

void LessonFrame::makeSettingsAndPages(const QString& section) {
    m_settings = new LoopSettingsPanel(section, m_library, m_loading, this);
    connect(m_settings, &LoopSettingsPanel::randomOrderChanged, this, [this] { m_timer1.start(0); });
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("sPageControl1"));
}

void LessonFrame::layOut(QHBoxLayout* top) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(m_settings);
    layout->addWidget(m_pages, 1);
}

int LessonFrame::currentPage() const {
    return m_pages->currentIndex();
}

void LessonFrame::makeSpeaker() {
    m_speaker = new ClipSpeaker(
        {[this](int kind) { return m_cursor.blob(kind == clipkind::Chinese ? "Sound_Chi" : "Sound_Lb"); },
         [this] { return m_settings->muted(); }, [this] { return m_settings->speedSlider()->tempo(); }},
        this);
}

StudyFrame::Lesson* LessonFrame::currentLesson(Library library) {
    return library == m_library ? &m_lesson : nullptr;
}

QLabel* LessonFrame::lessonLabel() {
    return m_settings->lessonLabel();
}

const QString& LessonFrame::settingsSection() const {
    return m_settings->section();
}

bool LessonFrame::playLoopRunning() const {
    return browseLoop() != nullptr && browseLoop()->running();
}

void LessonFrame::startPlayLoop() {
    if (BrowseLoop* loop = browseLoop()) {
        loop->pressPlay();
    }
}

void LessonFrame::stopPlayLoop() {
    if (BrowseLoop* loop = browseLoop()) {
        loop->pressStopIfPlaying();
    }
}

void LessonFrame::previousItem() {
    if (BrowseLoop* loop = browseLoop()) {
        loop->pressPrevious();
    }
}

void LessonFrame::nextItem() {
    if (BrowseLoop* loop = browseLoop()) {
        loop->pressNext();
    }
}

void LessonFrame::goToFirstRecord() {
    m_cursor.first();
}

void LessonFrame::playCurrentClipOnce() {
    if (m_speaker != nullptr) {
        m_speaker->speakNow();
    }
}

void LessonFrame::readStoredLesson(const StoredLesson& defaults) {
    const StoredLesson stored = LessonKeys(context().settings(), settingsSection()).read(defaults);
    m_lesson = {stored.book, stored.unit, stored.lesson};
}

void LessonFrame::showLessonHintAfter(int afterMs) {
    m_settings->lessonLabel()->showHintAfter(afterMs);
}

void LessonFrame::loadIntoSession(SessionTable table, bool randomOrder,
                                  std::function<void(const lessonload::Loaded&)> then) {
    auto loading = std::make_shared<LoadingFlag::Scope>(m_loading); // until handed over or dropped
    setCursor(Qt::BusyCursor);
    m_loader->load(m_library, m_lesson.lesson, table, randomOrder, !m_loadedLesson.lesson.isEmpty(),
                   [this, loading, then = std::move(then)](const lessonload::Loaded& loaded) {
                       unsetCursor();
                       if (loaded.kept) {
                           m_lesson = m_loadedLesson;
                           m_settings->lessonLabel()->setText(m_lesson.lesson);
                       } else if (loaded.read) {
                           m_loadedLesson = m_lesson;
                       }
                       then(loaded);
                   });
}

void LessonFrame::cancelLoad() {
    m_loader->cancel();
    unsetCursor();
}

void LessonFrame::moveCurrentRowToEnd() {
    m_reordering = true;
    m_cursor.moveToEnd();
    m_cursor.first();
    m_reordering = false;
}

} // namespace lb
