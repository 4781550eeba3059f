#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QLabel;

namespace lb {

class SessionCursor;

// The word card of the recall and spelling pages: the word with its reading, the reading, the meaning, the
// counters "完成:" and "总共:", and the three display modes that decide what shows before the answer:
// 1 "单词认知" the word; 2 "词义认知" the reading and the meaning; 3 "听力认知" nothing (listening only).
// Hidden labels keep their place, so the card does not jump when they show.
class WordCard : public QWidget {
    Q_OBJECT
public:
    // `suffix` tells the pages' controls apart ("2", "3"): WordLabel2, ReadingLabel2, MeaningLabel2,
    // DoneLabel2, TotalLabel2, ModeRadio2_1 … ModeRadio2_3.
    WordCard(const QString& suffix, QWidget* parent);
    // A card with display modes of other names (modes 1, 2, ... in the order given; none: no mode buttons).
    // What each mode shows is then the page's to decide.
    WordCard(const QString& suffix, const QStringList& modeCaptions, QWidget* parent);

    void clear();
    // Fills the three labels from the current row (the reading label keeps its text when `Roman` is empty).
    void fill(const SessionCursor& row);
    void applyMode(int mode);
    void showAll();
    void showCounters(int done, int total);
    void resetCounters();

    QButtonGroup* modeButtons() const { return m_modes; }
    // Checks the radio button of the mode without reporting a choice.
    void checkMode(int mode);
    // The radio buttons and the counters, for the page's layout.
    QWidget* modeBox() const { return m_modeBox; }
    QWidget* counters() const { return m_counterBox; }
    // The three labels, for pages that fill or show them their own way.
    QLabel* wordLabel() const { return m_word; }
    QLabel* readingLabel() const { return m_reading; }
    QLabel* meaningLabel() const { return m_meaning; }

Q_SIGNALS:
    // The learner chose a mode.
    void modeChosen(int mode);

private:
    QLabel* m_word;
    QLabel* m_reading;
    QLabel* m_meaning;
    QLabel* m_done;
    QLabel* m_total;
    QWidget* m_modeBox;
    QWidget* m_counterBox;
    QButtonGroup* m_modes;
};

} // namespace lb
