#pragma once

#include "shell/framekit/LessonFrame.h"

namespace lb {

class ModeButtonBar;
class SentenceBrowsePage;
class SentenceInputPage;

// The sentence reading frame ("朗读句子", component name "TextFrame01"). It loads the sentences of one
// lesson of the sentence library into the session table `TextTemp`; two buttons choose its page of
// sPageControl1: "浏览句子" browses them with the automatic play loop (also in full screen), "输入练习"
// has the learner type each sentence from hearing until every one was answered right. Until a button was
// used the frame shows an empty page. Nothing of a pass is kept when the frame closes; only the settings.
class TTextFrame01 final : public LessonFrame {
    Q_OBJECT
public:
    enum Page { Browse = 0, Input = 1, Empty = 2 };
    static constexpr int PageButtonDelayMs = 200;
    static constexpr int SpeakTimerStartMs = 100; // `Speak_Timer` as made; the browse page sets it to 500

    static inline const QString Section = QStringLiteral("Sentence"); // the frame's section of "Config.ini"

    TTextFrame01(StudyContext& context, QWidget* parent);
    ~TTextFrame01() override;

    // The frame contract.
    void Start() override;
    void closeFrame() override;
    void prepareForLessonChange() override;
    QString fullScreenWord() const override;
    QString fullScreenMeaning() const override;
    void playbackFinished() override;

    SentenceBrowsePage& browsePage() const { return *m_browse; }
    SentenceInputPage& inputPage() const { return *m_input; }
    LoopSettingsPanel& settingsPanel() const { return *m_settings; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // LessonStudy
    void pressModeButton(int page) override;
    void moveCurrentItemToEnd() override;
    BrowseLoop* browseLoop() const override;

    void pageButtonPressed(int page);
    // Shows "汉语发音" ticked or not without storing it.
    void showSpeakChineseQuietly(bool on);
    void loadLesson() override;
    void onRowChanged();

    ModeButtonBar* m_pageButtons;
    SentenceBrowsePage* m_browse;
    SentenceInputPage* m_input;
};

} // namespace lb
