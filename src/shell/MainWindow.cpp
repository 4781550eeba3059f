/*
 * Drives the main window: builds the first page, sidebar and status bar, and opens, places and
 * closes study frames in the work area. A sidebar press or a quick-start button ends in
 * onModuleClicked, which opens a frame, a separate window or an action. The shell's CurrentFrame
 * and ClosingFrame pointers are the shared record of what is open; ShowFrame and CloseFrame keep
 * them in step with the screen. The constructor also hands callbacks to the ShellServices
 * singleton, and the destructor takes back those that must not outlive the window. Several steps
 * are put off through short timers, so a press returns first and its effect follows.
 */
#include "shell/MainWindow.h"

#include "base/Settings.h"
#include "base/TextRoutines.h"
#include "audio/Player.h"
#include "audio/Recorder.h"
#include "audio/SoundEffects.h"
#include "audio/widgets/TSystemSetForm.h"
#include "shell/AboutForm.h"
#include "shell/AudioRouting.h"
#include "shell/BackupRestore.h"
#include "shell/FrameRegistry.h"
#include "shell/FullScreenWindow.h"
#include "shell/HelpWindow.h"
#include "shell/LessonMenus.h"
#include "storage/DatabaseSet.h"
#include "study/StudySettings.h"
#include "study/Tempo.h"
#include "shell/Modules.h"
#include "shell/ShellServices.h"
#include "shell/StudyContext.h"
#include "shell/Sidebar.h"
#include "shell/Skin.h"
#include "ui/BalloonHint.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lb {

namespace {

// The first page is fixed at this size and does not stretch with the window; layoutWorkArea
// centres it instead.
constexpr int FirstPageWidth = 806;
constexpr int FirstPageHeight = 628;

// Quick-start buttons of the first page: caption, action, group opened, button index in that group.
struct QuickStart {
    const char16_t* caption;
    int action;
    // Compared with SidebarPanel::group() to tell whether the right panel is already open.
    int group;
    // A position in the list SidebarPanel::buttons() returns, so reordering a group's sidebar
    // buttons means changing this table too.
    int buttonIndex;
};
// Action numbers must stay unique: they are the lookup key and also end up in the buttons' object
// names.
constexpr QuickStart quickStarts[] = {
    {u"单词复习", 3, 1, 1}, {u"单词初记", 1, 1, 0}, {u"迷你单词", 2, 1, 2},
    {u"朗读句子", 4, 1, 3}, {u"语音复读", 5, 2, 0},
};

// Returns nullptr for an unknown action, and also for 0, the value that stands for no quick start
// pending.
const QuickStart* quickStartFor(int action) {
    for (const QuickStart& q : quickStarts) {
        if (q.action == action) {
            return &q;
        }
    }
    return nullptr;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_clockTimer(100, this), m_firstPageTipTimer(1000, this), m_f12Timer(200, this),
      m_quickStartTimer(100, this) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("灵鸟日语 v11.0"));
    setFont(Fonts::chinese(10));

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_workArea = new QWidget(central);
    m_workArea->setObjectName(QStringLiteral("WorkPanel"));
    m_workArea->setAttribute(Qt::WA_StyledBackground); // the skin tints it
    m_sidebar = new Sidebar(central);
    row->addWidget(m_workArea, 1);
    row->addWidget(m_sidebar);
    setCentralWidget(central);
    // A resize of the work area alone also has to re-place the first page and the open frame;
    // eventFilter catches it.
    m_workArea->installEventFilter(this);

    buildFirstPage();
    buildStatusBar();

