#pragma once

#include "words/WordLessonFrame.h"

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace lb {

class ModeButtonBar;
class ReviewChoicePage;
class ReviewDictationPage;
class ReviewRecallPage;

// The word review frame ("单词复习", component name "WordFrame02"). It loads the words of one lesson of the
// word library into the session table `WordTemp` and reviews them in three modes, one per page of
// sPageControl1: recall ("回想记忆"), listen and choose among four answers ("听选记忆") and dictation
// ("听写记忆"). Words answered wrongly come back later in the same pass. A mode left with words remaining is
// saved (UnFinishedWord2, and the listen-and-choose queue in "data\WZStrList.dat") and offered again at the
// next start. There is no automatic play loop: the settings panel's boxes only show their keys.
class TWordFrame02 final : public WordLessonFrame {
    Q_OBJECT
public:
    enum Page { Recall = 0, Choice = 1, Dictation = 2 };
    static constexpr int ModeButtonDelayMs = 200;

    TWordFrame02(StudyContext& context, QWidget* parent);
    ~TWordFrame02() override;

    // The frame contract.
    void Start() override;
    void closeFrame() override;
    void prepareForLessonChange() override;

    ReviewChoicePage* choicePage() const { return m_choice; }
    ReviewRecallPage* recallPage() const { return m_recall; }
    ReviewDictationPage* dictationPage() const { return m_dictation; }

private:
    // LessonStudy
    void reloadLesson() override;
    void pressModeButton(int page) override;

    WordPage* page(int index) const override;
    void modeButtonPressed(int page);
    void loadLesson() override;
    void showLoaded(int shown, std::vector<int> questions, bool resumed);
    // The saved listen-and-choose queue, when it can be read and fits the restored table.
    std::optional<std::vector<int>> savedQueue() const;
    void clearPages();

    ModeButtonBar* m_modes;
    QPushButton* m_saveWord;
    ReviewRecallPage* m_recall;
    ReviewChoicePage* m_choice;
    ReviewDictationPage* m_dictation;
};

} // namespace lb
