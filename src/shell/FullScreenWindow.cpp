/*
 * Shows the current study item on a black window over the whole screen and passes the learner's
 * keys, clicks and menu choices on to the study frame. The window holds no record position of its
 * own: each step goes to the frame, and refresh then copies the frame's texts and counter back.
 * open connects to the frame's displayChanged signal, so steps made by the frame itself also
 * arrive here. Shell::AutoPlaying decides whether a play loop must be stopped before a step and
 * which menu items are enabled.
 */
#include "shell/FullScreenWindow.h"

#include "shell/Modules.h"
#include "shell/Shell.h"
#include "ui/Fonts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace lb {

namespace {

QFont pixelFont(QFont font, int pixels) {
    // A pixel size replaces the font's point size, so the letters keep their height whatever the
    // screen's dots per inch.
    font.setPixelSize(pixels);
    return font;
}

} // namespace

FullScreenWindow::FullScreenWindow(Shell& shell, QWidget* menuOwner)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_shell(shell),
      m_menu(new QMenu(menuOwner)) {
    // The style sheet below selects the window by this name, so the two must change together.
    setObjectName(QStringLiteral("FullScreenForm"));
    setWindowTitle(QStringLiteral("浏览记忆全屏"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    // The skin's style sheet colours labels for the light windows; this window stays white on black.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#FullScreenForm { background-color: black; }"
                                 " QLabel { color: white; background: transparent; }"));

    // The menu belongs to menuOwner, not to this window.
    m_menu->setObjectName(QStringLiteral("PopupMenu_FullScreen"));
    m_autoPlay = m_menu->addAction(QStringLiteral("自动播放"), this, &FullScreenWindow::menuAutoPlay);
    m_autoPlay->setObjectName(QStringLiteral("FullScreen_Menu_AutoPlay"));
    m_stop = m_menu->addAction(QStringLiteral("停止播放"), this, &FullScreenWindow::menuStop);
    m_stop->setObjectName(QStringLiteral("FullScreen_Menu_Stop"));
    m_menu->addSeparator();
    // The second separator is the action at position 3 (after play, stop and the first separator).
    // The lesson item is inserted in front of it and so ends up between the two lines.
    m_menu->addSeparator();
    m_escape = m_menu->addAction(QStringLiteral("返回(ESC)"), this, &FullScreenWindow::menuEscape);
    m_escape->setObjectName(QStringLiteral("FullScreen_Menu_ESC"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(m_top);
    topLayout->setContentsMargins(20, 8, 20, 8);
    m_lesson = new QLabel(m_top);
    m_lesson->setObjectName(QStringLiteral("LessonLabel"));
    m_lesson->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lesson->setFont(Fonts::chinese(14));
    topLayout->addWidget(m_lesson);
    layout->addWidget(m_top);

    m_japanesePanel = new QWidget(this);
    auto* jl = new QVBoxLayout(m_japanesePanel);
    m_display = new QLabel(m_japanesePanel);
    m_display->setObjectName(QStringLiteral("LL_DispLabel"));
    m_display->setFont(pixelFont(Fonts::japanese(), 37));
    m_display->setWordWrap(true);
    m_display->setAlignment(Qt::AlignCenter);
    jl->addWidget(m_display);
    layout->addWidget(m_japanesePanel);

    m_chinese = new QLabel(this);
    m_chinese->setObjectName(QStringLiteral("LL_ChineseLabel"));
    m_chinese->setFont(pixelFont(Fonts::chinese(), 37));
    m_chinese->setWordWrap(true);
    m_chinese->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_chinese->setContentsMargins(40, 10, 40, 10);
    layout->addWidget(m_chinese, 1);

    m_strip = new QWidget(this);
    m_strip->setFixedHeight(64);
    // The strip has no layout: the group gets its size from adjustSize below and its place from
    // resizeEvent.
    m_buttonGroup = new QWidget(m_strip);
    auto* bl = new QHBoxLayout(m_buttonGroup);
    bl->setContentsMargins(0, 0, 0, 0);
    m_prev = new QPushButton(QStringLiteral("<"), m_buttonGroup);
    m_counter = new QLabel(m_buttonGroup);
    m_counter->setObjectName(QStringLiteral("LL_JLabel"));
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setMinimumWidth(90);
    m_counter->setFont(Fonts::chinese(14));
    m_play = new QPushButton(m_buttonGroup);
    m_play->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_play->setObjectName(QStringLiteral("PlayButton"));
    m_next = new QPushButton(QStringLiteral(">"), m_buttonGroup);
    for (QPushButton* b : {m_prev, m_play, m_next}) {
        b->setFixedSize(56, 40);
        // A button with the focus would take Space and the arrow keys for itself; without it they
        // reach keyPressEvent.
        b->setFocusPolicy(Qt::NoFocus);
    }
    bl->addWidget(m_prev);
    bl->addWidget(m_counter);
    bl->addWidget(m_play);
    bl->addWidget(m_next);
    m_buttonGroup->adjustSize();
    layout->addWidget(m_strip);
    connect(m_prev, &QPushButton::clicked, this, &FullScreenWindow::pressPrevious);
    connect(m_next, &QPushButton::clicked, this, &FullScreenWindow::pressNext);
    connect(m_play, &QPushButton::clicked, this, &FullScreenWindow::pressPlay);

    // Labels and panels cover the window, so each is watched for the double click and the right
    // click. The buttons are left out, so two quick clicks on one of them do not close the window.
    for (QWidget* w : std::initializer_list<QWidget*>{this, m_top, m_japanesePanel, m_strip, m_lesson, m_display,
                                                      m_chinese, m_counter}) {
        watch(w);
    }
}

void FullScreenWindow::watch(QWidget* widget) {
    widget->installEventFilter(this);
    // The right press is handled in eventFilter, so no other context menu may open for it.
    widget->setContextMenuPolicy(Qt::NoContextMenu);
}

// Goes by the shell's active module, whereas frameInFullScreen goes by the name of the frame on
// show. Both can give null, also when the module qualifies but the frame is gone, so callers must
// test the result.
StudyFrame* FullScreenWindow::mirroredFrame() const {
    const ModuleInfo* active = moduleByCode(m_shell.ActiveModule);
    if (active == nullptr || !active->fullScreen) {
        return nullptr;
    }
    return m_shell.CurrentFrame.data();
}

StudyFrame* FullScreenWindow::frameInFullScreen() const {
    const ModuleInfo* module = moduleByFrameName(m_shell.currentFrameName());
    return module != nullptr && module->fullScreen ? m_shell.CurrentFrame.data() : nullptr;
}

void FullScreenWindow::open() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->geometry());
    }
    StudyFrame* frame = mirroredFrame();
    // Connects once per frame; without this test each opening would add another refresh for the
    // same signal. m_connectedFrame is a QPointer and turns null when its frame is deleted, so a
    // new frame at the same address still counts as new.
    if (frame != nullptr && m_connectedFrame != frame) {
        if (m_connectedFrame) {
            disconnect(m_connectedFrame, nullptr, this, nullptr);
        }
        m_connectedFrame = frame;
        connect(frame, &StudyFrame::displayChanged, this, [this] {
            if (isVisible()) {
                refresh();
            }
        });
    }
    // Filled before show, so the window does not appear with the texts of its last use.
    refresh();
    updateMenuItems();
    show();
    raise();
    activateWindow();
    setFocus();
}