    // Creation: the balloon hints of the frames show on the first runs only.
    const SystemSetKeys system(settings());
    // The stored number is the count of runs left. With 3 stored, this run gets a HintCountdown of
    // 3 and 2 is saved for the next; at 0 nothing is written, so it cannot go negative.
    const int hints = system.hintRuns();
    m_shell.HintCountdown = static_cast<qint16>(hints);
    if (hints > 0) {
        system.setHintRuns(hints - 1);
    }
    m_sidebar->setGroupTitle(0, QStringLiteral("日语发音"));

    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool narrow = screen != nullptr && screen->geometry().width() < 768;
    setMinimumSize(1010, narrow ? 600 : 700);
    // The size must be settled before the centring below, which reads width() and height().
    resize(std::max(DesignWidth, 1010), std::max(DesignHeight + 34, narrow ? 600 : 700));
    // Centred on the screen at start (the window manager would otherwise put it where it likes).
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        // Offsets start from the available area's own corner, which need not be 0,0. With 1920
        // available and a window 1010 wide, the left edge lands 455 to the right of that corner.
        move(area.x() + qRound((area.width() - width()) / 2.0), area.y() + qRound((area.height() - height()) / 2.0));
    }

    // Made repeating here but started by the first showEvent, when the study time begins.
    m_clockTimer.setSingleShot(false);
    connect(&m_clockTimer, &Timer::timeout, this, &MainWindow::onClockTick);
    connect(&m_firstPageTipTimer, &Timer::timeout, this, &MainWindow::onFirstPageTipTimer);
    // F12 goes through the button's click, so the key and the mouse share one path into
    // returnToFirstPage.
    connect(&m_f12Timer, &Timer::timeout, this, [this] {
        m_f12Timer.stop();
        m_firstPageButton->click();
    });
    connect(&m_quickStartTimer, &Timer::timeout, this, &MainWindow::onQuickStartTimer);

    // Clears the last quick start when a group is opened by its title. Otherwise
    // onGroupPanelCreated would start the timer and the old action would press a button in the new
    // panel.
    connect(m_sidebar, &Sidebar::titleClicked, this, [this](int) { QuickStartAction = 0; });
    connect(m_sidebar, &Sidebar::panelCreated, this, &MainWindow::onGroupPanelCreated);
    connect(m_sidebar, &Sidebar::moduleClicked, this, &MainWindow::onModuleClicked);

    // The study context every frame of this window is made with: the services in force and this shell.
    m_context = std::make_unique<StudyContext>(StudyContext::installedServices(), &m_shell);
    m_fullScreen = new FullScreenWindow(m_shell, this);
    connect(&m_shell, &Shell::fullScreenRequested, m_fullScreen, &FullScreenWindow::open);
    // The order matters here: the menus are given the full-screen window, and wireServices below
    // sets hooks on the menus.
    m_menus = new LessonMenus(m_shell, databases(), m_fullScreen, this);
    connect(&m_shell, &Shell::lessonMenuRequested, m_menus, &LessonMenus::popup);
    connect(&m_shell, &Shell::userWordMenuRequested, m_menus, &LessonMenus::popupUserWordMenu);
    connect(&m_shell, &Shell::menuRebuildRequested, m_menus, &LessonMenus::rebuild);
    wireServices();
    // The windows of their own (the mini word window) live as long as this window.
    m_moduleWindows = ModuleWindowRegistry::instance().createAll(*this);

    // The main window sees keys before its controls.
    qApp->installEventFilter(this);
}

// Teardown runs from the outside in. The key filter goes first so no event reaches a
// half-destroyed window, and the menus go while the shell they refer to still exists.
MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    m_moduleWindows.clear();
    delete m_menus;
    delete m_fullScreen;
    ShellServices& services = ShellServices::instance();
    // ShellServices is a singleton that outlives this window, and this callback captures the
    // window, so it has to be cleared.
    services.startMenus = nullptr;
    services.recolour = nullptr;
    services.stopRecorderSound = nullptr;
    services.stopPlayerChannel3 = nullptr;
    if (m_shell.CurrentFrame) {
        // Deleted at once rather than left to the parent widget: the frame was made with
        // *m_context, a member that is destroyed before the base class deletes its child widgets.
        delete m_shell.CurrentFrame.data();
    }
}

