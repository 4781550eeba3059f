#pragma once

#include "base/Clock.h"
#include "sentences/SentenceStudy.h"
#include "shell/StudyFrame.h"
#include "shell/framekit/LoadingFlag.h"
#include "storage/SessionCursor.h"

class QStackedWidget;

namespace lb {

class ClipSpeaker;
class LoopSettingsPanel;
class ModeButtonBar;
class SentenceBrowsePage;
class SentenceInputPage;

// The sentence reading frame ("朗读句子", component name "TextFrame01"). It loads the sentences of one
// lesson of the sentence library into the session table `TextTemp`; two buttons choose its page of
// sPageControl1: "浏览句子" browses them with the automatic play loop (also in full screen), "输入练习"
// has the learner type each sentence from hearing until every one was answered right. Until a button was
// used the frame shows an empty page. Nothing of a pass is kept when the frame closes; only the settings.
class TTextFrame01 final : public StudyFrame, private SentenceStudy {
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
    Lesson* currentLesson(Library library) override;
    QLabel* lessonLabel() override;
    Timer* loadTimer() override { return &m_timer1; }
    void prepareForLessonChange() override;
    bool hasFullScreen() const override { return true; }
    QString fullScreenWord() const override;
    QString fullScreenMeaning() const override;
    int recordNumber() const override { return m_cursor.recordNumber(); }
    int recordCount() const override { return m_cursor.recordCount(); }
    void goToFirstRecord() override;
    void playCurrentClipOnce() override;
    void playbackFinished() override;

    int currentPage() const;
    int totalLoaded() const { return m_total; }
    bool loading() const { return m_loading.isSet(); }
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
    void showChooseLessonHint(int afterMs) override;
    void notifyDisplayChanged() override { Q_EMIT displayChanged(); }
    void removeCurrentSentence() override;
    void requeueCurrentSentence() override;

    void pageButtonPressed(int page);
    void loadLesson(); // Timer1
    void onRowChanged();

    LoadingFlag m_loading;
    Lesson m_lesson;
    SessionCursor m_cursor;
    ClipSpeaker* m_speaker;
    ModeButtonBar* m_pageButtons;
    LoopSettingsPanel* m_settings;
    QStackedWidget* m_pages;
    SentenceBrowsePage* m_browse;
    SentenceInputPage* m_input;
    Timer m_timer1;
    int m_total = 0;
    bool m_requeueing = false;
    bool m_closed = false;
};

} // namespace lb
