#pragma once

#include <QString>

#include <span>

namespace lb {

// What a sidebar button without a frame does.
enum class ModuleAction {
    None,           // a frame, or a button with no action
    Window,         // a window of its own, registered by a feature folder ("迷你单词")
    SpeechSettings, // the speech settings dialog
    Help,           // the help window at its first page
    About,          // the start window shown again
    HomePage,       // the maker's home page in the browser
    Feedback,       // the feedback mail in the mail program
};

// Where a frame keeps its lesson choice of one library: the section of "Config.ini" and the prefix of the six
// lesson keys ("" or "c"/"j" for the frames that keep a lesson of each library). No section: the frame does
// not use that library's lesson menu.
struct LessonKeysAt {
    const char16_t* section = nullptr;
    const char16_t* prefix = u"";
    bool used() const { return section != nullptr; }
};

// What the shell does after a frame closed itself, before it is freed.
struct CloseSteps {
    bool stopRecorderSound = false;  // the recorder's playback of the learner's recording
    bool clearAutoPlaying = false;   // `AutoPlaying`
    bool stopPlayerChannel3 = false; // the study clips' channel, stopped and released
    bool disconnectUserData = false; // "User_Data"
};

// Where a frame sits in the work area.
enum class FrameGeometry {
    Fill,      // the work area less a 5-pixel margin
    FixedKana, // the kana frames: 804×626 centred when the area has room, else as Fill
};

// The audio events a frame wants from the shell (StudyFrame's handlers of the same names).
namespace frameevent {
constexpr unsigned StudyClipFinished = 1u << 0;  // a study clip ended while `AutoPlaying` is set (its play loop)
constexpr unsigned RecordingDuration = 1u << 1;  // the recorder's running duration
constexpr unsigned RecordingFinalized = 1u << 2; // a finished recording, handed to channel 2 and measured first
constexpr unsigned WaveAnalysis = 1u << 3;       // the waveform analysis of a channel ended
} // namespace frameevent

// One row per sidebar module: which group holds it, its button caption, the component name of its frame,
// its module code (ActiveModule), and everything the shell does differently for it. A module without a
// frame name is a window, a dialog or an action. The shell reads these facts here and nowhere else.
struct ModuleInfo {
    int group;             // 0..5
    const char16_t* caption;
    const char16_t* frameName; // empty for the mini window, dialogs and actions
    int code;              // ActiveModule code, 0 for none
    ModuleAction action = ModuleAction::None;
    bool hidden = false;   // a button that exists but is not shown

    LessonKeysAt wordLesson;     // the word library menu and where the choice is kept
    LessonKeysAt sentenceLesson; // the sentence library menu and where the choice is kept
    bool userWordMenu = false;   // the frame's start rebuilds the user word menu ("保存单词到")
    bool savesWords = false;     // its current word can be saved there; "用户单词管理" is not offered over it
    // Choosing another lesson stops the study clips' channel: frames that play clips outside a play loop.
    bool lessonChangeStopsClips = false;
    bool fullScreen = false;     // the full-screen window mirrors it and drives its play loop
    FrameGeometry geometry = FrameGeometry::Fill;
    CloseSteps close;
    unsigned events = 0;         // frameevent:: flags
};

std::span<const ModuleInfo> modules();
const ModuleInfo* moduleByFrameName(const QString& frameName);
const ModuleInfo* moduleByCode(int code);
// The row of a sidebar button (group and caption), nullptr for none.
const ModuleInfo* moduleByCaption(int group, const QString& caption);
// The lesson keys of a module for one library.
inline const LessonKeysAt& lessonKeysOf(const ModuleInfo& module, bool wordLibrary) {
    return wordLibrary ? module.wordLesson : module.sentenceLesson;
}

// Sidebar group titles, top to bottom.
std::span<const char16_t* const> groupTitles();

namespace module {
constexpr int None = 0;
constexpr int VoiceFrame1 = 1;
constexpr int VoiceFrame2 = 2;
constexpr int VoiceFrame3 = 3;
constexpr int WordFrame01 = 4;
constexpr int WordFrame02 = 5;
constexpr int MiniWord = 6;
constexpr int TextFrame01 = 7;
constexpr int VoiceRepeat = 8;
constexpr int VoiceOut = 9;
constexpr int ReadTran = 10;
constexpr int Grammar = 11;
constexpr int Game1 = 12;
constexpr int Game2 = 13;
constexpr int UserWord = 14;
constexpr int UserSentence = 15;
} // namespace module

} // namespace lb
