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

// The study modules of the sidebar: which group holds them, their button caption, the component name of
// their frame and their module code (ActiveModule). A module without a frame name is a window, a dialog or
// an action.
struct ModuleInfo {
    int group;             // 0..5
    const char16_t* caption;
    const char16_t* frameName; // empty for the mini window, dialogs and actions
    int code;              // ActiveModule code, 0 for none
    ModuleAction action = ModuleAction::None;
    bool hidden = false;   // a button that exists but is not shown
};

std::span<const ModuleInfo> modules();
const ModuleInfo* moduleByFrameName(const QString& frameName);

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