// Fills the service hooks with what this window can provide. It needs m_menus to exist already.
void MainWindow::wireServices() {
    ShellServices& services = ShellServices::instance();
    services.releaseDatabases = [](bool) {
        // Every connection of the main window is released; the unfinished-session file stays connected.
        for (const char* name : {"Foreign_Voice", "Menu_Data", "User_Data", "Word_Data", "Sentence_Data", "Grammar",
                                 "Resource_Data"}) {
            databases().disconnect(QString::fromLatin1(name));
        }
    };
    // Narrower than releaseDatabases: drops just the user's own data, which is what a restore
    // needs let go.
    services.disconnectUserData = [] { databases().disconnect(QStringLiteral("User_Data")); };
    // A new skin colour reaches what the current frame paints itself.
    services.recolour = [](Shell& shell) {
        if (shell.CurrentFrame) {
            shell.CurrentFrame->recolour();
        }
    };
    services.stopRecorderSound = [] { recorder().stop(); };
    // Stops the channel and then releases it too; the menus receive this same callback as their
    // stopChannel3 hook.
    services.stopPlayerChannel3 = [] {
        player().stop(channel::Study);
        player().release(channel::Study);
    };
    m_menus->stopChannel3 = services.stopPlayerChannel3;
    m_menus->playSavedSound = [] { effects::play(QStringLiteral("ok.wav"), channel::Game); };
    m_audio = new AudioRouting(m_shell, this);
    // Rebuilds the menus the frame's module declares. The three tests are independent, so a module
    // can get several menus or none, and a frame without a module entry gets none.
    services.startMenus = [this](Shell&, StudyFrame& frame) {
        const ModuleInfo* module = moduleByFrameName(frame.componentName());
        if (module == nullptr) {
            return;
        }
        if (module->wordLesson.used()) {
            m_menus->rebuild(StudyFrame::Library::Word);
        }
        if (module->sentenceLesson.used()) {
            m_menus->rebuild(StudyFrame::Library::Sentence);
        }
        if (module->userWordMenu) {
            m_menus->RebuildUserWordMenu();
        }
    };
}

