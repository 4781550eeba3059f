#pragma once

#include "shell/framekit/LessonFrame.h"
#include "words/WordStudy.h"

#include <array>

class QLabel;

namespace lb {

class ModeButtonBar;
class WordBrowsePage;
class WordFollowPage;
class WordRecallPage;
class WordSpellPage;

// The word first-memorisation frame ("单词初记", component name "WordFrame01"). It loads the words of one
// lesson of the word library into the session table `WordTemp` and lets the learner work through them in
// four modes, one per page of sPageControl1: browse with the automatic play loop, follow-reading with
// recording, word-by-word recall, spelling. A mode left with words remaining is saved (UnFinishedWord1)
// and offered again at the next start.
class TWordFrame01 final : public LessonFrame, private WordStudy {
    Q_OBJECT
public:
    enum Page { Browse = 0, Follow = 1, Recall = 2, Spell = 3 };
    static constexpr int ModeButtonDelayMs = 200;

    explicit TWordFrame01(QWidget* parent = nullptr);
    ~TWordFrame01() override;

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
    SessionCursor* wordCursor() override { return &m_cursor; }
    void playbackFinished() override;

private:
    // WordStudy
    SessionCursor& cursor() override { return m_cursor; }
    int total() const override { return m_total; }
    bool isLoading() const override { return m_loading.isSet(); }
    QString lessonName() const override { return m_lesson.lesson; }
    ClipSpeaker& speaker() override { return *m_speaker; }
    void setModeLabel(const QString& text) override;
    void reloadLesson() override;
    void pressModeButton(int page) override;
    void showChooseLessonHint(int afterMs) override { showLessonHintAfter(afterMs); }
    void notifyDisplayChanged() override { Q_EMIT displayChanged(); }
    void removeCurrentWord() override;
    void moveCurrentWordToEnd() override;

    WordPage* page(int index) const;
    void modeButtonPressed(int page);
    void loadLesson() override;
    void onRowChanged();
    void showCurrentRow();

    ModeButtonBar* m_modes;
    QLabel* m_modeLabel;
    WordBrowsePage* m_browse;
    WordFollowPage* m_follow;
    WordRecallPage* m_recall;
    WordSpellPage* m_spell;
    qint64 m_shownRowId = 0;
};

} // namespace lb
