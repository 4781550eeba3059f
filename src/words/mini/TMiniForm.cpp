#include "words/mini/TMiniForm.h"

#include "audio/Player.h"
#include "base/TextRoutines.h"
#include "shell/AudioRouting.h"
#include "shell/BookDatabase.h"
#include "shell/LessonMenus.h"
#include "shell/MainWindow.h"
#include "shell/Modules.h"
#include "shell/Sidebar.h"
#include "shell/StudyContext.h"
#include "shell/framekit/FrameShell.h"
#include "shell/framekit/LessonLoad.h"
#include "shell/framekit/WordTexts.h"
#include "storage/Catalogue.h"
#include "storage/DatabaseSet.h"
#include "study/ItemClip.h"
#include "study/StudySettings.h"
#include "study/Tempo.h"
#include "ui/BalloonHint.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "words/mini/MiniLessonMenu.h"
#include "words/mini/MiniPopupMenu.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace lb {

namespace {

// Defaults of the section "MiniWord".
constexpr int DefaultCount = 1;
// The loop waits 2 s between clips when "JGTime" is missing; the menu shows and steps from the same value,
// so that what it says is what the learner hears.
constexpr int DefaultInterval = 2;
constexpr int HandleWidth = 14;
constexpr int RoomForTheBalloon = 90;

LoopKeys loopKeys(IniFile& ini) {
    return {ini, TMiniForm::Section};
}

int storedCount(IniFile& ini) {
    return loopKeys(ini).foreignPlays(DefaultCount);
}

int storedInterval(IniFile& ini) {
    return loopKeys(ini).pauseSeconds(DefaultInterval);
}

} // namespace

TMiniForm::TMiniForm(MainWindow& main)
    : ModuleWindow(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_main(main),
      m_context(main.studyContext()), m_routing(main.audioRouting()), m_strip(new QFrame(this)),
      m_handle(new QLabel(QStringLiteral("+"), m_strip)), m_word(new QLabel(m_strip)),
      m_meaning(new QLabel(m_strip)), m_popup(new MiniPopupMenu(this)),
      m_cursor(m_context.databases().memory()), m_loader(std::make_unique<lessonload::Loader>(m_cursor)),
      m_loadTimer(0, this), m_hintTimer(HintDelayMs, this), m_foreignTimer(1, this), m_chineseTimer(1, this),
      m_nextTimer(1, this), m_loop(Section, *this, m_foreignTimer, m_chineseTimer, m_nextTimer, this) {
    setObjectName(QStringLiteral("MiniForm"));
    setWindowTitle(QStringLiteral("迷你窗口"));
    // Closing this window while the main window is hidden must not end the program: closing shows it again.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_loadTimer.setObjectName(QStringLiteral("Timer1"));
    m_hintTimer.setObjectName(QStringLiteral("Timer_Hint"));
    m_foreignTimer.setObjectName(QStringLiteral("AutoSpeakTimer01"));
    m_chineseTimer.setObjectName(QStringLiteral("AutoSpeakTimer02"));
    m_nextTimer.setObjectName(QStringLiteral("AutoSpeakTimer03"));
    m_loop.setCountDefaults(DefaultCount, DefaultCount);

    buildStrip();
    m_lessonMenu = new MiniLessonMenu(
        m_context.databases(), *m_popup, [this] { return m_lesson; }, this);
    wireMenu();

    connect(&m_loadTimer, &Timer::timeout, this, &TMiniForm::loadLesson);
    connect(&m_hintTimer, &Timer::timeout, this, &TMiniForm::showHint);
    connect(&m_cursor, &SessionCursor::rowChanged, this, [this] {
        if (m_cursor.isOpen()) {
            showRow();
        }
    });
    if (m_routing) {
        // Module 6: the shell hands this window the end of every study clip while `AutoPlaying` is set.
        m_routing->moduleWindowPlaybackFinished = [this] {
            if (m_open) {
                m_loop.playbackFinished();
            }
        };
    }
}

TMiniForm::~TMiniForm() {
    if (m_routing) {
        m_routing->moduleWindowPlaybackFinished = nullptr;
    }
    // A lesson menu builder still running is waited for by the lesson menu as it goes.
}

void TMiniForm::buildStrip() {
    m_strip->setObjectName(QStringLiteral("sPanel1"));
    m_strip->setFixedSize(StripWidth, StripHeight);
    m_strip->setFrameShape(QFrame::Box);
    m_strip->setAutoFillBackground(true);
    QPalette p = m_strip->palette();
    p.setColor(QPalette::Window, QColor(0xFB, 0xFC, 0xFE));
    m_strip->setPalette(p);

    m_handle->setObjectName(QStringLiteral("DragHandle"));
    m_handle->setFixedWidth(HandleWidth);
    m_handle->setAlignment(Qt::AlignCenter);
    m_handle->setCursor(Qt::SizeAllCursor);
    m_handle->setToolTip(QStringLiteral("按住拖动窗口"));
    m_handle->setFont(Fonts::chinese(11, true));
    m_handle->setAutoFillBackground(true);
    QPalette hp = m_handle->palette();
    hp.setColor(QPalette::Window, QColor(0xDD, 0xE6, 0xF2));
    m_handle->setPalette(hp);

    m_word->setObjectName(QStringLiteral("WordLabel"));
    m_word->setFont(Fonts::japanese(14, true));
    m_word->setAlignment(Qt::AlignCenter);
    m_meaning->setObjectName(QStringLiteral("MeaningLabel"));
    m_meaning->setFont(Fonts::chinese(11));
    m_meaning->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {m_word, m_meaning}) {
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    }

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(4, 2, 4, 2);
    texts->setSpacing(0);
    texts->addWidget(m_word);
    texts->addWidget(m_meaning);
    auto* row = new QHBoxLayout(m_strip);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    row->addWidget(m_handle);
    row->addLayout(texts, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_strip);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the window is as large as its strip

    for (QWidget* w : std::initializer_list<QWidget*>{m_strip, m_word, m_meaning, m_handle}) {
        w->installEventFilter(this);
    }
    clearLabels();
}

