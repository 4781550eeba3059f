#pragma once

#include "tools/ToolLessonFrame.h"

namespace lb {

class ItemDisplay;
class OutputFolderRow;
class RenderControls;
class SpeedSlider;
class VoiceOutSettingsPanel;

// The MP3 maker ("MP3制作", component name "VoiceOutFrame"): makes one lesson — its words or its
// sentences — into one MP3 for listening away from the program, with a lyrics file (LRC) whose lines show
// each Japanese item as it is heard. The boxes of section "VoiceOut" say how (plays per item, the pause, the
// order, "汉语发音", "随机顺序", "输出歌词" and its encoding); the files go to the output folder + the book
// + "-单词" / "-句子". "开 始" renders on a worker (the window stays responsive, the time and the gauge move,
// the item being written shows); "停 止" leaves a shorter, valid MP3 and complete lyrics.
class TVoiceOutFrame final : public ToolLessonFrame {
    Q_OBJECT
public:
    TVoiceOutFrame(StudyContext& context, QWidget* parent);
    ~TVoiceOutFrame() override;

    // The frame contract.
    void Start() override;
    void closeFrame() override;
    void prepareForLessonChange() override;

    VoiceOutSettingsPanel& settingsPanel() const { return *m_settings; }
    OutputFolderRow& folderRow() const { return *m_folder; }
    ItemDisplay& display() const { return *m_display; }
    RenderControls& runControls() const { return *m_controls; }
    SpeedSlider& speedSlider() const { return *m_speed; }

private:
    bool randomOrder() const override;
    void clearItem() override;
    void showLoaded(int rows) override;
    void rowChanged() override;

    // "开 始": what to render, or nothing (an empty lesson).
    std::optional<struct RenderRequest> prepareRendering();
    // The boxes that change what is made are locked while it is made.
    void lockSettings(bool locked);

    VoiceOutSettingsPanel* m_settings;
    SpeedSlider* m_speed;
    OutputFolderRow* m_folder;
    ItemDisplay* m_display;
    RenderControls* m_controls;
    bool m_closed = false;
};

} // namespace lb
