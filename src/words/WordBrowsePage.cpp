/*
 * Shows the session's current word in large labels above the lesson grid and leaves playing and
 * moving to a BrowseLoop. Text comes from the study's cursor, and this code writes nothing back to
 * it. After a load or a row change the labels are filled first, then the study is notified, then
 * the loop is told. Stop, halt and end-of-clip calls pass straight through to the loop.
 */
#include "words/WordBrowsePage.h"

#include "shell/Shell.h"
#include "shell/framekit/BrowseButtons.h"
#include "shell/framekit/BrowseLayout.h"
#include "shell/framekit/BrowseLoop.h"
#include "shell/framekit/SessionGrid.h"
#include "shell/framekit/WordTexts.h"
#include "storage/SessionCursor.h"
#include "ui/Fonts.h"
#include "words/WordProgress.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

namespace {
constexpr int GridWidthAllowance = 57;
} // namespace

// Members are initialised in their declaration order, so m_buttons and m_grid exist by the time
// m_loop is built from them. Keep m_loop declared after both. m_saveWord starts without a parent
// and is handed to the button bar further down.
WordBrowsePage::WordBrowsePage(LessonStudy& study, LoopSettingsPanel& settings, QWidget* parent)
    : WordPage(study, parent), m_wordPanel(new QWidget(this)), m_meaningPanel(new QWidget(this)),
      m_word(new QLabel(m_wordPanel)), m_meaning(new QLabel(m_meaningPanel)), m_position(new QLabel(this)),
      m_buttons(new BrowseButtons(this)), m_saveWord(new QPushButton(QStringLiteral("存到用户词库"))),
      m_grid(new SessionGrid(study.cursor(), QStringLiteral("DBGridEh1"), this)),
      m_loop(new BrowseLoop(
          wordprogress::Section,
          {study.studyContext(), study.cursor(), *m_buttons, settings, study.speaker(), m_grid}, this)) {
    setObjectName(QStringLiteral("BrowsePage"));

    m_wordPanel->setObjectName(QStringLiteral("WordPanel"));
    m_word->setObjectName(QStringLiteral("WordLabel"));
    m_word->setFont(Fonts::japanese(24, true));
    m_word->setAlignment(Qt::AlignCenter);
    m_word->setWordWrap(true);
    m_word->setMinimumHeight(56);
    m_word->setTextInteractionFlags(Qt::NoTextInteraction);
    (new QVBoxLayout(m_wordPanel))->addWidget(m_word);
    m_wordPanel->layout()->setContentsMargins(0, 0, 0, 0);

    m_meaningPanel->setObjectName(QStringLiteral("MeaningPanel"));
    m_meaning->setObjectName(QStringLiteral("MeaningLabel"));
    m_meaning->setFont(Fonts::chinese(16));
    m_meaning->setAlignment(Qt::AlignCenter);
    m_meaning->setWordWrap(true);
    m_meaning->setMinimumHeight(40);
    (new QVBoxLayout(m_meaningPanel))->addWidget(m_meaning);
    m_meaningPanel->layout()->setContentsMargins(0, 0, 0, 0);

    // The filter goes on the labels as well as their panels, because a double click is delivered
    // to the innermost widget under the mouse.
    for (QWidget* w : std::initializer_list<QWidget*>{m_wordPanel, m_word, m_meaningPanel, m_meaning}) {
        w->setToolTip(QStringLiteral("双击全屏模式"));
        w->installEventFilter(this);
    }
    QFrame* display = browselayout::displayPanel(m_wordPanel, m_meaningPanel, 4, this);

    browselayout::positionPanel(m_position);
    m_saveWord->setObjectName(QStringLiteral("SaveWordButton"));
    m_saveWord->setFont(Fonts::chinese(10));
    m_buttons->addButton(m_saveWord);

    m_grid->setColumns({{QStringLiteral("FlStrDisp"), QStringLiteral("单词"), 35, Fonts::japanese(11)},
                        {QStringLiteral("CiXing"), QStringLiteral("词性"), 15, Fonts::chinese(10)},
                        {QStringLiteral("CiYi"), QStringLiteral("词意"), 50, Fonts::chinese(10)}},
                       GridWidthAllowance);

    browselayout::layOut(this, display, m_position, m_buttons, m_grid);

    connect(m_buttons->fullScreen(), &QPushButton::clicked, this, &browselayout::openFullScreenWindow);
    // The menu opens at the button's lower left corner: the local point (0, height) turned into
    // screen coordinates. Without a Shell the click does nothing.
    connect(m_saveWord, &QPushButton::clicked, this, [this] {
        if (Shell::exists()) {
            Shell::instance().openUserWordMenu(m_saveWord->mapToGlobal(QPoint(0, m_saveWord->height())));
        }
    });
    // A grid click goes directly to the loop; this page redraws when rowChanged() is called.
    connect(m_grid, &SessionGrid::rowClicked, m_loop, &BrowseLoop::gridClicked);
}

// The position label keeps its text here; showPosition() is what replaces it.
void WordBrowsePage::clearDisplay() {
    m_word->clear();
    m_meaning->clear();
}

void WordBrowsePage::enter() {}

void WordBrowsePage::showPosition(int row, int total) {
    m_position->setText(QString::number(row) + u'/' + QString::number(total));
}

void WordBrowsePage::setGridShowsTable(bool shows) {
    m_grid->setShowsTable(shows);
}

PlayLoop& WordBrowsePage::loop() {
    return m_loop->loop();
}

QString WordBrowsePage::wordText() const {
    return m_word->text();
}
QString WordBrowsePage::meaningText() const {
    return m_meaning->text();
}

// The position pairs the cursor's 1-based record number with the study's total, so the third of 20
// words reads "3/20".
void WordBrowsePage::showRow() {
    const SessionCursor& row = m_study.cursor();
    m_word->setText(wordtexts::wordWithReading(row));
    m_meaning->setText(wordtexts::meaning(row));
    showPosition(row.recordNumber(), m_study.total());
}

// The resumed flag is ignored, so no saved row is restored here. Notification follows showRow() so
// that anything reading wordText() or meaningText() in response gets the new row's text.
void WordBrowsePage::showLoaded(bool) {
    m_study.setModeLabel(QStringLiteral("浏览记忆"));
    showRow();
    m_study.notifyDisplayChanged();
    m_loop->showLoaded();
}

// Same order as showLoaded(), but the mode label stays as it is and the loop is told of a move
// instead of a load.
void WordBrowsePage::rowChanged() {
    showRow();
    m_study.notifyDisplayChanged();
    m_loop->rowChanged();
}

void WordBrowsePage::pressStopIfPlaying() {
    m_loop->pressStopIfPlaying();
}

void WordBrowsePage::halt() {
    m_loop->halt();
}

void WordBrowsePage::playbackFinished() {
    m_loop->playbackFinished();
}

// Returning true consumes the double click, so the label or panel does not handle it as well.
// Other events go on to the base class.
bool WordBrowsePage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        browselayout::openFullScreenWindow();
        return true;
    }
    return WordPage::eventFilter(watched, event);
}

} // namespace lb
