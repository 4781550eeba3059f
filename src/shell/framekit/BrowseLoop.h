#pragma once

#include "study/PlayLoop.h"
#include "base/Clock.h"

#include <QObject>
#include <QString>

class QWidget;

namespace lb {

class BrowseButtons;
class ClipSpeaker;
class LoopSettingsPanel;
class SessionCursor;
class StudyContext;

// The browse page of a frame with an automatic play loop (word first memorisation, sentence reading),
// written once: its buttons ("播 放", "停 止", "上一个", "下一个"), the loop with its three timers
// `AutoSpeakTimer01` … `AutoSpeakTimer03`, the item spoken 500 ms after a manual move, the grid click that
// speaks the same row again at once, and the end of the list ("LoopSpeak" of the frame's section, read as
// false when the file has none: first item again, or Stop). The page keeps its own display; it tells this
// piece when a lesson was loaded and when the current row changed.
class BrowseLoop : public QObject, private PlayLoopHost {
    Q_OBJECT
public:
    static constexpr int SpeakDelayMs = 500; // after a manual move, the item plays once

    struct Parts {
        StudyContext& context; // the frame's: its settings file and player
        SessionCursor& cursor;
        BrowseButtons& buttons;
        LoopSettingsPanel& settings; // disabled while the loop runs; its mute box and speed slider
        ClipSpeaker& speaker;        // the frame's `Speak_Timer`
        QWidget* focusTarget;        // the grid, focused after an action unless the full-screen window shows
    };

    // `page` is the browse page (the parent; it finds the main window's full-screen window).
    BrowseLoop(const QString& section, const Parts& parts, QWidget* page);

    PlayLoop& loop() { return m_loop; }
    int lastClickedRow() const { return m_lastClickedRow; }

    // A lesson was loaded and its first row shows: Play shown, Stop off, "上一个"/"下一个" by the row, the
    // focus, last clicked row := the current row.
    void showLoaded();
    // The current row became another row (browse page, not loading): "上一个"/"下一个" by the row, and,
    // while the loop is idle, the item spoken 500 ms later.
    void rowChanged();
    // A grid cell was clicked (the row is current already).
    void gridClicked(int recordNumber);
    // A study clip ended (the shell routes it while `AutoPlaying` is set).
    void playbackFinished();
    // Stop pressed by the frame (a page button, closing) when the loop runs.
    void pressStopIfPlaying();
    // The frame contract's play loop and steps, taken as the page's own buttons take them (a button that is
    // off does nothing).
    bool running() const;
    void pressPlay();
    void pressPrevious();
    void pressNext();
    // The frame closes: nothing more of the loop may fire.
    void halt();

Q_SIGNALS:
    // "播 放" was pressed; emitted before anything of the loop starts.
    void aboutToPlay();
    // `AutoSpeakTimer01` or `AutoSpeakTimer02` fired: the loop has started its clip (when it still runs and
    // the clip is not empty). A playback-finished report from now on belongs to a clip of the loop.
    void loopClipDue();

private:
    // PlayLoopHost
    QByteArray currentClip(int kind) override;
    bool clipsMuted() const override;
    int clipTempo() const override;
    void moveToNextItem() override;
    bool autoPlaying() const override;
    void setAutoPlaying(bool on) override;

    void play();
    void stop();
    void previous();
    void next();
    void focusAfterAction();
    void stopLoopTimers();

    QWidget* m_page;
    StudyContext& m_context;
    SessionCursor& m_cursor;
    BrowseButtons& m_buttons;
    LoopSettingsPanel& m_settings;
    ClipSpeaker& m_speaker;
    QWidget* m_focusTarget;
    Timer m_foreignTimer; // AutoSpeakTimer01
    Timer m_chineseTimer; // AutoSpeakTimer02
    Timer m_nextTimer;    // AutoSpeakTimer03
    PlayLoop m_loop;
    int m_lastClickedRow = 0;
};

} // namespace lb
