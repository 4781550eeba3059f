#pragma once

#include "base/Clock.h"
#include "shell/ModuleWindow.h"
#include "shell/Shell.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace lb {

class AboutForm;
class Sidebar;
class SidebarPanel;
class FullScreenWindow;
class LessonMenus;
class AudioRouting;
class StudyContext;

// TMainForm: the work area on the left with the first page or the current study frame, the sidebar of
// feature groups on the right, and the status bar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 1002;
    static constexpr int DesignHeight = 666;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Shell& shell() { return m_shell; }
    Sidebar* sidebar() const { return m_sidebar; }
    QWidget* workArea() const { return m_workArea; }
    QWidget* firstPage() const { return m_firstPage; }
    QLabel* clockLabel() const { return m_clockLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* firstPageButton() const { return m_firstPageButton; }
    FullScreenWindow* fullScreenWindow() const { return m_fullScreen; }
    LessonMenus* lessonMenus() const { return m_menus; }
    AudioRouting* audioRouting() const { return m_audio; }
    // What the frames and windows of this window are made with.
    StudyContext& studyContext() const { return *m_context; }
    // The window a sidebar button opens instead of a frame ("迷你单词"); nullptr when none is registered.
    ModuleWindow* moduleWindow(const QString& caption) const;

    // Opening a study module: close the current frame, create the new one, show and start it.
    // An unknown or not yet available frame name does nothing.
    void openStudyModule(const QString& frameName, int moduleCode);
    void ShowFrame();
    void CloseFrame(QPointer<StudyFrame>& frame);
    // The first-page button and F12: close the frame, show the first page, release the group's buttons.
    void returnToFirstPage();
    void ChangeSkinColor(int colour);
    void pressQuickStart(int action);

    // "时间［HH:MM:SS］" for the seconds elapsed.
    static QString clockText(qint64 elapsedSeconds);
    // The frame rectangle in a work area of the given size (fixed and centred for the kana frames).
    static QRect frameGeometry(const QString& frameName, QSize area);

    // Helpers for the sidebar's other buttons.
    void openHelp(const QString& page = QStringLiteral("Main.htm"));
    // The start window that "关    于" shows again (the program's own; without one this window makes one).
    void setStartWindow(AboutForm* startWindow);
    // What a button of a module that is not part of the program yet says.
    static QString notAvailableText(const QString& caption);

Q_SIGNALS:
    // The exit was confirmed; the program is about to end.
    void exitConfirmed();
    // A sidebar button that is an action rather than a frame or a window of its own ("系统设置",
    // "关    于", ..., and "迷你单词" while no window is registered for it), as it is carried out.
    void actionRequested(const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void wireServices();
    void buildFirstPage();
    void buildStatusBar();
    void onGroupPanelCreated(int group, SidebarPanel* panel);
    void onModuleClicked(int group, const QString& caption);
    void sayNotAvailableYet(const QString& caption);
    void showStartWindowAgain();
    void onQuickStartTimer();
    void onClockTick();
    void onFirstPageTipTimer();
    void layoutWorkArea();
    void saveWindowState();
    // F12, then the current frame's own keys.
    bool handleGlobalKey(int key);

    Shell m_shell;
    std::unique_ptr<StudyContext> m_context;
    Sidebar* m_sidebar = nullptr;
    QWidget* m_workArea = nullptr;
    QWidget* m_firstPage = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_clockLabel = nullptr;
    QLabel* m_welcomeLabel = nullptr;
    QPushButton* m_firstPageButton = nullptr;
    QList<QPushButton*> m_colourButtons;
    FullScreenWindow* m_fullScreen = nullptr;
    LessonMenus* m_menus = nullptr;
    AudioRouting* m_audio = nullptr;
    std::map<QString, std::unique_ptr<ModuleWindow>> m_moduleWindows;
    QPointer<AboutForm> m_startWindow;
    AboutForm* m_ownStartWindow = nullptr;

    Timer m_clockTimer;      // Timer_JS
    Timer m_firstPageTipTimer; // FirstPageTS_Timer
    Timer m_f12Timer;        // Timer1
    Timer m_quickStartTimer; // ButtonClickTimer

    int QuickStartAction = 0;
    qint64 StartTick = 0;
    bool FirstPageTipArmed = false;
    bool FirstPageTipPending = false;
    bool m_shownOnce = false;
    bool m_exiting = false;
    std::optional<QPoint> m_placeBeforeHide; // where the window was when it was hidden
};

} // namespace lb