void MainWindow::buildFirstPage() {
    m_firstPage = new QWidget(m_workArea);
    m_firstPage->setObjectName(QStringLiteral("MainPan"));
    m_firstPage->setFixedSize(FirstPageWidth, FirstPageHeight);
    auto* layout = new QVBoxLayout(m_firstPage);
    layout->setContentsMargins(40, 60, 40, 30);
    layout->setSpacing(18);

    m_titleLabel = new QLabel(SpacedTitle(QStringLiteral("灵鸟日语")), m_firstPage);
    m_titleLabel->setObjectName(QStringLiteral("TitleLabel"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(Fonts::chinese(40, true));
    auto* shadow = new QGraphicsDropShadowEffect(m_titleLabel);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(4);
    shadow->setColor(Skin::instance().titleShadow());
    // The label takes ownership of the shadow. ChangeSkinColor later finds it again through
    // graphicsEffect(), so replacing it with another kind of effect would end the recolouring.
    m_titleLabel->setGraphicsEffect(shadow);
    layout->addWidget(m_titleLabel);

    auto* subtitle = new QLabel(QStringLiteral("日语单词 · 句子 · 发音 · 听力 学习软件"), m_firstPage);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setFont(Fonts::chinese(14));
    layout->addWidget(subtitle);
    layout->addSpacing(30);

    auto* grid = new QHBoxLayout;
    grid->setSpacing(16);
    for (const QuickStart& q : quickStarts) {
        auto* b = new QPushButton(QString::fromUtf16(q.caption), m_firstPage);
        // The name carries the action, not the position: the first button, with action 3, is
        // called QuickStart3.
        b->setObjectName(QStringLiteral("QuickStart%1").arg(q.action));
        b->setMinimumSize(128, 96);
        b->setFont(Fonts::chinese(14, true));
        connect(b, &QPushButton::clicked, this, [this, action = q.action] { pressQuickStart(action); });
        grid->addWidget(b);
    }
    layout->addLayout(grid);
    layout->addStretch(1);

    const ShellServices& services = ShellServices::instance();
    auto* contact = new QLabel(m_firstPage);
    contact->setObjectName(QStringLiteral("ContactLabel"));
    contact->setAlignment(Qt::AlignCenter);
    contact->setFont(Fonts::chinese(10));
    // The addresses are read once, while the window is built; an empty one is shown as a dash.
    contact->setText(QStringLiteral("选择右侧的功能开始学习，或点击上面的按钮快速开始。\n主页：%1    反馈：%2")
                         .arg(services.homePage().isEmpty() ? QStringLiteral("—") : services.homePage(),
                              services.supportMail().isEmpty() ? QStringLiteral("—") : services.supportMail()));
    layout->addWidget(contact);
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sStatusBar1"));
    bar->setFixedHeight(30);
    bar->setSizeGripEnabled(false);
    // Adds a fixed-width cell to the status bar and returns its layout. Widgets put into that
    // layout are reparented to the cell, which is why the labels and buttons below are created
    // without a parent.
    auto panel = [bar](int width) {
        auto* w = new QWidget(bar);
        w->setFixedWidth(width);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(4, 0, 4, 0);
        l->setSpacing(2);
        bar->addWidget(w);
        return l;
    };

    m_welcomeLabel = new QLabel(QStringLiteral("欢迎使用灵鸟日语学习软件"));
    m_welcomeLabel->setObjectName(QStringLiteral("WelcomeLabel"));
    panel(210)->addWidget(m_welcomeLabel);

    QHBoxLayout* colours = panel(172);
    colours->addWidget(new QLabel(QStringLiteral("肤色:")));
    for (int i = 0; i < Skin::ChoiceCount; ++i) {
        auto* b = new QPushButton(QStringLiteral("●"));
        b->setObjectName(QStringLiteral("SkinButton%1").arg(i));
        b->setToolTip(QStringLiteral("肤色"));
        b->setFixedSize(24, 22);
        b->setFlat(true);
        colours->addWidget(b);
        m_colourButtons.append(b);
        // Applies the colour at once and then stores its index, which showEvent reads back and
        // applies on each new show.
        connect(b, &QPushButton::clicked, this, [this, i] {
            ChangeSkinColor(i);
            SystemSetKeys(settings()).setSkinColour(i);
        });
    }
    colours->addStretch(1);

    m_clockLabel = new QLabel(QStringLiteral("显示学习时间"));
    m_clockLabel->setObjectName(QStringLiteral("ClockLabel"));
    panel(125)->addWidget(m_clockLabel);

    m_firstPageButton = new QPushButton(QStringLiteral("首页[F12]"));
    m_firstPageButton->setObjectName(QStringLiteral("FirstPageButton"));
    m_firstPageButton->setFlat(true);
    panel(80)->addWidget(m_firstPageButton);
    connect(m_firstPageButton, &QPushButton::clicked, this, &MainWindow::returnToFirstPage);

    QHBoxLayout* backup = panel(80);
    auto* backupButton = new QPushButton(QStringLiteral("备份"));
    backupButton->setObjectName(QStringLiteral("BackupButton"));
    backupButton->setToolTip(QStringLiteral("备份用户单词与句子"));
    backupButton->setFlat(true);
    auto* restoreButton = new QPushButton(QStringLiteral("恢复"));
    restoreButton->setObjectName(QStringLiteral("RestoreButton"));
    restoreButton->setToolTip(QStringLiteral("恢复用户单词与句子"));
    restoreButton->setFlat(true);
    backup->addWidget(backupButton);
    backup->addWidget(restoreButton);
    // Going back to the first page closes the open frame, so its closing steps have run before the
    // user data is copied.
    connect(backupButton, &QPushButton::clicked, this, [this] {
        returnToFirstPage();
        BackupRestore::backup(QDate::currentDate());
    });
    connect(restoreButton, &QPushButton::clicked, this, [this] {
        returnToFirstPage();
        // The callback lets BackupRestore choose the moment to drop the user database connection.
        // The hook is tested because it may not be set.
        BackupRestore::restore([] {
            if (ShellServices::instance().disconnectUserData) {
                ShellServices::instance().disconnectUserData();
            }
        });
    });

    panel(50);
}

// Splits seconds into padded hours, minutes and seconds. For 3725: 3725 / 3600 = 1, 62 % 60 = 2
// and 3725 % 60 = 5, giving 01:02:05. Two digits is a minimum width, so 100 hours shows three.
QString MainWindow::clockText(qint64 elapsedSeconds) {
    const qint64 h = elapsedSeconds / 3600;
    const qint64 m = (elapsedSeconds / 60) % 60;
    const qint64 s = elapsedSeconds % 60;
    return QStringLiteral("时间［%1:%2:%3］")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

// Works from the difference to StartTick instead of counting ticks, so late or missed timer events
// do not make the clock drift. A negative difference is shown as zero.
void MainWindow::onClockTick() {
    const qint64 elapsed = (Clock::current().tickCount() - StartTick) / 1000;
    m_clockLabel->setText(clockText(std::max<qint64>(elapsed, 0)));
}

// Runs for the first show and for each later one made by the program. Texts, skin colour, window
// state and tempo are refreshed each time; the clock start and the tip countdown depend on
// m_shownOnce and happen once.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) {
        return; // un-minimising is not a new show
    }
    if (m_placeBeforeHide) {
        // Back where it was before it was hidden (the mini word window), not where the window manager puts
        // a window that appears.
        move(*m_placeBeforeHide);
        m_placeBeforeHide.reset();
    }
    const SystemSetKeys system(settings());
    if (!m_shownOnce) {
        // The clock counts the study time of the whole run.
        StartTick = Clock::current().tickCount();
        m_clockTimer.start();
        // Fills the label right away instead of leaving the placeholder caption until the first
        // tick.
        onClockTick();
    }
    m_titleLabel->setText(SpacedTitle(QStringLiteral("灵鸟日语")));
    setWindowTitle(QStringLiteral("灵鸟日语 v11.0"));
    m_welcomeLabel->setText(QStringLiteral("欢迎使用灵鸟日语学习软件"));
    for (int i = 0; i < m_colourButtons.size(); ++i) {
        QPalette p = m_colourButtons[i]->palette();
        p.setColor(QPalette::ButtonText, Skin::choice(i).buttonFont);
        m_colourButtons[i]->setPalette(p);
        m_colourButtons[i]->setStyleSheet(QStringLiteral("color: %1;").arg(Skin::choice(i).buttonFont.name()));
    }
    ChangeSkinColor(system.skinColour());

    // Uses the values saveWindowState writes, 0 for normal and 1 for maximised; any other value
    // leaves the state as it is.
    const int state = system.windowState();
    if (state == 0) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
    } else if (state == 1) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }

    if (!m_shownOnce) {
        // The first-page tip counts runs, not shows (the mini window hides and shows this window).
        const int tips = system.firstPageTipRuns();
        // Two flags: pending means not shown yet in this run, armed means the stored count still
        // allowed it. With 2 stored, the tip is armed and 1 is saved.
        FirstPageTipPending = true;
        FirstPageTipArmed = tips > 0;
        if (tips > 0) {
            system.setFirstPageTipRuns(tips - 1);
        }
    }
    tempo::loadFromSettings();
    if (system.firstRun()) {
        // Cleared before the help opens, so the page comes up by itself on one run.
        system.setFirstRun(false);
        openHelp(QStringLiteral("Main.htm"));
    }
    // Set last, because both first-show blocks above test it.
    m_shownOnce = true;
    layoutWorkArea();
}

