/*
 * Runs a word lesson in four modes, each a page in one stack, with one cursor and one settings
 * panel for them all. A mode button ends the old page's work, sets the panel, enters the new page
 * and starts m_timer1; loadLesson() then restores a saved session or loads the lesson afresh, and
 * both ways end in showLoaded(). Pages count from 0, while the stored mode numbers count from 1.
 * closeFrame() stores how far the learner came before it lets go of the cursor.
 */
#include "words/TWordFrame01.h"

#include "audio/Recorder.h"
#include "base/IniFile.h"
#include "shell/BookDatabase.h"
#include "shell/StudyContext.h"
#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/FrameFonts.h"
#include "shell/framekit/FrameShell.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/LessonLoad.h"
#include "shell/framekit/LoopSettingsPanel.h"
#include "shell/framekit/ModeButtonBar.h"
#include "shell/framekit/SpeedSlider.h"
#include "study/StudySettings.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "words/WordBrowsePage.h"
#include "words/WordFollowPage.h"
#include "words/WordProgress.h"
#include "words/WordRecallPage.h"
#include "words/WordSpellPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

namespace lb {

namespace {

const QString& section() {
    return wordprogress::Section;
}

int readKey(const IniFile& ini, const char* key, int fallback) {
    return ini.readInteger(section(), QString::fromLatin1(key), fallback);
}

} // namespace

TWordFrame01::TWordFrame01(StudyContext& context, QWidget* parent)
    : WordLessonFrame(QStringLiteral("WordFrame01"), context, ModeButtonDelayMs, parent),
      m_modes(new ModeButtonBar({{QStringLiteral("sSpeedButton1"), QStringLiteral("浏览记忆")},
                                 {QStringLiteral("sSpeedButton2"), QStringLiteral("跟读记忆")},
                                 {QStringLiteral("sSpeedButton3"), QStringLiteral("逐词记忆")},
                                 {QStringLiteral("sSpeedButton4"), QStringLiteral("拼写记忆")}},
                                this)) {
    // Has to come before the pages are made, because they are built on m_settings and m_pages.
    makeSettingsAndPages(section());
    makeSpeaker();

    m_browse = new WordBrowsePage(*this, *m_settings, m_pages);
    m_follow = new WordFollowPage(*this, m_pages);
    m_recall = new WordRecallPage(*this, m_pages);
    m_spell = new WordSpellPage(*this, m_pages);
    // The order of adding matters: a page's place in the stack is the index that its mode button
    // sends and that setCurrentIndex() receives.
    for (QWidget* p : std::initializer_list<QWidget*>{m_browse, m_follow, m_recall, m_spell}) {
        m_pages->addWidget(p);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(m_modes);
    top->addStretch(1);
    top->addWidget(m_modeLabel);

    layOut(top);

    // Connected before Start() runs, because Start() chooses the first mode by clicking its
    // button.
    connect(m_modes, &ModeButtonBar::modeClicked, this, &TWordFrame01::modeButtonPressed);
    showRowsAsTheCursorMoves();
    giveChineseFaceToTheRest(this);
}

TWordFrame01::~TWordFrame01() = default;

WordPage* TWordFrame01::page(int index) const {
    switch (index) {
    case Browse:
        return m_browse;
    case Follow:
        return m_follow;
    case Recall:
        return m_recall;
    case Spell:
        return m_spell;
    default:
        // An index outside the four modes has no page. The callers here use the result unchecked,
        // so they must pass an index from Browse to Spell.
        return nullptr;
    }
}

void TWordFrame01::Start() {
    {
        // The flag covers the button click at the end of the block, so modeButtonPressed() can
        // tell the opening of the frame from a press by the learner and leaves the stored settings
        // alone.
        LoadingFlag::Scope loading(m_loading);
        m_settings->relabelForeignCount(LoopSettingsPanel::JapaneseCountCaption);
        m_follow->startRecordingPanel();

        readStoredLesson({QStringLiteral("大学日语"), QStringLiteral("大学日语第1册"),
                          QStringLiteral("大学日语第1册第1课")});
        // Follows readStoredLesson(), which settles the book that is opened here.
        OpenBookDatabase(context().databases(), Library::Word, m_lesson.book);

        m_settings->readCounts(1, 1, 2);
        m_settings->readSwitches(true);
        m_settings->speedSlider()->startAtSharedTempo();
        m_settings->speakChineseBox()->setEnabled(true);
        m_settings->lessonLabel()->setText(m_lesson.lesson);

        const bool unfinished = readKey(context().settings(), "FinishProgress", 0) == 1;
        // A stored mode of 3 opens page 2; a stored 9 is limited to 4 and opens page 3. When
        // nothing is unfinished, the mode is 1 and the browse page opens.
        const int mode = unfinished ? std::clamp(readKey(context().settings(), "UnfinishedWZ", 1), 1, 4) : 1;
        pressModeButton(mode - 1);
    }
    m_settings->lessonLabel()->armStartHint();
}

void TWordFrame01::pressModeButton(int pageIndex) {
    if (QToolButton* b = m_modes->button(pageIndex)) {
        // The real button is clicked, so opening the frame and a press by the learner take the
        // same path through modeButtonPressed().
        b->click();
    }
}

void TWordFrame01::modeButtonPressed(int pageIndex) {
    // Asked before the stack is switched, while currentPage() still names the page being left.
    if (currentPage() == Browse) {
        m_browse->pressStopIfPlaying();
    }
    m_speaker->cancel(); // the word of the page before is not spoken any more
    for (int i = Browse; i <= Spell; ++i) {
        page(i)->clearDisplay();
    }
    m_pages->setCurrentIndex(pageIndex);

    LoopSettingsPanel& panel = *m_settings;
    if (pageIndex == Browse) {
        // Browsing reads its counts and frees the boxes for them. The exercise modes below set
        // every count to 1, switch off the spoken Chinese and the muting and lock those boxes; the
        // random order stays free in both cases.
        panel.readCounts(3, 0, 1);
        for (QWidget* box :
             std::initializer_list<QWidget*>{panel.foreignCountBox(), panel.chineseCountBox(),
                                             panel.intervalBox(), panel.randomOrderBox(), panel.muteBox()}) {
            box->setEnabled(true);
        }
        // Start() reads this number when a lesson is unfinished, so browsing is what it would then
        // return to.
        context().settings().writeInteger(section(), QStringLiteral("UnfinishedWZ"), 1);
        m_browse->setGridShowsTable(true);
    } else {
        panel.setCounts(1, 1, 1);
        panel.speakChineseBox()->setChecked(false);
        panel.muteBox()->setChecked(false);
        for (QWidget* box :
             std::initializer_list<QWidget*>{panel.foreignCountBox(), panel.chineseCountBox(),
                                             panel.intervalBox(), panel.speakChineseBox(), panel.muteBox()}) {
            box->setEnabled(false);
        }
        panel.randomOrderBox()->setEnabled(true);
        // While the frame is opening, the exercise settings are only shown on the panel and not
        // written.
        if (!m_loading) {
            // Pressed by the learner: the exercise modes' settings are stored even where a box already
            // showed them.
            panel.storeCounts();
            const LoopKeys keys(context().settings(), section());
            keys.setSpeakChinese(false);
            keys.setMuted(false);
        }
        m_browse->setGridShowsTable(false);
    }
    page(pageIndex)->enter();

    QList<bool> done;
    // Learn_1 to Learn_4 become entries 0 to 3, in the order of the buttons; any value other than
    // 0 counts as done.
    for (int i = 1; i <= 4; ++i) {
        done << (context().settings().readInteger(section(), QStringLiteral("Learn_%1").arg(i), 0) != 0);
    }
    m_modes->showChosen(pageIndex, done);
    m_timer1.start(ModeButtonDelayMs);
}

void TWordFrame01::loadLesson() {
    m_timer1.stop();
    LoadingFlag::Scope loading(m_loading);
    // The page is noted once and handed to the load's callback, so the result goes to the page the
    // load was started for.
    const int shown = currentPage();

    bool resume = false;
    // Only the exercise modes offer to continue; browsing loads the lesson afresh.
    if (shown != Browse && readKey(context().settings(), "FinishProgress", 0) == 1) {
        const std::optional<QString> question =
            wordprogress::resumeQuestion(shown, readKey(context().settings(), "ResidualRecordCount", 0));
        // Without a question for this page nothing is asked, and the lesson is not resumed.
        resume = question && context().dialogs().ask(*question);
        // The keys are written whether the answer was yes or no, and before the saved table is
        // touched.
        wordprogress::write(context().settings(), wordprogress::afterResumeQuestion(shown, resume));
    }
    if (resume && !lessonload::restoreWordSession(m_cursor, wordprogress::SavedTable)) {
        resume = false; // nothing was saved after all (the file was replaced): the lesson loads afresh
    }
    if (resume) {
        showLoaded(shown, true);
        return;
    }
    loadIntoSession(SessionTable::WordTemp, m_settings->randomOrder(), [this, shown](const lessonload::Loaded& loaded) {
        // A problem is told, but the page is still shown, with the rows that were loaded.
        if (!loaded.problem.isEmpty()) {
            context().dialogs().warn(loaded.problem);
        }
        m_browse->showPosition(1, loaded.rows);
        showLoaded(shown, false);
    });
}

void TWordFrame01::showLoaded(int shown, bool resumed) {
    // The total and the row id are taken from the cursor before the page is shown, so they belong
    // to the rows now loaded, restored or fresh.
    m_total = m_cursor.recordCount();
    m_shownRowId = m_cursor.rowId();
    page(shown)->showLoaded(resumed);
}

void TWordFrame01::closeFrame() {
    // Only the first call does the work. A second one would find the cursor closed, count 0 rows
    // and write its progress over the right one.
    if (m_closed) {
        return;
    }
    m_closed = true;
    cancelLoad(); // a lesson still being read is not wanted any more
    // The row count and the position are read while the cursor is still open; a cursor that was
    // never opened counts as 0 rows.
    const int rows = m_cursor.isOpen() ? m_cursor.recordCount() : 0;
    wordprogress::Keys keys = wordprogress::onLeaving(currentPage(), rows, m_cursor.recordNumber());
    if (keys.saveTable && !lessonload::saveWordSession(wordprogress::SavedTable)) {
        // Offering next time to continue with a table that was not saved would show other words.
        context().dialogs().warn(QStringLiteral("未学完的单词没有保存（无法写入 data\\TempDB.dat），下次将重新开始。"));
        keys.finishProgress = 0;
        keys.saveTable = false;
    }
    // Written after the attempt to save the table, so the stored progress agrees with what was
    // really saved.
    wordprogress::write(context().settings(), keys);
    m_timer1.stop();
    // The browse page is halted and the pages are cleared before the cursor is closed further
    // down, so no running loop is left to ask for another row.
    m_browse->halt();
    for (int i = Browse; i <= Spell; ++i) {
        page(i)->clearDisplay();
    }
    m_settings->lessonLabel()->hintTimer().stop();
    frameshell::setAutoPlaying(false);
    m_cursor.close();
    context().recorder().discardRecording();
}

void TWordFrame01::prepareForLessonChange() {
    m_speaker->cancel();
}

// The full-screen texts are taken from the browse page, whichever page is in front.
QString TWordFrame01::fullScreenWord() const {
    return m_browse->wordText();
}

QString TWordFrame01::fullScreenMeaning() const {
    return m_browse->meaningText();
}

BrowseLoop* TWordFrame01::browseLoop() const {
    // The loop belongs to the browse page, so the pointer is good only as long as that page
    // exists.
    return &m_browse->browseLoop();
}

bool TWordFrame01::globalKey(int key) {
    // Keys go to the follow page only while it is in front; in the other modes the result is false
    // and no page is asked.
    return currentPage() == Follow && m_follow->globalKey(key);
}

void TWordFrame01::recolour() {
    m_follow->recolourSpectrum();
}

void TWordFrame01::playbackFinished() {
    // Only the browse page is told that a sound has ended, and only while it is in front, so a
    // late end of playback does nothing after a change of mode.
    if (currentPage() == Browse) {
        m_browse->playbackFinished();
    }
}

} // namespace lb