void TMiniForm::wireMenu() {
    MiniPopupMenu* menu = m_popup;
    connect(menu, &QMenu::aboutToShow, this, [this] {
        m_popup->showState({autoPlaying(), m_randomOrder, m_speakChinese, m_muted,
                            storedCount(m_context.settings()), storedInterval(m_context.settings())});
    });
    connect(menu->play(), &QAction::triggered, this, &TMiniForm::play);
    connect(menu->stop(), &QAction::triggered, this, &TMiniForm::stop);
    connect(menu->randomOrder(), &QAction::triggered, this, &TMiniForm::toggleRandomOrder);
    connect(menu->speakChinese(), &QAction::triggered, this, [this] {
        m_speakChinese = !m_speakChinese;
        m_popup->speakChinese()->setChecked(m_speakChinese);
        loopKeys(m_context.settings()).setSpeakChinese(m_speakChinese);
    });
    connect(menu->mute(), &QAction::triggered, this, [this] {
        // Not stored: "Mute" of the settings file decides again whenever they are read.
        m_muted = !m_muted;
        m_popup->mute()->setChecked(m_muted);
    });
    connect(menu->increaseCount(), &QAction::triggered, this,
            [this] { storeStep(storedCount(m_context.settings()), 1, &LoopKeys::setForeignPlays); });
    connect(menu->decreaseCount(), &QAction::triggered, this,
            [this] { storeStep(storedCount(m_context.settings()), -1, &LoopKeys::setForeignPlays); });
    connect(menu->increaseInterval(), &QAction::triggered, this,
            [this] { storeStep(storedInterval(m_context.settings()), 1, &LoopKeys::setPauseSeconds); });
    connect(menu->decreaseInterval(), &QAction::triggered, this,
            [this] { storeStep(storedInterval(m_context.settings()), -1, &LoopKeys::setPauseSeconds); });
    connect(menu->back(), &QAction::triggered, this, &QWidget::close);
    connect(m_lessonMenu, &MiniLessonMenu::lessonChosen, this, [this](const MiniLessonMenu::Choice& c) {
        chooseLesson({c.book, c.unit, c.lesson}, c.bookIdx, c.unitIdx, c.lessonIdx);
    });
}

QWidget* TMiniForm::dragHandle() const {
    return m_handle;
}

QString TMiniForm::wordText() const {
    return m_word->text();
}

QString TMiniForm::meaningText() const {
    return m_meaning->text();
}