// A minimised window keeps the value stored earlier, so the next start does not lose whether it
// was maximised.
void MainWindow::saveWindowState() {
    if (isMinimized()) {
        return;
    }
    SystemSetKeys(settings()).setWindowState(isMaximized() ? 1 : 0);
}

void MainWindow::hideEvent(QHideEvent* event) {
    // Spontaneous hides come from the window system, such as minimising, and are no reason to
    // save. During the exit closeEvent has already saved the state.
    if (!event->spontaneous() && !m_exiting) {
        saveWindowState();
        // Only a normal window's position is worth keeping; a maximised one is brought back
        // through the stored window state.
        if (!isMaximized() && !isMinimized()) {
            m_placeBeforeHide = pos();
        }
    }
    QMainWindow::hideEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_exiting) {
        event->accept(); // the exit was confirmed already
        return;
    }
    // Saved before the question, so the state is stored even when the learner decides to stay.
    saveWindowState();
    if (!dialogs().ask(QStringLiteral("确认要退出『灵鸟日语』吗？"))) {
        event->ignore();
        return;
    }
    // Set before the frames close, so that a further close event is accepted without asking again
    // and hideEvent skips its saving.
    m_exiting = true;
    if (m_shell.ClosingFrame) {
        CloseFrame(m_shell.ClosingFrame);
    }
    if (m_shell.CurrentFrame) {
        CloseFrame(m_shell.CurrentFrame);
    }
    m_clockTimer.stop();
    BalloonHint::shared().hideHint();
    Q_EMIT exitConfirmed();
    event->accept();
    // The program ends here, whatever other windows are open (the help window, the mini word window): none
    // of them may keep it running without its main window. exit() rather than quit(), which would ask every
    // window, this one included, to close once more.
    HelpWindow::hideIfMade();
    QCoreApplication::exit(0);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The balloon was placed at a screen point taken from the old layout, so it would now point at
    // the wrong spot.
    BalloonHint::shared().hideHint();
}

