#pragma once

#include "words/WordPage.h"

#include <QStringList>

class QLabel;
class QPushButton;

namespace lb {

class RecordingPanel;

// Page 1, "跟读记忆": one word at a time with its reading and meaning, the previous and next words beside
// it ("GD_YX_WX_Disp"), the mark of a word read aloud (`GD_Flag`), and the recording panel with which the
// learner records himself and hears it back. The main window's Enter/Space and arrow keys press "发 音",
// "上一个" and "下一个" (sSpeedButton18, 15, 16).
class WordFollowPage final : public WordPage {
    Q_OBJECT
public:
    WordFollowPage(LessonStudy& study, QWidget* parent);

    // The frame's start: the recording panel's devices, inputs, level and spectrum.
    void startRecordingPanel();
    // The skin's colour changed: the spectrum display takes the new colours.
    void recolourSpectrum();

    void clearDisplay() override;
    void showLoaded(bool resumed) override;
    void rowChanged() override;
    void valuesChanged() override;
    // A key the main window saw first: Return, Enter and Space speak the word (not while a play loop
    // runs), the arrows step as "上一个" and "下一个" do. True when the key was used.
    bool globalKey(int key);

    RecordingPanel* recordingPanel() const { return m_recording; }
    const QStringList& displayList() const { return m_displayList; }

private:
    void rebuildDisplayList();
    void showRow();
    void showNeighbours();
    void showPositionAndButtons();
    void markRead();

    QLabel* m_previousWord;
    QLabel* m_word;
    QLabel* m_reading;
    QLabel* m_meaning;
    QLabel* m_nextWord;
    QLabel* m_position;
    QLabel* m_markPicture;
    QPushButton* m_previousButton;
    QPushButton* m_nextButton;
    QPushButton* m_markButton;
    QPushButton* m_speakButton;
    RecordingPanel* m_recording;
    QStringList m_displayList; // the word of every row, in table order
};

} // namespace lb