// Without a frame to mirror the old texts stay. A frame without a lesson label leaves the old
// lesson name in place, while the other texts are still copied. The counter reads, for example,
// "3/40" for the third of 40 records.
void FullScreenWindow::refresh() {
    StudyFrame* frame = mirroredFrame();
    if (frame == nullptr) {
        return;
    }
    if (QLabel* label = frame->lessonLabel()) {
        m_lesson->setText(label->text().trimmed());
    }
    m_display->setText(frame->fullScreenWord().trimmed());
    m_chinese->setText(frame->fullScreenMeaning().trimmed());
    m_counter->setText(QStringLiteral("%1/%2").arg(frame->recordNumber()).arg(frame->recordCount()));
    updateMenuItems();
}

void FullScreenWindow::updateMenuItems() {
    m_autoPlay->setEnabled(!m_shell.AutoPlaying);
    m_stop->setEnabled(m_shell.AutoPlaying);
}

// The play loop is stopped first, so it does not go on stepping after the learner's own step.
void FullScreenWindow::pressPrevious() {
    StudyFrame* frame = mirroredFrame();
    if (frame == nullptr) {
        return;
    }
    if (m_shell.AutoPlaying) {
        frame->stopPlayLoop();
    }
    frame->previousItem();
    refresh();
}

