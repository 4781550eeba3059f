#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace lb {

class Shell;
class StudyFrame;

// TFullScreenForm: the current word or sentence in large white letters on black, with previous / play /
// next and a right-click menu. The study frame keeps running underneath; this window only mirrors it and
// asks it through the frame contract to step, play and stop, as the frame's own buttons do. Only the
// frames whose module row says `fullScreen` are mirrored.
class FullScreenWindow : public QWidget {
    Q_OBJECT
public:
    FullScreenWindow(Shell& shell, QWidget* menuOwner);

    // PopupMenu_FullScreen (the lesson menus insert "选择课程" at position 3).
    QMenu* popupMenu() const { return m_menu; }
    QAction* autoPlayItem() const { return m_autoPlay; }
    QAction* stopItem() const { return m_stop; }

    QLabel* lessonLabel() const { return m_lesson; }
    QLabel* displayLabel() const { return m_display; }
    QLabel* chineseLabel() const { return m_chinese; }
    QLabel* counterLabel() const { return m_counter; }

    void open();  // shows full screen and mirrors the frame
    void refresh(); // copies the frame's texts and position again

    void pressPrevious();
    void pressNext();
    void pressPlay();
    void menuAutoPlay();
    void menuStop();
    void menuEscape();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    StudyFrame* mirroredFrame() const;     // the current frame when the active module runs in full screen
    StudyFrame* frameInFullScreen() const; // the current frame when its module runs in full screen
    void updateMenuItems();
    void watch(QWidget* widget);

    Shell& m_shell;
    QMenu* m_menu;
    QAction* m_autoPlay;
    QAction* m_stop;
    QAction* m_escape;
    QWidget* m_top;
    QWidget* m_japanesePanel;
    QWidget* m_strip;
    QWidget* m_buttonGroup;
    QLabel* m_lesson;
    QLabel* m_display;
    QLabel* m_chinese;
    QLabel* m_counter;
    QPushButton* m_prev;
    QPushButton* m_play;
    QPushButton* m_next;
    QPointer<StudyFrame> m_connectedFrame;
};

} // namespace lb
