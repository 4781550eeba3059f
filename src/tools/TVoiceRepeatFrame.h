#pragma once

#include "tools/ToolLessonFrame.h"

namespace lb {

class LoopSettingsPanel;
class VoiceRepeatPanel;

// The voice repeater ("语音复读", component name "VoiceRepeatFrame"): the learner steps through the words
// or the sentences of one lesson, hears each item's Japanese recording ("发 音", on the study channel at the
// speed slider's tempo), records himself ("录 音", with the live spectrum, no time limit) and hears himself
// back ("试 听"). Every item plays once when it becomes current; his recording of the item before is
// forgotten. Nothing plays beyond the current item. Only "随机顺序" and the speed slider of the settings
// row work here; the counts, "汉语发音" and "关闭声音" are shown disabled.
class TVoiceRepeatFrame final : public ToolLessonFrame {
    Q_OBJECT
public:
    static inline const QString Section = QStringLiteral("VoiceRepeat");

    TVoiceRepeatFrame(StudyContext& context, QWidget* parent);
    ~TVoiceRepeatFrame() override;

    // The frame contract.
    void Start() override;
    void closeFrame() override;
    void recolour() override;

    LoopSettingsPanel& settingsPanel() const { return *m_settings; }
    VoiceRepeatPanel& repeatPanel() const { return *m_repeat; }

private:
    bool randomOrder() const override;
    void clearItem() override;
    void showLoaded(int rows) override;
    void rowChanged() override;
    void kindChanging() override;

    // "发 音": the current item's Japanese recording once.
    void speak();

    LoopSettingsPanel* m_settings;
    VoiceRepeatPanel* m_repeat;
    bool m_closed = false;
};

} // namespace lb