// Gives a frame's place inside the work area. A fixed module gets 804 by 626, centred, if the area
// is at least 815 by 637: in 1000 by 700 it sits at 98, 37. Otherwise the frame fills the area
// with a margin of 5 on each side, so 800 by 600 gives 790 by 590.
QRect MainWindow::frameGeometry(const QString& frameName, QSize area) {
    const ModuleInfo* module = moduleByFrameName(frameName);
    const bool fixed = module != nullptr && module->geometry == FrameGeometry::FixedKana;
    if (fixed && area.width() >= 815 && area.height() >= 637) {
        return {qRound((area.width() - 804) / 2.0), qRound((area.height() - 626) / 2.0), 804, 626};
    }
    return {5, 5, area.width() - 10, area.height() - 10};
}

// Safe to call repeatedly, since each position is computed afresh from the current size. A work
// area narrower than the first page gives a negative offset, cutting both sides evenly.
void MainWindow::layoutWorkArea() {
    const QSize area = m_workArea->size();
    m_firstPage->move(qRound((area.width() - m_firstPage->width()) / 2.0),
                      qRound((area.height() - m_firstPage->height()) / 2.0));
    if (m_shell.CurrentFrame) {
        m_shell.CurrentFrame->setGeometry(frameGeometry(m_shell.CurrentFrame->componentName(), area));
    }
}

// Serves two installations: on the work area for its resizes and on the application for keys.
// Resizes are passed on; a key is swallowed only if handleGlobalKey took it, and keys are left
// alone while another window is active.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_workArea && event->type() == QEvent::Resize) {
        layoutWorkArea();
    }
    if (event->type() == QEvent::KeyPress && isVisible() && isActiveWindow()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleGlobalKey(key->key())) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns whether the key was used up. Keys other than F12 are offered to the open frame, whose
// answer decides whether the focused control still receives them.
bool MainWindow::handleGlobalKey(int key) {
    if (key == Qt::Key_F12) {
        m_f12Timer.start();
        return true;
    }
    return m_shell.CurrentFrame && m_shell.CurrentFrame->globalKey(key);
}

void MainWindow::onGroupPanelCreated(int group, SidebarPanel*) {
    m_shell.ActiveGroup = group;
    // Opening this group closes the study frame and brings the first page back; other groups leave
    // the frame open.
    if (group == 4) {
        BalloonHint::shared().hideHint();
        if (m_shell.CurrentFrame) {
            CloseFrame(m_shell.CurrentFrame);
            m_firstPage->show();
        }
    }
    // Lets a waiting quick start go on now that the panel exists. With none waiting, the handler
    // finds no table entry and does nothing.
    m_quickStartTimer.start();
}

// Presses a sidebar button on the learner's behalf. Action 5 needs group 2: if another group is
// open, openGroup(2) is called, and when the timer fires button 0 of that panel is clicked.
void MainWindow::pressQuickStart(int action) {
    const QuickStart* q = quickStartFor(action);
    if (q == nullptr) {
        return;
    }
    // Stored before the group opens, because creating the panel can already start the timer that
    // reads it.
    QuickStartAction = action;
    SidebarPanel* panel = m_sidebar->currentPanel();
    if (panel == nullptr || panel->group() != q->group) {
        m_sidebar->openGroup(q->group);
    }
    // Needed when the right panel is open already, as no panelCreated signal would start the timer
    // then.
    m_quickStartTimer.start();
}

void MainWindow::onQuickStartTimer() {
    m_quickStartTimer.stop();
    SidebarPanel* panel = m_sidebar->currentPanel();
    const QuickStart* q = quickStartFor(QuickStartAction);
    if (panel == nullptr || q == nullptr) {
        return;
    }
    const auto buttons = panel->buttons();
    // A panel with fewer buttons than the table expects is left alone instead of being indexed
    // past its end.
    if (q->buttonIndex < buttons.size()) {
        QToolButton* b = buttons[q->buttonIndex];
        b->setChecked(true);
        b->click();
    }
}

