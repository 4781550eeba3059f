#include "shell/Modules.h"

#include <array>

namespace lb {

namespace {

// Group 0's buttons are designed as "外语…" and shown as "日语…".
constexpr std::array<ModuleInfo, 22> table{{
    {0, u"日语语音", u"VoiceFrame1", module::VoiceFrame1},
    {0, u"日语字母", u"VoiceFrame2", module::VoiceFrame2},
    {0, u"日语音标", u"VoiceFrame3", module::VoiceFrame3},
    {1, u"单词初记", u"WordFrame01", module::WordFrame01},
    {1, u"单词复习", u"WordFrame02", module::WordFrame02},
    {1, u"迷你单词", u"", module::MiniWord, ModuleAction::Window},
    {1, u"朗读句子", u"TextFrame01", module::TextFrame01},
    {2, u"语音复读", u"VoiceRepeatFrame", module::VoiceRepeat},
    {2, u"MP3制作", u"VoiceOutFrame", module::VoiceOut},
    {2, u"阅读翻译", u"ReadTranFrame", module::ReadTran},
    {2, u"语法学习", u"GrammarFrame", module::Grammar, ModuleAction::None, true},
    {3, u"单词拆图", u"GameFrame1", module::Game1},
    {3, u"单词连线", u"GameFrame2", module::Game2},
    {3, u"单词打字", u"", module::None, ModuleAction::None, true},
    {4, u"系统设置", u"", module::None, ModuleAction::SpeechSettings},
    {4, u"软件升级", u"", module::None},
    {4, u"用户单词", u"UserWordFrame", module::UserWord},
    {4, u"用户句子", u"UserSentenceFrame", module::UserSentence},
    {5, u"软件帮助", u"", module::None, ModuleAction::Help},
    {5, u"关    于", u"", module::None, ModuleAction::About},
    {5, u"软件主页", u"", module::None, ModuleAction::HomePage},
    {5, u"用户反馈", u"", module::None, ModuleAction::Feedback},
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

std::span<const char16_t* const> groupTitles() { return titles; }

} // namespace lb
