#pragma once

#include "words/WordPage.h"

class QLabel;
class QPushButton;

namespace lb {

class BrowseButtons;
class BrowseLoop;
class LoopSettingsPanel;
class PlayLoop;
class SessionGrid;

// Page 0, "浏览记忆": the grid of the lesson's words, the current word and its meaning in large letters,
// the position "n/total", Play / Stop / "上一个" / "下一个", "全屏", "存到用户词库", and the automatic play
// loop (section "WordSteno").
class WordBrowsePage final : public WordPage {
    Q_OBJECT
public:
    WordBrowsePage(LessonStudy& study, LoopSettingsPanel& settings, QWidget* parent);

    void clearDisplay() override;
    void enter() override;
    void showLoaded(bool resumed) override;
    void rowChanged() override;

    // "1/" total while a lesson loads.
    void showPosition(int row, int total);
    // The grid shows the table (browse) or nothing (the exercise pages).
    void setGridShowsTable(bool shows);
    // A clip of the loop ended (the shell routes it while `AutoPlaying` is set).
    void playbackFinished();
    // Stop pressed by the frame (a mode button) when the loop runs.
    void pressStopIfPlaying();
    // The frame closes: nothing more of the loop may fire.
    void halt();

    QString wordText() const;
    QString meaningText() const;
    SessionGrid* grid() const { return m_grid; }
    BrowseButtons* buttons() const { return m_buttons; }
    PlayLoop& loop();
    BrowseLoop& browseLoop() const { return *m_loop; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRow();

    QWidget* m_wordPanel;
    QWidget* m_meaningPanel;
    QLabel* m_word;
    QLabel* m_meaning;
    QLabel* m_position;
    BrowseButtons* m_buttons;
    QPushButton* m_saveWord;
    SessionGrid* m_grid;
    BrowseLoop* m_loop; // the buttons, the play loop, speaking after a move
};

} // namespace lb
