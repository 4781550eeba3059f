/*
 * Runs the review of one lesson's words in three modes that share one cursor, one page stack and
 * one timer. Start settles the lesson and clicks a mode button; the click lands in
 * modeButtonPressed, which clears the pages, sets up the panel and starts m_timer1, the delay
 * before loadLesson. That method restores the saved pass or loads the lesson anew, and both ways
 * end in showLoaded, which hands the rows to the page. closeFrame saves what is left before it
 * closes the cursor.
 */
#include "words/review/TWordFrame02.h"

#include "shell/StudyContext.h"

#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "shell/BookDatabase.h"
#include "shell/Shell.h"
#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/FrameFonts.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/LessonLoad.h"
#include "shell/framekit/LoopSettingsPanel.h"
#include "shell/framekit/ModeButtonBar.h"
#include "shell/framekit/SpeedSlider.h"
#include "storage/SessionStore.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "words/review/ReviewChoicePage.h"
#include "words/review/ReviewDictationPage.h"
#include "words/review/ReviewProgress.h"
#include "words/review/ReviewRecallPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <numeric>

namespace lb {

namespace {

const QString& section() {
    return reviewprogress::Section;
}

int readKey(const IniFile& ini, const char* key, int fallback) {
    return ini.readInteger(section(), QString::fromLatin1(key), fallback);
}

} // namespace

// The captions stand in the order of the Page enum, because a button's index is used as a page
// index throughout.
TWordFrame02::TWordFrame02(StudyContext& context, QWidget* parent)
    : WordLessonFrame(QStringLiteral("WordFrame02"), context, ModeButtonDelayMs, parent),
      m_modes(new ModeButtonBar({{QStringLiteral("sSpeedButton1"), QStringLiteral("回想记忆")},
                                 {QStringLiteral("sSpeedButton2"), QStringLiteral("听选记忆")},
                                 {QStringLiteral("sSpeedButton3"), QStringLiteral("听写记忆")}},
                                this)),
      m_saveWord(new QPushButton(QStringLiteral("存到用户词库"), this)) {
    makeSettingsAndPages(section());
    // This frame's clips are never muted ("关闭声音" only shows its key).
    m_speaker = new ClipSpeaker({[this](int) { return m_cursor.blob("Sound_Lb"); }, [] { return false; },
                                 [this] { return m_settings->speedSlider()->tempo(); }},
                                this);

    m_recall = new ReviewRecallPage(*this, m_pages);
    m_choice = new ReviewChoicePage(*this, m_pages);
    m_dictation = new ReviewDictationPage(*this, m_pages);
    // Added in the order of the Page enum: setCurrentIndex gets a Page value, so another order
    // would show one page while page() hands out a different one.
    for (QWidget* p : std::initializer_list<QWidget*>{m_recall, m_choice, m_dictation}) {
        m_pages->addWidget(p);
    }

    m_saveWord->setObjectName(QStringLiteral("SaveWordButton"));
    m_saveWord->setFont(Fonts::chinese(10));

    auto* top = new QHBoxLayout;
    top->addWidget(m_modes);
    top->addStretch(1);
    top->addWidget(m_modeLabel);
    top->addSpacing(12);
    top->addWidget(m_saveWord);

    layOut(top);

    connect(m_modes, &ModeButtonBar::modeClicked, this, &TWordFrame02::modeButtonPressed);
    showRowsAsTheCursorMoves();
    connect(m_saveWord, &QPushButton::clicked, this, [this] {
        // The menu opens at the button's lower left corner, in global coordinates. Without a Shell
        // the click does nothing.
        if (Shell::exists()) {
            Shell::instance().openUserWordMenu(m_saveWord->mapToGlobal(QPoint(0, m_saveWord->height())));
        }
    });
    giveChineseFaceToTheRest(this);
}

TWordFrame02::~TWordFrame02() = default;

// The methods here use the result unchecked, so they must pass one of the three Page values.
WordPage* TWordFrame02::page(int index) const {
    switch (index) {
    case Recall:
        return m_recall;
    case Choice:
        return m_choice;
    case Dictation:
        return m_dictation;
    default:
        return nullptr;
    }
}

void TWordFrame02::Start() {
    {
        LoadingFlag::Scope loading(m_loading);
        m_settings->relabelForeignCount(LoopSettingsPanel::JapaneseCountCaption);

        readStoredLesson({QStringLiteral("大学日语"), QStringLiteral("大学日语第1册"),
                          QStringLiteral("大学日语第1册第1课")});
        // Needs m_lesson, so it has to follow readStoredLesson.
        OpenBookDatabase(context().databases(), Library::Word, m_lesson.book);

        // The loop's keys only show here: this frame has no play loop.
        m_settings->readCounts(3, 0, 1);
        m_settings->readSwitches(true);
        // After readSwitches, so that the box ends unchecked and disabled whatever was read.
        m_settings->speakChineseBox()->setChecked(false);
        m_settings->speakChineseBox()->setEnabled(false);
        m_settings->speedSlider()->startAtSharedTempo();
        m_settings->lessonLabel()->setText(m_lesson.lesson);

        // UnfinishedWZ counts modes from 1, pages count from 0: a stored 3 presses button 2, the
        // dictation page, and a stored 7 is clamped to 3 first. Unless FinishProgress is 1 the key
        // is ignored and recall opens.
        const bool unfinished = readKey(context().settings(), "FinishProgress", 0) == 1;
        const int mode = unfinished ? std::clamp(readKey(context().settings(), "UnfinishedWZ", 1), 1, 3) : 1;
        pressModeButton(mode - 1);
    }
    m_settings->lessonLabel()->armStartHint();
}

// Clicks the button instead of calling modeButtonPressed, so that Start takes the same path as the
// user.
void TWordFrame02::pressModeButton(int pageIndex) {
    if (QToolButton* b = m_modes->button(pageIndex)) {
        b->click();
    }
}

void TWordFrame02::clearPages() {
    for (int i = Recall; i <= Dictation; ++i) {
        page(i)->clearDisplay();
    }
}

void TWordFrame02::modeButtonPressed(int pageIndex) {
    m_speaker->cancel(); // the word of the page before is not spoken any more
    clearPages();
    m_pages->setCurrentIndex(pageIndex);

    LoopSettingsPanel& panel = *m_settings;
    if (pageIndex != Recall) {
        // Shown only: the keys of the boxes are never written by this frame.
        LoadingFlag::Scope quiet(m_loading);
        // Both repeat counts show 1 outside recall; the interval is handed back as it stands.
        panel.setCounts(1, 1, panel.intervalBox()->value());
    }
    for (QWidget* box :
         std::initializer_list<QWidget*>{panel.foreignCountBox(), panel.chineseCountBox(),
                                         panel.intervalBox(), panel.speakChineseBox(), panel.muteBox()}) {
        box->setEnabled(false);
    }
    // Stays usable because loadLesson reads the random order for a fresh pass.
    panel.randomOrderBox()->setEnabled(true);
    if (pageIndex == Recall) {
        context().settings().writeInteger(section(), QStringLiteral("UnfinishedWZ"), 1);
    }
    page(pageIndex)->enter();

    // Learn_1 to Learn_3 count from 1, so key i belongs to button i - 1. Any value but 0 marks the
    // mode as done.
    QList<bool> done;
    for (int i = 1; i <= m_modes->count(); ++i) {
        done << (context().settings().readInteger(section(), QStringLiteral("Learn_%1").arg(i), 0) != 0);
    }
    m_modes->showChosen(pageIndex, done);
    setModeLabel(m_modes->button(pageIndex)->text());
    // A further click within the delay starts it again, so quick switching loads only for the last
    // mode chosen.
    m_timer1.start(ModeButtonDelayMs);
}

// Call it only after the saved table is restored, because the rows are checked against the
// cursor's count. Rows count from 1: with 10 records, a queue of 3 and 11 is refused as a whole.
// An unreadable or empty list also gives nullopt.
std::optional<std::vector<int>> TWordFrame02::savedQueue() const {
    const Result<std::vector<int>> saved = readRowList(ProgramFolder::resolve(reviewprogress::QueueFile));
    if (!saved || saved->empty()) {
        return std::nullopt;
    }
    for (const int row : *saved) {
        if (row < 1 || row > m_cursor.recordCount()) {
            return std::nullopt; // written for another table
        }
    }
    return *saved;
}

void TWordFrame02::loadLesson() {
    // Stopped before the question can open, so that the timer cannot start a second load while the
    // user decides.
    m_timer1.stop();
    LoadingFlag::Scope loading(m_loading);
    const int shown = currentPage();

    bool resume = false;
    if (readKey(context().settings(), "FinishProgress", 0) == 1) {
        const std::optional<QString> question =
            reviewprogress::resumeQuestion(shown, readKey(context().settings(), "ResidualRecordCount", 0));
        // No question for this page means no resuming, and the user is not asked.
        resume = question && context().dialogs().ask(*question);
        reviewprogress::write(context().settings(), reviewprogress::afterResumeQuestion());
    }
    std::vector<int> questions;
    if (resume) {
        // Without the saved table, or on the listen-and-choose page without a queue that fits it, the
        // lesson starts a fresh pass rather than an empty or a wrong one.
        resume = lessonload::restoreWordSession(m_cursor, reviewprogress::SavedTable);
        // Only the choice page keeps a queue of its own; the other two resume from the table
        // alone.
        if (resume && shown == Choice) {
            const std::optional<std::vector<int>> saved = savedQueue();
            resume = saved.has_value();
            questions = saved.value_or(std::vector<int>{});
        }
    }
    if (resume) {
        showLoaded(shown, std::move(questions), true);
        return;
    }
    loadIntoSession(SessionTable::WordTempReview, m_settings->randomOrder(),
                    [this, shown](const lessonload::Loaded& loaded) {
                        // A problem is reported and the page is still shown, with whatever rows
                        // the cursor has. No rows give an empty list.
                        if (!loaded.problem.isEmpty()) {
                            context().dialogs().warn(loaded.problem);
                        }
                        // Every row once, in the table's order (which is the study order already).
                        std::vector<int> questions(size_t(m_cursor.recordCount()));
                        std::iota(questions.begin(), questions.end(), 1);
                        showLoaded(shown, std::move(questions), false);
                    });
}

void TWordFrame02::showLoaded(int shown, std::vector<int> questions, bool resumed) {
    // The choice page counts questions, not rows: a table of 20 rows resumed with 7 questions
    // gives a total of 7.
    m_total = shown == Choice ? int(questions.size()) : m_cursor.recordCount();
    m_shownRowId = m_cursor.rowId();
    if (shown == Choice) {
        // The page must have its questions before showLoaded asks it to display them.
        m_choice->setPass(questions);
    }
    page(shown)->showLoaded(resumed);
}

void TWordFrame02::reloadLesson() {
    // A zero delay lets the caller return to the event loop before the load begins, and replaces a
    // delay still running.
    m_timer1.start(0);
}

void TWordFrame02::closeFrame() {
    // A second call would see the closed cursor as 0 rows and write that over the progress just
    // saved.
    if (m_closed) {
        return;
    }
    m_closed = true;
    cancelLoad(); // a lesson still being read is not wanted any more
    // Page, row count and queue are read before anything below halts the pages or closes the
    // cursor.
    const int shown = currentPage();
    const int rows = m_cursor.isOpen() ? m_cursor.recordCount() : 0;
    const std::vector<int> queue = m_choice->queue();
    wordprogress::Keys keys = reviewprogress::onLeaving(shown, rows, int(queue.size()));
    if (keys.saveTable) {
        // Rows are left, so `WordTemp` exists: the table is saved, and with it the queue of questions.
        QString unwritten;
        // The queue is written only once the table is saved, since its row numbers mean nothing
        // without that table.
        if (!lessonload::saveWordSession(reviewprogress::SavedTable)) {
            unwritten = QStringLiteral("data\\TempDB.dat");
        } else if (shown == Choice &&
                   !writeRowList(ProgramFolder::resolveForWriting(reviewprogress::QueueFile), queue).ok()) {
            unwritten = reviewprogress::QueueFile;
        }
        if (!unwritten.isEmpty()) {
            // Offering next time to continue with words that were not saved would show other words.
            context().dialogs().warn(
                QStringLiteral("未学完的单词没有保存（无法写入 %1），下次将重新开始。").arg(unwritten));
            // Start and loadLesson both test for 1, so 0 makes the next start open recall and ask
            // nothing.
            keys.finishProgress = 0;
            keys.saveTable = false;
        }
    }
    reviewprogress::write(context().settings(), keys);
    m_timer1.stop();
    m_speaker->cancel();
    m_choice->halt();
    m_dictation->halt();
    clearPages();
    m_settings->lessonLabel()->hintTimer().stop();
    // Closed after the speaker and pages have stopped, because the speaker fetches its sound from
    // this cursor.
    m_cursor.close();
}

// Silences the frame without saving progress or closing the cursor, unlike closeFrame.
void TWordFrame02::prepareForLessonChange() {
    m_speaker->cancel();
    m_choice->halt();
    m_dictation->halt();
}

} // namespace lb
