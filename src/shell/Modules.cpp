#include "shell/Modules.h"

#include <array>

namespace lb {

namespace {

using enum ModuleAction;
namespace ev = frameevent;

// Group 0's buttons are designed as "外语…" and shown as "日语…".
constexpr std::array<ModuleInfo, 22> table{{
    {.group = 0, .caption = u"日语语音", .frameName = u"VoiceFrame1", .code = module::VoiceFrame1},
    {.group = 0, .caption = u"日语字母", .frameName = u"VoiceFrame2", .code = module::VoiceFrame2,
     .geometry = FrameGeometry::FixedKana, .close = {.stopRecorderSound = true},
     .events = ev::RecordingDuration | ev::RecordingFinalized | ev::WaveAnalysis},
    {.group = 0, .caption = u"日语音标", .frameName = u"VoiceFrame3", .code = module::VoiceFrame3,
     .geometry = FrameGeometry::FixedKana, .close = {.stopRecorderSound = true}},
    {.group = 1, .caption = u"单词初记", .frameName = u"WordFrame01", .code = module::WordFrame01,
     .wordLesson = {u"WordSteno"}, .userWordMenu = true, .savesWords = true, .fullScreen = true,
     .close = {.stopRecorderSound = true, .clearAutoPlaying = true}, .events = ev::StudyClipFinished},
    {.group = 1, .caption = u"单词复习", .frameName = u"WordFrame02", .code = module::WordFrame02,
     .wordLesson = {u"WordReview"}, .userWordMenu = true, .savesWords = true},
    {.group = 1, .caption = u"迷你单词", .frameName = u"", .code = module::MiniWord, .action = Window,
     .events = ev::StudyClipFinished},
    {.group = 1, .caption = u"朗读句子", .frameName = u"TextFrame01", .code = module::TextFrame01,
     .sentenceLesson = {u"Sentence"}, .userWordMenu = true, .fullScreen = true, .events = ev::StudyClipFinished},
    {.group = 2, .caption = u"语音复读", .frameName = u"VoiceRepeatFrame", .code = module::VoiceRepeat,
     .wordLesson = {u"VoiceRepeat", u"c"}, .sentenceLesson = {u"VoiceRepeat", u"j"}, .lessonChangeStopsClips = true,
     .close = {.stopRecorderSound = true, .stopPlayerChannel3 = true}},
    {.group = 2, .caption = u"MP3制作", .frameName = u"VoiceOutFrame", .code = module::VoiceOut,
     .wordLesson = {u"VoiceOut", u"c"}, .sentenceLesson = {u"VoiceOut", u"j"}, .lessonChangeStopsClips = true,
     .events = ev::StudyClipFinished},
    {.group = 2, .caption = u"阅读翻译", .frameName = u"ReadTranFrame", .code = module::ReadTran,
     .close = {.clearAutoPlaying = true, .stopPlayerChannel3 = true}, .events = ev::StudyClipFinished},
    {.group = 2, .caption = u"语法学习", .frameName = u"GrammarFrame", .code = module::Grammar, .hidden = true},
    {.group = 3, .caption = u"单词拆图", .frameName = u"GameFrame1", .code = module::Game1,
     .wordLesson = {u"Game01"}, .lessonChangeStopsClips = true},
    {.group = 3, .caption = u"单词连线", .frameName = u"GameFrame2", .code = module::Game2,
     .wordLesson = {u"Game02"}, .lessonChangeStopsClips = true},
    {.group = 3, .caption = u"单词打字", .frameName = u"", .code = module::None, .hidden = true},
    {.group = 4, .caption = u"系统设置", .frameName = u"", .code = module::None, .action = SpeechSettings},
    {.group = 4, .caption = u"软件升级", .frameName = u"", .code = module::None},
    {.group = 4, .caption = u"用户单词", .frameName = u"UserWordFrame", .code = module::UserWord,
     .close = {.disconnectUserData = true}},
    {.group = 4, .caption = u"用户句子", .frameName = u"UserSentenceFrame", .code = module::UserSentence,
     .close = {.disconnectUserData = true}},
    {.group = 5, .caption = u"软件帮助", .frameName = u"", .code = module::None, .action = Help},
    {.group = 5, .caption = u"关    于", .frameName = u"", .code = module::None, .action = About},
    {.group = 5, .caption = u"软件主页", .frameName = u"", .code = module::None, .action = HomePage},
    {.group = 5, .caption = u"用户反馈", .frameName = u"", .code = module::None, .action = Feedback},
}};

constexpr std::array<const char16_t*, 6> titles{u"日语发音", u"单词句子", u"语音工具", u"单词游戏", u"系统设置",
                                                 u"软件帮助"};

} // namespace

std::span<const ModuleInfo> modules() { return table; }

const ModuleInfo* moduleByFrameName(const QString& frameName) {
    if (frameName.isEmpty()) {
        return nullptr;
    }
    for (const ModuleInfo& m : table) {
        if (frameName == QString::fromUtf16(m.frameName)) {
            return &m;
        }
    }
    return nullptr;
}

const ModuleInfo* moduleByCode(int code) {
    if (code == module::None) {
        return nullptr;
    }
    for (const ModuleInfo& m : table) {
        if (m.code == code) {
            return &m;
        }
    }
    return nullptr;
}

const ModuleInfo* moduleByCaption(int group, const QString& caption) {
    for (const ModuleInfo& m : table) {
        if (m.group == group && caption == QString::fromUtf16(m.caption)) {
            return &m;
        }
    }
    return nullptr;
}

std::span<const char16_t* const> groupTitles() { return titles; }

} // namespace lb