void FullScreenWindow::pressNext() {
    StudyFrame* frame = mirroredFrame();
    if (frame == nullptr) {
        return;
    }
    if (m_shell.AutoPlaying) {
        frame->stopPlayLoop();
    }
    // Wraps around at the end: on record 39 of 40 this steps to 40, and on 40 of 40 it goes back
    // to the first. An empty lesson, 0 of 0, takes the second branch too.
    if (frame->recordNumber() < frame->recordCount()) {
        frame->nextItem();
    } else {
        frame->goToFirstRecord();
    }
    refresh();
}

void FullScreenWindow::pressPlay() {
    if (StudyFrame* frame = mirroredFrame()) {
        frame->playCurrentClipOnce();
    }
}

void FullScreenWindow::menuAutoPlay() {
    StudyFrame* frame = frameInFullScreen();
    if (frame == nullptr) {
        return;
    }
    frame->startPlayLoop();
    // Set directly, without reading AutoPlaying. The next right click or refresh sets both items
    // from the flag again.
    m_autoPlay->setEnabled(false);
    m_stop->setEnabled(true);
}

void FullScreenWindow::menuStop() {
    StudyFrame* frame = frameInFullScreen();
    if (frame == nullptr) {
        return;
    }
    if (m_shell.AutoPlaying) {
        frame->stopPlayLoop();
    }
    // The items change even if no loop was running, so auto play can be chosen again in either
    // case.
    m_stop->setEnabled(false);
    m_autoPlay->setEnabled(true);
}

// Closes only while the frame on show belongs to a full-screen module; the Esc key and a double
// click close the window without that test.
void FullScreenWindow::menuEscape() {
    if (frameInFullScreen() != nullptr) {
        close();
    }
}

void FullScreenWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left: // the left arrow also moves forward
    case Qt::Key_Right:
        pressNext();
        return;
    case Qt::Key_Space:
        // While the loop plays, Space does nothing, so a single clip is not started in the middle
        // of it. The key still counts as handled.
        if (!m_shell.AutoPlaying) {
            pressPlay();
        }
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// A double click of either mouse button closes the window. For a right press the items are brought
// up to date before the menu opens, because the loop may have started or ended since the last
// refresh. Both events stop here and do not reach the widget under the pointer.
bool FullScreenWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        close();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        updateMenuItems();
        m_menu->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// On a screen 1080 high with a lesson strip of 40 the Japanese panel gets (1080 - 40) / 2 = 520;
// the meaning takes what is left above the button strip. The button group is centred by hand: 300
// wide in a strip of 1920 it starts at 810.
void FullScreenWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The Japanese panel takes half of the height below the lesson strip.
    m_japanesePanel->setFixedHeight(qRound((height() - m_top->sizeHint().height()) / 2.0));
    m_buttonGroup->move(qRound((m_strip->width() - m_buttonGroup->width()) / 2.0),
                        qRound((m_strip->height() - m_buttonGroup->height()) / 2.0));
}

} // namespace lb
