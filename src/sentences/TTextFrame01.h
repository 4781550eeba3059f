#pragma once

#include "sentences/SentenceStudy.h"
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
class TTextFrame01 final : public LessonFrame, private SentenceStudy {
    Q_OBJECT
public:
    enum Page { Browse = 0, Input = 1, Empty = 2 };
    static constexpr int PageButtonDelayMs = 200;
    static constexpr int SpeakTimerStartMs = 100; // `Speak_Timer` as made; the browse page sets it to 500

    explicit TTextFrame01(QWidget* parent = nullptr);
    ~TTextFrame01() override;

    // The frame contract.
    void Start() override;
    void closeFrame() override;
    void prepareForLessonChange() override;
    bool hasFullScreen() const override { return true; }
    QString fullScreenWord() const override;
    QString fullScreenMeaning() const override;
    int recordNumber() const override { return m_cursor.recordNumber(); }
    int recordCount() const override { return m_cursor.recordCount(); }
    void goToFirstRecord() override;
    void playCurrentClipOnce() override;
    void playbackFinished() override;

    SentenceBrowsePage& browsePage() const { return *m_browse; }
    SentenceInputPage& inputPage() const { return *m_input; }
    LoopSettingsPanel& settingsPanel() const { return *m_settings; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // SentenceStudy
    SessionCursor& cursor() override { return m_cursor; }
    int total() const override { return m_total; }
    QString lessonName() const override { return m_lesson.lesson; }
    ClipSpeaker& speaker() override { return *m_speaker; }
    void reloadLesson() override;
    void showChooseLessonHint(int afterMs) override { showLessonHintAfter(afterMs); }
    void notifyDisplayChanged() override { Q_EMIT displayChanged(); }
    void removeCurrentSentence() override;
    void requeueCurrentSentence() override;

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
