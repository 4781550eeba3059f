#pragma once

#include <QString>

namespace lb {

class IniFile;

// The settings keys several frames share, each written here once with its default and, for the numbers,
// its range: a value outside the range (a hand-edited "Config.ini") reads as the nearest end of it, so no
// count or pause can run away or overflow. The keys a single frame alone uses stay with that frame.

// The lesson a frame studies, by name.
struct StoredLesson {
    QString book;
    QString unit;
    QString lesson;
};

// What was chosen in a lesson menu: the names and each one's 0-based position in its menu.
struct LessonChoice {
    int bookIdx = 0;
    QString book;
    int unitIdx = 0;
    QString unit;
    int lessonIdx = 0;
    QString lesson;
};

// The six lesson keys of a frame's section: BookIdx, BookName, UnitIdx, UnitName, LessonIdx, LessonName,
// each behind the frame's prefix ("", or "c" and "j" for the frames that keep a lesson of each library).
// Lesson choices are stored as positions and names; only the names are read back.
class LessonKeys {
public:
    LessonKeys(IniFile& file, QString section, QString prefix = {});

    // The stored names; a missing one is the frame's own default.
    StoredLesson read(const StoredLesson& defaults) const;
    // Writes the six keys, the positions as integers and the names as texts, in the order above.
    void write(const LessonChoice& choice) const;

    const QString& section() const { return m_section; }
    const QString& prefix() const { return m_prefix; }

private:
    IniFile& m_file;
    QString m_section;
    QString m_prefix;
};

// The keys of an automatic play loop and of the settings panel that sets them, in a frame's section
// ("WordSteno", "Sentence", "MiniWord"). The counts and the pause have defaults that differ by frame: the
// frame gives its own; the switches have one default each.
class LoopKeys {
public:
    static constexpr int MinPlays = 1; // the number boxes never store less; a count below 1 plays once
    static constexpr int MaxPlays = 999;
    static constexpr int MinPauseSeconds = 0; // no pause between clips
    static constexpr int MaxPauseSeconds = 3600;
    static constexpr int LoopPauseSeconds = 2; // the loop's pause when "JGTime" is missing

    LoopKeys(IniFile& file, QString section);

    const QString& section() const { return m_section; }

    int foreignPlays(int fallback) const; // `LbSpeakCiShu`
    int chinesePlays(int fallback) const; // "ChiSpeakCiShu"
    int pauseSeconds(int fallback = LoopPauseSeconds) const; // "JGTime"
    bool speakChinese() const;            // "SpeakChinese", true when missing
    bool randomOrder() const;             // "RandomOrder", true when missing
    bool muted(bool fallback) const;      // "Mute"
    bool loopAtEnd() const;               // "LoopSpeak": after the last item the first again; false when missing

    bool hasForeignPlays() const;
    bool hasChinesePlays() const;
    bool hasPauseSeconds() const;

    void setForeignPlays(int plays) const;
    void setChinesePlays(int plays) const;
    void setPauseSeconds(int seconds) const;
    void setSpeakChinese(bool on) const;
    void setRandomOrder(bool on) const;
    void setMuted(bool on) const;

private:
    IniFile& m_file;
    QString m_section;
};

// Section "SystemSet": the program's own settings.
class SystemSetKeys {
public:
    explicit SystemSetKeys(IniFile& file);

    int tempo() const; // "Tempo", the shared tempo (−50..50, 0 when missing); nothing writes it
    // `LbTTSSpeed_A`: a study frame's speed slider was moved to `position` (nothing reads it back).
    void storeSliderTempo(int position) const;
    int skinColour() const; // "SkinColor", 0 when missing
    void setSkinColour(int colour) const;
    // "MyFormState": 0 a normal window, 1 a maximised one (other values leave the window as it is).
    int windowState() const;
    void setWindowState(int state) const;
    // "FirstPageTS": how many more runs show the tip on the first-page button (0 when missing).
    int firstPageTipRuns() const;
    void setFirstPageTipRuns(int runs) const;
    // "Hint_TS": how many more runs show the frames' balloon hints (0 when missing).
    int hintRuns() const;
    void setHintRuns(int runs) const;
    // "FirstRun": true until the first start has opened the help.
    bool firstRun() const;
    void setFirstRun(bool first) const;

private:
    IniFile& m_file;
};

// "Sound_TS", the switch of the right and wrong sounds of an answer (true when missing). The word
// first-memorisation exercises read it from section "SystemSet", the other frames from "System".
enum class AnswerSoundSection { SystemSet, System };
bool answerSoundsOn(const IniFile& file, AnswerSoundSection section);
// The right or wrong sound of an answer (effects::playAnswer) when "Sound_TS" of the section is on. False
// when nothing was started.
bool playAnswerSound(bool right, AnswerSoundSection section);

} // namespace lb