void TMiniForm::openFromSidebar() {
    if (m_open) {
        raise();
        activateWindow();
        return;
    }
    Shell& shell = m_main.shell();
    // This window takes the study channel over: a play loop running in the frame behind is stopped first,
    // as a lesson change stops it, or the two loops would play into each other.
    if (shell.CurrentFrame && shell.CurrentFrame->playLoopRunning()) {
        shell.CurrentFrame->stopPlayLoop();
    }
    m_moduleBefore = shell.ActiveModule;

    adjustSize();
    const QScreen* screen = m_main.screen() != nullptr ? m_main.screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        move(area.x() + qRound((area.width() - width()) / 2.0), area.y());
    }
    show();
    m_main.hide();
    shell.ActiveModule = module::MiniWord;
}

void TMiniForm::showEvent(QShowEvent* event) {
    ModuleWindow::showEvent(event);
    if (!event->spontaneous() && !m_open) {
        started();
    }
}

void TMiniForm::started() {
    m_open = true;
    m_main.shell().ActiveModule = module::MiniWord;
    readLessonNames();
    OpenBookDatabase(m_context.databases(), StudyFrame::Library::Word, m_lesson.book);
    m_lessonMenu->rebuild();
    readSettings();
    setAutoPlaying(true);
    m_loadTimer.start(0);
    if (frameshell::hintCountdown() > 0) {
        m_hintTimer.start(HintDelayMs);
    }
}

void TMiniForm::readLessonNames() {
    const StoredLesson stored = LessonKeys(m_context.settings(), Section)
                                    .read({QStringLiteral("大学日语"), QStringLiteral("大学日语第1册"),
                                           QStringLiteral("大学日语第1册第1课")});
    m_lesson = {stored.book, stored.unit, stored.lesson};
}

void TMiniForm::readSettings() {
    // The play counts are read by the loop when it starts and again for every word.
    m_interval = storedInterval(m_context.settings());
    const LoopKeys keys = loopKeys(m_context.settings());
    m_speakChinese = keys.speakChinese();
    m_randomOrder = keys.randomOrder();
    m_muted = keys.muted(false);
}

void TMiniForm::clearLabels() {
    m_word->clear();
    m_meaning->clear();
}

void TMiniForm::loadLesson() {
    m_loadTimer.stop();
    // One chain of loop steps at a time: whatever the previous run still had pending goes.
    stopLoop();
    if (autoPlaying()) {
        m_context.player().stop(channel::Study);
        m_context.player().release(channel::Study);
    }
    const bool keepPrevious = m_cursor.isOpen() && !m_loadedLesson.lesson.isEmpty();
    setCursor(Qt::BusyCursor);
    m_loader->load(StudyFrame::Library::Word, m_lesson.lesson, SessionTable::WordMiniTemp, m_randomOrder, keepPrevious,
                   [this](const lessonload::Loaded& loaded) { showLoaded(loaded); });
}

void TMiniForm::showLoaded(const lessonload::Loaded& loaded) {
    unsetCursor();
    if (loaded.kept) {
        m_lesson = m_loadedLesson; // the lesson before plays on
    } else if (loaded.read) {
        m_loadedLesson = m_lesson;
    }
    if (!loaded.problem.isEmpty()) {
        m_context.dialogs().warn(loaded.problem);
    }
    m_cursor.first();
    showRow();
    if (!autoPlaying()) {
        return;
    }
    if (m_cursor.isEmpty()) {
        setAutoPlaying(false); // a lesson without words has nothing to play; "自动播放" stays offered
        return;
    }
    m_loop.start();
}

void TMiniForm::showRow() {
    if (!m_cursor.isOpen() || m_cursor.isEmpty()) {
        clearLabels();
        return;
    }
    m_word->setText(wordtexts::wordWithReading(m_cursor));
    // A word without a meaning leaves the line empty (the frames of the main window say "无" there).
    const QString ciYi = m_cursor.text("CiYi");
    m_meaning->setText(ciYi.isEmpty() ? QString() : MeaningText(m_cursor.text("CiXing"), ciYi));
}

void TMiniForm::stopLoop() {
    m_foreignTimer.stop();
    m_chineseTimer.stop();
    m_nextTimer.stop();
}

void TMiniForm::play() {
    readLessonNames();
    readSettings();
    clearLabels();
    setAutoPlaying(true);
    m_loadTimer.start(0);
}

void TMiniForm::stop() {
    // A clip already playing runs to its end; its end finds `AutoPlaying` cleared and arms nothing.
    setAutoPlaying(false);
    m_loadTimer.stop();
    stopLoop();
}

