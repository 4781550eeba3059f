#pragma once

#include "study/PlayLoop.h"
#include "base/Clock.h"
#include "shell/ModuleWindow.h"
#include "shell/StudyFrame.h"
#include "shell/framekit/LessonLoad.h"
#include "storage/SessionCursor.h"

#include <QPointer>

#include <memory>

class QLabel;
class QFrame;

namespace lb {

class AudioRouting;
class LoopKeys;
class MainWindow;
class MiniLessonMenu;
class MiniPopupMenu;
class StudyContext;

// The mini word window ("迷你单词", caption "迷你窗口"): a borderless strip that stays on top of other
// windows and plays the words of one word-library lesson in an endless loop while the learner works in
// other programs. It shows the current word with its reading and, below it, its meaning; everything else
// is done through its popup menu (a click on the strip). The "+" handle at its left edge drags it.
//
// Opening it hides the main window and plays the stored lesson (section "MiniWord") at once; closing it,
// however it is closed, stops the loop and shows the main window again. The study frame of the main window
// stays as it was meanwhile. The window is made with the main window and lives as long as it.
class TMiniForm final : public ModuleWindow, private PlayLoopHost {
    Q_OBJECT
public:
    static inline const QString Section = QStringLiteral("MiniWord");
    static inline const QString ButtonCaption = QStringLiteral("迷你单词");
    static constexpr int StripWidth = 605;
    static constexpr int StripHeight = 68;
    static constexpr int HintDelayMs = 2000;
    static inline const QString HintText = QStringLiteral("点击这里，有选择菜单！");

    explicit TMiniForm(MainWindow& main);
    ~TMiniForm() override;

    // The sidebar button: place the window at the top of the screen, centred, show it, hide the main window.
    void openFromSidebar() override;

    bool isOpen() const { return m_open; }
    const StudyFrame::Lesson& lesson() const { return m_lesson; }
    bool randomOrder() const { return m_randomOrder; }
    bool speakChinese() const { return m_speakChinese; }
    bool muted() const { return m_muted; }
    // The seconds between clips as last read ("JGTime"); the loop reads the setting itself at every clip end.
    int interval() const { return m_interval; }
    QString wordText() const;
    QString meaningText() const;

    MiniPopupMenu* popupMenu() const { return m_popup; }
    MiniLessonMenu* lessonMenu() const { return m_lessonMenu; }
    QWidget* dragHandle() const;
    Timer& loadTimer() { return m_loadTimer; }
    PlayLoop& loop() { return m_loop; }
    SessionCursor& cursor() { return m_cursor; }

    // Opens the popup menu at a point of the screen (a click on the strip or its labels).
    void popupAt(QPoint globalPos);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // PlayLoopHost
    QByteArray currentClip(int kind) override;
    bool clipsMuted() const override { return m_muted; }
    int clipTempo() const override;
    void moveToNextItem() override;
    bool autoPlaying() const override;
    void setAutoPlaying(bool on) override;

    void buildStrip();
    void wireMenu();
    void started();    // the window was shown
    void loadLesson(); // the load timer
    void showLoaded(const lessonload::Loaded& loaded);
    void showRow();
    void clearLabels();
    void readLessonNames();
    void readSettings();
    void showHint();
    void stopLoop();
    void silenceLoop(); // no step of a running loop may follow any more
    void play();
    void stop();
    void toggleRandomOrder();
    void chooseLesson(const StudyFrame::Lesson& lesson, int bookIdx, int unitIdx, int lessonIdx);
    // A count or the pause one step up or down (never below 1), stored.
    void storeStep(int value, int step, void (LoopKeys::*store)(int) const) const;
    void finishClosing();
    bool dragEvent(QEvent* event);

    MainWindow& m_main;
    StudyContext& m_context; // the main window's
    QPointer<AudioRouting> m_routing;
    QFrame* m_strip;
    QLabel* m_handle;
    QLabel* m_word;
    QLabel* m_meaning;
    MiniPopupMenu* m_popup;
    MiniLessonMenu* m_lessonMenu;
    SessionCursor m_cursor;
    std::unique_ptr<lessonload::Loader> m_loader; // after m_cursor: goes first
    Timer m_loadTimer;    // Timer1
    Timer m_hintTimer;    // Timer_Hint
    Timer m_foreignTimer; // AutoSpeakTimer01
    Timer m_chineseTimer; // AutoSpeakTimer02
    Timer m_nextTimer;    // AutoSpeakTimer03
    PlayLoop m_loop;

    StudyFrame::Lesson m_lesson;
    StudyFrame::Lesson m_loadedLesson; // the lesson the session table holds
    bool m_randomOrder = true;
    bool m_speakChinese = true;
    bool m_muted = false;
    int m_interval = 2;
    bool m_open = false;
    int m_moduleBefore = 0;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace lb
