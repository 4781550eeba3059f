#pragma once

#include <QString>

namespace lb {

class ClipSpeaker;
class SessionCursor;

namespace sentencestudy {
// The frame's section of "Config.ini".
inline const QString Section = QStringLiteral("Sentence");
} // namespace sentencestudy

// What the pages of the sentence reading frame share with the frame: the session table `TextTemp` and its
// cursor, the lesson, the speak timer, and the frame's own steps the pages ask for.
class SentenceStudy {
public:
    virtual ~SentenceStudy() = default;

    virtual SessionCursor& cursor() = 0;
    // Sentences in the lesson at the last load.
    virtual int total() const = 0;
    virtual QString lessonName() const = 0;
    // `Speak_Timer`: the current sentence's Japanese clip once.
    virtual ClipSpeaker& speaker() = 0;

    // Reloads the lesson (the load timer).
    virtual void reloadLesson() = 0;
    // The choose-lesson balloon after the delay.
    virtual void showChooseLessonHint(int afterMs) = 0;
    // The texts or the position the full-screen window mirrors changed.
    virtual void notifyDisplayChanged() = 0;

    // Removes the current row (answered right); the next row shows by the row change.
    virtual void removeCurrentSentence() = 0;
    // Moves the current row to the back of the queue with all its values (clips included) and shows the
    // first row, as one change.
    virtual void requeueCurrentSentence() = 0;
};

} // namespace lb
