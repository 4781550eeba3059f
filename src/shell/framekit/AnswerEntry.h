#pragma once

#include "base/Clock.h"
#include "study/StudySettings.h"

#include <QObject>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace lb {

// The answer row of the typing pages (word spelling, word dictation, sentence input): the answer box that
// checks on Enter, the right or wrong mark, the "发 音" button, and the follow-up timer that lets the mark
// show a while before the item leaves the list (right) or goes to its end (wrong). The widgets belong to
// the page; the page decides what counts as right and what the follow-up does.
class AnswerEntry final : public QObject {
    Q_OBJECT
public:
    static constexpr int RightFollowUpMs = 1500;
    static constexpr int WrongFollowUpMs = 3500;
    static constexpr int ResultSize = 40;

    // The controls are named "AnswerEdit", "ResultPicture" and "AnswerTimer" followed by `nameSuffix`; the
    // speak button takes `speakName`.
    AnswerEntry(QWidget* page, const QString& nameSuffix, const QString& speakName, int answerFontSize,
                const QString& placeholder);

    // The row: the caption, the answer box, the mark and the speak button.
    QHBoxLayout* makeRow(const QString& caption);

    QLineEdit* edit() const { return m_edit; }
    QPushButton* speakButton() const { return m_speak; }
    // The answer box is empty or holds only spaces.
    bool blank() const;
    // The mark and the answer box emptied.
    void clear();
    // Shows the mark with its tooltip and plays its sound ("Sound_TS" of `soundSection`); the answer is
    // kept as the last one.
    void showMark(bool right, AnswerSoundSection soundSection);
    // 1 right, 0 wrong (-1 before the first answer).
    int lastAnswer() const { return m_lastAnswer; }
    // Starts the wait after the last answer: RightFollowUpMs or WrongFollowUpMs.
    void startFollowUp();
    // The answer given has nothing more to do.
    void stop() { m_followUp.stop(); }

Q_SIGNALS:
    // Enter was pressed in the answer box (the key is consumed).
    void entered();
    // The wait after an answer is over; `right` is the last answer.
    void followUpDue(bool right);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_page;
    QLineEdit* m_edit;
    QLabel* m_result;
    QPushButton* m_speak;
    Timer m_followUp;
    int m_lastAnswer = -1;
};

} // namespace lb
