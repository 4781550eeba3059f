#pragma once

#include <QWidget>

class QLabel;

namespace lb {

class BrowseButtons;
class BrowseLoop;
class LoopSettingsPanel;
class LessonStudy;
class SessionGrid;

// Page 0, "浏览句子": the grid of the lesson's sentences ("句子", "中文"), the current sentence and its
// translation in large letters, the position "n/count", Play / Stop / "上一个" / "下一个" / "全屏", and the
// automatic play loop (section "Sentence").
//
// "播 放" pressed while a clip still plays stops that clip and ignores one end report that arrives before
// the loop has started its own first clip, so the interrupted clip cannot move the new run on.
class SentenceBrowsePage final : public QWidget {
    Q_OBJECT
public:
    SentenceBrowsePage(LessonStudy& study, LoopSettingsPanel& settings, QWidget* parent);

    void clearDisplay();
    // "1/" total while a lesson loads.
    void showPosition(int row, int count);
    // The grid shows the table while this page is the shown one.
    void setGridShowsTable(bool shows);
    // The lesson was loaded: the first sentence, the buttons, the focus.
    void showLoaded();
    // The current row became another row (not while loading).
    void rowChanged();
    // A study clip ended (the shell routes it while `AutoPlaying` is set).
    void playbackFinished();
    // Stop pressed by the frame (a page button, closing) when the loop runs.
    void pressStopIfPlaying();
    // The frame closes: nothing more of the loop may fire.
    void halt();

    QString sentenceText() const;
    QString translationText() const;
    bool skipNextFinish() const { return m_skipNextFinish; }
    BrowseLoop& browseLoop() const { return *m_loop; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRow();
    void stopClipStillPlaying();

    LessonStudy& m_study;
    QWidget* m_sentencePanel;
    QWidget* m_translationPanel;
    QLabel* m_sentence;
    QLabel* m_translation;
    QLabel* m_position;
    BrowseButtons* m_buttons;
    SessionGrid* m_grid;
    BrowseLoop* m_loop;
    bool m_skipNextFinish = false;
};

} // namespace lb
