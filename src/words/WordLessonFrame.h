#pragma once

#include "shell/framekit/LessonFrame.h"
#include "words/WordStudy.h"

class QLabel;

namespace lb {

// What the two word frames (first memorisation, review) share beyond a lesson frame: the pages' view of the
// frame (`WordStudy`), the mode label "LearnPositionLabel", and showing a row when the cursor moves to it.
class WordLessonFrame : public LessonFrame, protected WordStudy {
    Q_OBJECT
public:
    // The frame contract: "保存单词到" saves the current word.
    SessionCursor* wordCursor() override { return &m_cursor; }

protected:
    WordLessonFrame(const QString& componentName, int loadDelayMs, QWidget* parent);

    // WordStudy
    SessionCursor& cursor() override { return m_cursor; }
    int total() const override { return m_total; }
    bool isLoading() const override { return m_loading.isSet(); }
    QString lessonName() const override { return m_lesson.lesson; }
    ClipSpeaker& speaker() override { return *m_speaker; }
    void setModeLabel(const QString& text) override;
    void showChooseLessonHint(int afterMs) override { showLessonHintAfter(afterMs); }
    void removeCurrentWord() override;
    void moveCurrentWordToEnd() override;

    // The page of sPageControl1 at `index`.
    virtual WordPage* page(int index) const = 0;
    // The cursor's row changed: a new row is shown on the current page; the same row again means only its
    // values changed (a mark was set). Nothing while loading or reordering.
    void onRowChanged();
    void showCurrentRow();
    // Connects onRowChanged, after the pages' own views of the cursor (the browse grid follows it first).
    void showRowsAsTheCursorMoves();

    QLabel* m_modeLabel;     // "LearnPositionLabel", the mode's caption on the right of the mode buttons
    qint64 m_shownRowId = 0; // the row the current page shows
};

} // namespace lb
