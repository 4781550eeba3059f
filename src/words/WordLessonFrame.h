#pragma once

#include "shell/framekit/LessonFrame.h"
#include "words/WordPage.h"

class QLabel;

namespace lb {

// What the two word frames (first memorisation, review) share beyond a lesson frame: the mode label
// "LearnPositionLabel", and showing a row when the cursor moves to it.
class WordLessonFrame : public LessonFrame {
    Q_OBJECT
public:
    // The frame contract: "保存单词到" saves the current word.
    SessionCursor* wordCursor() override { return &m_cursor; }

protected:
    WordLessonFrame(const QString& componentName, StudyContext& context, int loadDelayMs, QWidget* parent);

    // LessonStudy
    void setModeLabel(const QString& text) override;
    void moveCurrentItemToEnd() override;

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
