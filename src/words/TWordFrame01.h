#pragma once

#include "words/WordLessonFrame.h"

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
class TWordFrame01 final : public WordLessonFrame {
    Q_OBJECT
public:
    enum Page { Browse = 0, Follow = 1, Recall = 2, Spell = 3 };
    static constexpr int ModeButtonDelayMs = 200;

    TWordFrame01(StudyContext& context, QWidget* parent);
    ~TWordFrame01() override;

    // The frame contract.
    void Start() override;
    void closeFrame() override;
    void prepareForLessonChange() override;
    // Return, Enter, Space and the arrows on the follow-reading page.
    bool globalKey(int key) override;
    QString fullScreenWord() const override;
    QString fullScreenMeaning() const override;
    void playbackFinished() override;
    void recolour() override;

private:
    // LessonStudy
    void pressModeButton(int page) override;

    WordPage* page(int index) const override;
    BrowseLoop* browseLoop() const override;
    void modeButtonPressed(int page);
    void loadLesson() override;
    void showLoaded(int shown, bool resumed);

    ModeButtonBar* m_modes;
    WordBrowsePage* m_browse;
    WordFollowPage* m_follow;
    WordRecallPage* m_recall;
    WordSpellPage* m_spell;
};

} // namespace lb