// Tries three kinds of target in order: a study frame, a window registered under the caption, then
// a plain action. A module with a frame name stops at the first step, even if its frame is not
// registered.
void MainWindow::onModuleClicked(int group, const QString& caption) {
    const ModuleInfo* module = moduleByCaption(group, caption);
    if (module == nullptr) {
        return;
    }
    const QString frameName = QString::fromUtf16(module->frameName);
    if (!frameName.isEmpty()) {
        if (FrameRegistry::instance().contains(frameName)) {
            openStudyModule(frameName, module->code);
        } else {
            sayNotAvailableYet(caption);
        }
        return;
    }
    if (ModuleWindow* window = moduleWindow(caption)) {
        window->openFromSidebar();
        return;
    }
    // The buttons that are actions rather than modules; observers hear of each of them.
    Q_EMIT actionRequested(caption);
    switch (module->action) {
    case ModuleAction::Help:
        openHelp(QStringLiteral("Main.htm"));
        break;
    case ModuleAction::About:
        showStartWindowAgain();
        break;
    case ModuleAction::HomePage:
        ShellServices::instance().openHomePage();
        break;
    case ModuleAction::Feedback:
        ShellServices::instance().openFeedbackMail(QDate::currentDate());
        break;
    case ModuleAction::SpeechSettings: {
        TSystemSetForm dialog(this);
        // The dialog is a top-level window, so the work area's corner is converted to screen
        // coordinates before centring on it.
        const QRect area(m_workArea->mapToGlobal(QPoint(0, 0)), m_workArea->size());
        dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
        dialogs().showModal(dialog);
        break;
    }
    case ModuleAction::Window:
        // A window of its own that no feature folder registered (yet).
        sayNotAvailableYet(caption);
        break;
    case ModuleAction::None:
        break;
    }
}

void MainWindow::sayNotAvailableYet(const QString& caption) {
    dialogs().inform(notAvailableText(caption));
    // Nothing opened: the group's buttons show the module that is open, as before the press.
    SidebarPanel* panel = m_sidebar->currentPanel();
    if (panel == nullptr) {
        return;
    }
    panel->releaseAll();
    if (const ModuleInfo* open = moduleByFrameName(m_shell.currentFrameName())) {
        if (QToolButton* b = panel->button(QString::fromUtf16(open->caption))) {
            // setChecked does not emit clicked, so marking the open module's button does not open
            // that module again.
            b->setChecked(true);
        }
    }
}

QString MainWindow::notAvailableText(const QString& caption) {
    return QStringLiteral("“%1”功能尚未完成，这一版暂时不能使用。").arg(caption);
}

void MainWindow::setStartWindow(AboutForm* startWindow) { m_startWindow = startWindow; }

// Reuses the window handed over by setStartWindow if there is one; otherwise makes its own on
// first use and keeps it as a child of this window.
void MainWindow::showStartWindowAgain() {
    AboutForm* about = m_startWindow;
    if (about == nullptr) {
        if (m_ownStartWindow == nullptr) {
            m_ownStartWindow = new AboutForm(this);
        }
        about = m_ownStartWindow;
    }
    about->centreOver(QRect(m_workArea->mapToGlobal(QPoint(0, 0)), m_workArea->size()));
    dialogs().showModal(*about);
}

// The returned window still belongs to the map; callers must not delete it. An unknown caption
// gives nullptr.
ModuleWindow* MainWindow::moduleWindow(const QString& caption) const {
    const auto it = m_moduleWindows.find(caption);
    return it != m_moduleWindows.end() ? it->second.get() : nullptr;
}

void MainWindow::openStudyModule(const QString& frameName, int moduleCode) {
    if (!FrameRegistry::instance().contains(frameName)) {
        return; // this module is not part of the program yet: nothing happens
    }
    if (m_shell.CurrentFrame) {
        // The old frame moves to ClosingFrame and is closed before the new one is created, so its
        // closing steps do not overlap the start of its successor.
        m_shell.ClosingFrame = m_shell.CurrentFrame;
        m_shell.CurrentFrame = nullptr;
        CloseFrame(m_shell.ClosingFrame);
    }
    m_shell.CurrentFrame = FrameRegistry::instance().create(frameName, *m_context, m_workArea);
    ShowFrame();
    // Set last, because CloseFrame, which may run above and inside ShowFrame, resets ActiveModule
    // to 0.
    m_shell.ActiveModule = moduleCode;
}

