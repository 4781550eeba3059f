#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace lb {

class Timer;

// What a frame with an automatic play loop gives the loop: the current item's clips, how to play them,
// the step to the next item, and the shell's `AutoPlaying` flag.
class PlayLoopHost {
public:
    virtual ~PlayLoopHost() = default;

    // The current item's clip of a kind (clipkind::Japanese = `Sound_Lb`, clipkind::Chinese = `Sound_Chi`).
    virtual QByteArray currentClip(int kind) = 0;
    // The frame's mute box ("关闭声音") and its tempo (the speed slider, or `Tempo` for the mini window).
    virtual bool clipsMuted() const = 0;
    virtual int clipTempo() const = 0;
    // Go on to the next item; at the last one do what the frame does there (first item again when
    // "LoopSpeak" is set, else press its Stop, which clears `AutoPlaying`).
    virtual void moveToNextItem() = 0;
    virtual bool autoPlaying() const = 0;
    virtual void setAutoPlaying(bool on) = 0;
};

// The automatic play loop of the study frames, written once: a frame makes one with its settings section
// ("WordSteno", "Sentence", "MiniWord"), its three one-shot timers (`AutoSpeakTimer01` plays the foreign
// clip, `AutoSpeakTimer02` the Chinese clip, `AutoSpeakTimer03` goes on to the next item) and itself as host.
//
// One item plays as: the foreign clip `LbSpeakCiShu` times, then — when "SpeakChinese" is set — the
// Chinese clip "ChiSpeakCiShu" times, then the next item; "JGTime" seconds pass after every clip. The counts
// are read once per item, with the frame's own defaults, and kept within their ranges (LoopKeys); the
// switch and the pause are read at every clip end, as the learner may change them while the loop runs. The
// loop moves on only when a clip has ended: the shell routes the player's playback-finished notification
// (channel 3) to playbackFinished() of the active frame's loop while `AutoPlaying` is set.
//
// Clearing `AutoPlaying` stops the loop: a timer that fires then does nothing.
class PlayLoop : public QObject {
    Q_OBJECT
public:
    PlayLoop(QString section, PlayLoopHost& host, Timer& foreignTimer, Timer& chineseTimer, Timer& nextTimer,
             QObject* parent = nullptr);

    // The play counts used when the section has none (the frame's own defaults; 1 otherwise), for every
    // item of the loop.
    void setCountDefaults(int foreignPlays, int chinesePlays);

    // "播 放": counts from the settings, `AutoPlaying` set, the foreign clip after 1 ms.
    void start();
    // A clip has ended: arm the next step after the pause. Does nothing unless `AutoPlaying` is set.
    void playbackFinished();

    int lastKind() const { return m_lastKind; }
    int foreignPlaysLeft() const { return m_foreignLeft; }
    int chinesePlaysLeft() const { return m_chineseLeft; }
    const QString& section() const { return m_section; }

private:
    // The current item's counts, read once when it starts.
    void readCounts();
    void playClip(Timer& timer, int kind);
    void nextItem();

    QString m_section;
    PlayLoopHost& m_host;
    Timer& m_foreignTimer;
    Timer& m_chineseTimer;
    Timer& m_nextTimer;
    int m_defaultForeign = 1;
    int m_defaultChinese = 1;
    int m_lastKind = -1;
    int m_foreignLeft = 1;
    int m_chineseLeft = 1;
};

} // namespace lb
