#include "sentences/TTextFrame01.h"

#include "base/Settings.h"
#include "sentences/SentenceBrowsePage.h"
#include "sentences/SentenceInputPage.h"
#include "shell/BookDatabase.h"
#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/FrameFonts.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/LessonLoad.h"
#include "shell/framekit/LoopSettingsPanel.h"
#include "shell/framekit/ModeButtonBar.h"
#include "shell/framekit/SpeedSlider.h"
#include "shell/StudyContext.h"
#include "study/StudySettings.h"
#include "ui/BalloonHint.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

namespace lb {

namespace {

const QString& section() {
    return TTextFrame01::Section;
}

} // namespace

TTextFrame01::TTextFrame01(StudyContext& context, QWidget* parent)
    : LessonFrame(QStringLiteral("TextFrame01"), context, Library::Sentence, 0, parent),
      m_pageButtons(new ModeButtonBar({{QStringLiteral("sSpeedButton1"), QStringLiteral("浏览句子")},
                                       {QStringLiteral("sSpeedButton2"), QStringLiteral("输入练习")}},
                                      this)) {
    makeSettingsAndPages(section());
    makeSpeaker();
    m_speaker->timer().setInterval(SpeakTimerStartMs);

    m_browse = new SentenceBrowsePage(*this, *m_settings, m_pages);
    m_input = new SentenceInputPage(*this, m_pages);
    auto* empty = new QWidget(m_pages);
    empty->setObjectName(QStringLiteral("EmptyPage"));
    m_pages->addWidget(m_browse);
    m_pages->addWidget(m_input);
    m_pages->addWidget(empty);
    m_pages->setCurrentIndex(Empty);

    auto* top = new QHBoxLayout;
    top->addWidget(m_pageButtons);
    top->addStretch(1);

    layOut(top);

    connect(m_pageButtons, &ModeButtonBar::modeClicked, this, &TTextFrame01::pageButtonPressed);
    connect(&m_cursor, &SessionCursor::rowChanged, this, &TTextFrame01::onRowChanged);
    m_settings->installEventFilter(this);
    giveChineseFaceToTheRest(this);
}

TTextFrame01::~TTextFrame01() = default;

void TTextFrame01::Start() {
    {
        LoadingFlag::Scope loading(m_loading);
        m_pages->setCurrentIndex(Empty);
        m_settings->relabelForeignCount(LoopSettingsPanel::JapaneseCountCaption);

        readStoredLesson({QStringLiteral("常用日语"), QStringLiteral("常用日语1"), QStringLiteral("道歉与应答")});
        m_settings->lessonLabel()->setText(m_lesson.lesson);
        OpenBookDatabase(context().databases(), Library::Sentence, m_lesson.book);

        m_settings->speedSlider()->startAtSharedTempo();
        m_settings->readCounts(3, 0, 1);
        m_settings->readSwitches(true);
        m_settings->speakChineseBox()->setEnabled(true);

        pressModeButton(Browse);
    }
    m_settings->lessonLabel()->armStartHint();
}

void TTextFrame01::pressModeButton(int pageIndex) {
    if (QToolButton* button = m_pageButtons->button(pageIndex)) {
        button->click();
    }
}

BrowseLoop* TTextFrame01::browseLoop() const {
    return &m_browse->browseLoop();
}

void TTextFrame01::pageButtonPressed(int pageIndex) {
    if (currentPage() == Browse) {
        m_browse->pressStopIfPlaying();
    }
    m_speaker->cancel(); // the sentence of the page before is not spoken any more
    m_browse->clearDisplay();
    m_input->clearDisplay();
    m_pages->setCurrentIndex(pageIndex);

    LoopSettingsPanel& panel = *m_settings;
    panel.readCounts(3, 0, 1);
    for (QWidget* box : std::initializer_list<QWidget*>{panel.foreignCountBox(), panel.chineseCountBox(),
                                                        panel.intervalBox(), panel.randomOrderBox()}) {
        box->setEnabled(true);
    }
    if (pageIndex == Browse) {
        // The learner's own choice: "SpeakChinese" as stored decides whether the Chinese clip follows, and
        // the box shows it and changes it.
        showSpeakChineseQuietly(LoopKeys(context().settings(), section()).speakChinese());
        panel.speakChineseBox()->setEnabled(true);
        panel.muteBox()->setEnabled(true);
    } else {
        // Typing from hearing: every clip is heard, and only the Japanese one. The input page plays no
        // Chinese clip at all, so the browse page's "汉语发音" stays stored as the learner left it.
        showSpeakChineseQuietly(false);
        panel.muteBox()->setChecked(false);
        panel.speakChineseBox()->setEnabled(false);
        panel.muteBox()->setEnabled(false);
        if (!m_loading) {
            // Stored even where the box was unticked already, so the file says what the box shows.
            LoopKeys(context().settings(), section()).setMuted(false);
        }
        m_input->enter();
    }
    m_browse->setGridShowsTable(pageIndex == Browse);
    m_pageButtons->showChosen(pageIndex);
    m_timer1.start(PageButtonDelayMs);
}

void TTextFrame01::showSpeakChineseQuietly(bool on) {
    LoadingFlag::Scope quiet(m_loading); // shown, not the learner's change: nothing is stored
    m_settings->speakChineseBox()->setChecked(on);
}

void TTextFrame01::loadLesson() {
    m_timer1.stop();
    m_timer1.setInterval(0); // the lesson chooser's start loads at once; only the page buttons wait
    LoadingFlag::Scope loading(m_loading);
    m_input->halt(); // nothing of a practice pass survives a reload

    loadIntoSession(SessionTable::TextTemp, m_settings->randomOrder(), [this](const lessonload::Loaded& loaded) {
        if (!loaded.problem.isEmpty()) {
            context().dialogs().warn(loaded.problem);
        }
        m_browse->showPosition(1, loaded.rows);
        m_total = m_cursor.recordCount();

        switch (currentPage()) {
        case Browse:
            m_browse->showLoaded();
            break;
        case Input:
            m_input->showLoaded();
            break;
        default:
            break;
        }
    });
}

void TTextFrame01::onRowChanged() {
    if (m_loading || m_reordering || !m_cursor.isOpen()) {
        return;
    }
    switch (currentPage()) {
    case Browse:
        m_browse->rowChanged();
        break;
    case Input:
        m_input->rowChanged();
        break;
    default:
        break;
    }
}

void TTextFrame01::moveCurrentItemToEnd() {
    moveCurrentRowToEnd();
    m_input->rowChanged();
}

bool TTextFrame01::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_settings && event->type() == QEvent::Resize) {
        // The balloon points at the lesson label, which a resized panel moves.
        BalloonHint::shared().hideHint();
    }
    return StudyFrame::eventFilter(watched, event);
}

void TTextFrame01::closeFrame() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (currentPage() == Browse) {
        m_browse->pressStopIfPlaying();
    }
    m_timer1.stop();
    cancelLoad();
    m_browse->halt();
    m_input->halt();
    m_speaker->cancel();
    m_settings->lessonLabel()->hintTimer().stop();
    m_cursor.close();
}

void TTextFrame01::prepareForLessonChange() {
    m_speaker->cancel();
    m_input->halt();
}

QString TTextFrame01::fullScreenWord() const {
    return m_browse->sentenceText();
}

QString TTextFrame01::fullScreenMeaning() const {
    return m_browse->translationText();
}

void TTextFrame01::playbackFinished() {
    if (currentPage() == Browse) {
        m_browse->playbackFinished();
    }
}

} // namespace lb