// Puts CurrentFrame on screen and starts it. The frame stays hidden while it is parented and
// sized, so it does not appear at a wrong place first.
void MainWindow::ShowFrame() {
    StudyFrame* frame = m_shell.CurrentFrame;
    if (frame == nullptr) {
        return;
    }
    m_firstPage->hide();
    // The first-page tip is due shortly after a frame has covered that page, when the way back
    // becomes useful.
    m_firstPageTipTimer.start();
    frame->hide();
    frame->setParent(m_workArea);
    frame->setGeometry(frameGeometry(frame->componentName(), m_workArea->size()));
    if (m_shell.ClosingFrame) {
        CloseFrame(m_shell.ClosingFrame);
    }
    frame->show();
    if (isVisible()) {
        // A short fade-in; the effect is removed at the end so the frame paints directly again.
        auto* effect = new QGraphicsOpacityEffect(frame);
        effect->setOpacity(0.0);
        frame->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", frame);
        fade->setDuration(100);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // The frame is the connection's context object, so if it is deleted during the fade the
        // lambda is not called. Setting a null effect also deletes the old one.
        connect(fade, &QPropertyAnimation::finished, frame, [frame] { frame->setGraphicsEffect(nullptr); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Loaded before startFrame, so the frame starts with the tempo now in the settings.
    tempo::loadFromSettings();
    ShellServices::instance().startFrame(m_shell, *frame);
}

// Takes the pointer by reference and clears it. Callers usually pass the shell's own CurrentFrame
// or ClosingFrame, so the raw pointer is copied first; an empty pointer is a no-op.
void MainWindow::CloseFrame(QPointer<StudyFrame>& frame) {
    if (!frame) {
        return;
    }
    m_shell.ActiveModule = 0;
    StudyFrame* closing = frame.data();
    frame = nullptr;
    // Both shell pointers are cleared before the closing service runs, so code called from there
    // does not find the dying frame as current.
    if (m_shell.CurrentFrame == closing) {
        m_shell.CurrentFrame = nullptr;
    }
    if (m_shell.ClosingFrame == closing) {
        m_shell.ClosingFrame = nullptr;
    }
    ShellServices::instance().closeFrame(m_shell, *closing);
    closing->hide();
    // Deletion waits for the event loop, because the close may have been set off from one of the
    // frame's own handlers.
    closing->deleteLater();
}

// The common way back, used by the first-page button, F12, backup and restore. If no frame is
// open, the page is left as it is and just the balloon and the pressed sidebar buttons are reset.
void MainWindow::returnToFirstPage() {
    BalloonHint::shared().hideHint();
    if (m_shell.CurrentFrame) {
        CloseFrame(m_shell.CurrentFrame);
        m_firstPage->show();
    }
    SidebarPanel* panel = m_sidebar->currentPanel();
    if (panel != nullptr && panel->group() <= 4) {
        panel->releaseAll();
    }
}

// Started by ShowFrame each time a frame opens, but clearing the pending flag limits the tip to
// one showing per run. The balloon is anchored at the middle of the button's lower edge.
void MainWindow::onFirstPageTipTimer() {
    m_firstPageTipTimer.stop();
    if (FirstPageTipPending && FirstPageTipArmed) {
        const QPoint anchor = m_firstPageButton->mapToGlobal(
            QPoint(m_firstPageButton->width() / 2, m_firstPageButton->height()));
        BalloonHint::shared().showHint(QStringLiteral("提示："),
                                       QStringLiteral("点击这里或按F12键，返回到首页（导航页面）！"), anchor,
                                       BalloonHint::Direction::UpRight);
        FirstPageTipPending = false;
    }
}

void MainWindow::ChangeSkinColor(int colour) {
    // When the skin does not take the colour, nothing needs repainting, so the shadow and the open
    // frame are left untouched.
    if (!Skin::instance().setColour(colour)) {
        return;
    }
    if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(m_titleLabel->graphicsEffect())) {
        shadow->setColor(Skin::instance().titleShadow());
    }
    ShellServices::instance().recolourFrame(m_shell);
}

void MainWindow::openHelp(const QString& page) { ShellServices::instance().openHelp(page, this); }

} // namespace lb