void TMiniForm::toggleRandomOrder() {
    m_randomOrder = !m_randomOrder;
    m_popup->randomOrder()->setChecked(m_randomOrder);
    stop();
    loopKeys(m_context.settings()).setRandomOrder(m_randomOrder);
    readLessonNames();
    readSettings();
    clearLabels();
}

void TMiniForm::storeStep(int value, int step, void (LoopKeys::*store)(int) const) const {
    if (step < 0 && value < 2) {
        return;
    }
    (loopKeys(m_context.settings()).*store)(value + step);
}

void TMiniForm::chooseLesson(const StudyFrame::Lesson& lesson, int bookIdx, int unitIdx, int lessonIdx) {
    m_lesson = lesson;
    LessonKeys(m_context.settings(), Section)
        .write({bookIdx, lesson.book, unitIdx, lesson.unit, lessonIdx, lesson.lesson});
    OpenBookDatabase(m_context.databases(), StudyFrame::Library::Word, lesson.book);
    setAutoPlaying(true);
    m_loadTimer.start(0);
    m_lessonMenu->rebuild(); // the ticks follow the new lesson
}

void TMiniForm::popupAt(QPoint globalPos) {
    m_hintTimer.stop();
    BalloonHint::shared().hideHint();
    m_popup->popup(globalPos);
}

void TMiniForm::showHint() {
    m_hintTimer.stop();
    if (!isVisible()) {
        return;
    }
    const QPoint anchor = m_strip->mapToGlobal(QPoint(m_strip->width() * 5 / 7, m_strip->height() / 3));
    // The balloon goes above the strip with its tail pointing down at it; at the top of the screen there is
    // no room above, and it goes below instead.
    const QScreen* shown = screen();
    const int top = shown != nullptr ? shown->availableGeometry().top() : 0;
    const auto direction = anchor.y() - RoomForTheBalloon >= top ? BalloonHint::Direction::DownRight
                                                                 : BalloonHint::Direction::UpRight;
    BalloonHint::shared().showHint(QStringLiteral("提示："), HintText, anchor, direction);
}

void TMiniForm::closeEvent(QCloseEvent* event) {
    if (m_open) {
        finishClosing();
    }
    event->accept();
}

void TMiniForm::finishClosing() {
    m_open = false;
    m_hintTimer.stop();
    BalloonHint::shared().hideHint();
    setAutoPlaying(false);
    m_loadTimer.stop();
    m_loader->cancel();
    unsetCursor();
    stopLoop();
    m_lessonMenu->remove();
    m_cursor.close();
    m_loadedLesson = {};

    Shell& shell = m_main.shell();
    // The clip ends go back to the module behind (its own play loop), not to this closed window.
    if (shell.ActiveModule == module::MiniWord) {
        shell.ActiveModule = m_moduleBefore;
    }
    // The frame behind reads its words from the book it chose; this window may have connected another.
    if (shell.CurrentFrame) {
        const StudyFrame::Lesson* frameLesson = shell.CurrentFrame->currentLesson(StudyFrame::Library::Word);
        if (frameLesson != nullptr && !frameLesson->book.isEmpty() && frameLesson->book != m_lesson.book) {
            connectBookDatabase(m_context.databases(), Library::Word, frameLesson->book);
        }
    }
    m_main.show();
    if (SidebarPanel* panel = m_main.sidebar()->currentPanel()) {
        if (QToolButton* button = panel->button(ButtonCaption); button != nullptr && button->isChecked()) {
            panel->releaseAll();
        }
    }
}

bool TMiniForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_handle) {
        if (dragEvent(event)) {
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
            popupAt(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return ModuleWindow::eventFilter(watched, event);
}

bool TMiniForm::dragEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        // Moved as if by a title bar: the window system does it where it can.
        if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
            return true;
        }
        m_dragging = true;
        m_dragOffset = mouse->globalPosition().toPoint() - pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (m_dragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_dragging = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

QByteArray TMiniForm::currentClip(int kind) {
    return m_cursor.blob(kind == clipkind::Chinese ? "Sound_Chi" : "Sound_Lb");
}

int TMiniForm::clipTempo() const {
    return tempo::value();
}

void TMiniForm::moveToNextItem() {
    // The loop never ends by itself: after the last word comes the first again.
    if (!m_cursor.next()) {
        m_cursor.first();
    }
}

bool TMiniForm::autoPlaying() const {
    return frameshell::autoPlaying();
}

void TMiniForm::setAutoPlaying(bool on) {
    frameshell::setAutoPlaying(on);
}

} // namespace lb
