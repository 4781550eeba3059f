/*
 * Shows the current sentence of a lesson with its translation, its position and a grid of the
 * rows, and links them to the loop that plays the clips. The row comes from the study's
 * SessionCursor, which the grid and the BrowseLoop are given too. Ends of playback come in through
 * playbackFinished() and are passed to the loop, except the end of a clip that this page cut off
 * itself; m_skipNextFinish remembers that one.
 */
#include "sentences/SentenceBrowsePage.h"

#include "audio/Player.h"
#include "shell/StudyContext.h"
#include "shell/framekit/BrowseButtons.h"
#include "shell/framekit/BrowseLayout.h"
#include "shell/framekit/BrowseLoop.h"
#include "shell/framekit/LessonStudy.h"
#include "shell/framekit/SessionGrid.h"
#include "storage/SessionCursor.h"
#include "ui/Fonts.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

namespace {

constexpr int GridWidthAllowance = 57; // record numbers and the scroll bar

// The label gets the panel as its parent and fills it through a layout without margins. The layout
// is installed here, so the panel must not have one yet.
QLabel* displayLabel(const QString& name, const QFont& font, QWidget* panel) {
    auto* label = new QLabel(panel);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    return label;
}

} // namespace

// The initialisers build on one another: the labels need their panels, and the loop needs the
// buttons and the grid. C++ initialises members in the order the class declares them, so that
// order must keep these ahead of their users.
SentenceBrowsePage::SentenceBrowsePage(LessonStudy& study, LoopSettingsPanel& settings, QWidget* parent)
    : QWidget(parent), m_study(study), m_sentencePanel(new QWidget(this)),
      m_translationPanel(new QWidget(this)),
      m_sentence(displayLabel(QStringLiteral("SentenceLabel"), Fonts::japanese(20, true), m_sentencePanel)),
      m_translation(displayLabel(QStringLiteral("TranslationLabel"), Fonts::chinese(15), m_translationPanel)),
      m_position(new QLabel(this)), m_buttons(new BrowseButtons(this)),
      m_grid(new SessionGrid(study.cursor(), QStringLiteral("DBGridEh1"), this)),
      m_loop(new BrowseLoop(
          study.settingsSection(),
          {study.studyContext(), study.cursor(), *m_buttons, settings, study.speaker(), m_grid}, this)) {
    setObjectName(QStringLiteral("BrowsePage"));

    m_sentencePanel->setObjectName(QStringLiteral("SentencePanel"));
    m_translationPanel->setObjectName(QStringLiteral("TranslationPanel"));
    m_sentence->setMinimumHeight(64);
    m_translation->setMinimumHeight(44);
    // A filter sees only the events of the object it is installed on, so the labels need it as
    // well as the panels they cover.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_sentencePanel, m_sentence, m_translationPanel, m_translation}) {
        w->setToolTip(QStringLiteral("双击全屏模式"));
        w->installEventFilter(this);
    }
    QFrame* display = browselayout::displayPanel(m_sentencePanel, m_translationPanel, 6, this);
    browselayout::positionPanel(m_position);

    m_grid->setColumns({{QStringLiteral("JuZi"), QStringLiteral("句子"), 50, Fonts::japanese(11)},
                        {QStringLiteral("JuYi"), QStringLiteral("中文"), 50, Fonts::chinese(10)}},
                       GridWidthAllowance);

    browselayout::layOut(this, display, m_position, m_buttons, m_grid);

    connect(m_buttons->fullScreen(), &QPushButton::clicked, this, &browselayout::openFullScreenWindow);
    connect(m_grid, &SessionGrid::rowClicked, m_loop, &BrowseLoop::gridClicked);
    // Within one thread this connection is direct, so the old clip is stopped before the emit
    // returns to the loop.
    connect(m_loop, &BrowseLoop::aboutToPlay, this, &SentenceBrowsePage::stopClipStillPlaying);
    // The end of a clip the loop starts itself must count. A skip still pending here would swallow
    // that end, and the loop would never hear of it.
    connect(m_loop, &BrowseLoop::loopClipDue, this, [this] { m_skipNextFinish = false; });
}

// Only the two texts are emptied; the position and the grid stay as they are.
void SentenceBrowsePage::clearDisplay() {
    m_sentence->clear();
    m_translation->clear();
}

void SentenceBrowsePage::showPosition(int row, int count) {
    m_position->setText(QString::number(row) + u'/' + QString::number(count));
}

void SentenceBrowsePage::setGridShowsTable(bool shows) {
    m_grid->setShowsTable(shows);
}

QString SentenceBrowsePage::sentenceText() const {
    return m_sentence->text();
}

QString SentenceBrowsePage::translationText() const {
    return m_translation->text();
}

// Reads whatever row the cursor stands on and does not move it, so the cursor must be in place
// before the call.
void SentenceBrowsePage::showRow() {
    const SessionCursor& row = m_study.cursor();
    m_sentence->setText(row.text("JuZi"));
    m_translation->setText(row.text("JuYi"));
    showPosition(row.recordNumber(), row.recordCount());
}

void SentenceBrowsePage::showLoaded() {
    showRow();
    m_study.notifyDisplayChanged();
    m_loop->showLoaded();
    // Cleared last, so that neither a skip left from the previous lesson nor one set during the
    // calls above hides the first end of the new lesson.
    m_skipNextFinish = false;
}

void SentenceBrowsePage::rowChanged() {
    // The labels are filled before the notice goes out, so a listener that asks for sentenceText()
    // gets the new row; the loop follows last.
    showRow();
    m_study.notifyDisplayChanged();
    m_loop->rowChanged();
}

void SentenceBrowsePage::stopClipStillPlaying() {
    Player& player = m_study.studyContext().player();
    // With nothing playing no end is to be expected, and setting the flag would wrongly skip the
    // end of the next clip.
    if (!player.playing(channel::Study)) {
        return;
    }
    // Set before stop(), so that an end reported from within that call is already skipped.
    m_skipNextFinish = true;
    player.stop(channel::Study);
    player.release(channel::Study);
}

void SentenceBrowsePage::playbackFinished() {
    // One flag covers one end: the first call after an interruption clears it and stops here, and
    // the next reaches the loop.
    if (m_skipNextFinish) {
        // The end of the clip "播 放" interrupted, not of one the loop started.
        m_skipNextFinish = false;
        return;
    }
    m_loop->playbackFinished();
}

void SentenceBrowsePage::pressStopIfPlaying() {
    m_loop->pressStopIfPlaying();
}

void SentenceBrowsePage::halt() {
    m_loop->halt();
}

bool SentenceBrowsePage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        browselayout::openFullScreenWindow();
        // Returning true consumes the double click, so the watched widget does not handle it too;
        // other events take their usual way.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lb
