#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace lb {

class ItemDisplay;
class RecordingPanel;
class SessionCursor;

// What "语音复读" shows of its lesson: the item (ItemDisplay, 34 % rows), its position "n/count",
// "上一个" / "下一个" / "发 音", and the recording panel with which the learner records himself ("录 音")
// and hears it back ("试 听"). Every row change shows the row, forgets the learner's recording of the item
// before, sets the buttons (no "上一个" on the first row, no "下一个" on the last) and speaks the item once.
class VoiceRepeatPanel : public QWidget {
    Q_OBJECT
public:
    // `speak` plays the current item's Japanese recording on the study channel at the frame's tempo.
    VoiceRepeatPanel(SessionCursor& cursor, std::function<void()> speak, QWidget* parent = nullptr);

    // While a lesson loads: empty labels, the position "1/" + the rows to come.
    void showLoading(int rowsToCome);
    // The lesson is in its table: the first row shown and spoken.
    void showLoaded(bool sentences);
    // The cursor moved (the buttons, or anything else outside loading).
    void rowChanged();
    void clear();

    ItemDisplay* display() const { return m_display; }
    QLabel* positionLabel() const { return m_position; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* speakButton() const { return m_speak; }
    RecordingPanel* recordingPanel() const { return m_recording; }

private:
    void showRow();

    SessionCursor& m_cursor;
    std::function<void()> m_speakItem;
    bool m_sentences = false;
    ItemDisplay* m_display;
    QLabel* m_position;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_speak;
    RecordingPanel* m_recording;
};

} // namespace lb
