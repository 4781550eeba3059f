#pragma once

#include "base/Clock.h"
#include "shell/StudyFrame.h"
#include "shell/framekit/LoadingFlag.h"
#include "storage/CourseSchema.h"
#include "storage/SessionCursor.h"
#include "study/StudySettings.h"

#include <array>

namespace lb {

class LessonLabel;
class ModeButtonBar;

// What the voice repeater and the MP3 maker have in common: each keeps a word lesson ("c" keys) and a
// sentence lesson ("j" keys) in its section, shows one of them ("单词" / "课文", stored as "DefLearn"), and
// loads it into the session table WordTextTemp with `Timer1`. The lesson label opens the menu of the kind
// on show. A lesson chosen in the other library's menu is shown at once: the frame turns to that kind.
class ToolLessonFrame : public StudyFrame {
    Q_OBJECT
public:
    enum Kind { Words = 0, Sentences = 1 };

    ~ToolLessonFrame() override;

    // The frame contract.
    Lesson* currentLesson(Library library) override;
    QLabel* lessonLabel() override;
    Timer* loadTimer() override { return &m_timer1; }
    int recordNumber() const override { return m_cursor.recordNumber(); }
    int recordCount() const override { return m_cursor.recordCount(); }

    Kind kind() const { return m_kind; }
    Library library() const { return m_kind == Words ? Library::Word : Library::Sentence; }
    // The same, as the course files name it.
    lb::Library courseLibrary() const { return m_kind == Words ? lb::Library::Word : lb::Library::Sentence; }
    const Lesson& lessonOnShow() const { return m_lessons[m_kind]; }
    bool loading() const { return m_loading.isSet(); }
    SessionCursor& cursor() { return m_cursor; }
    ModeButtonBar* kindButtons() const { return m_kindButtons; }

    // "单词" or "课文", as the learner presses it.
    void pressKind(Kind kind);

protected:
    ToolLessonFrame(const QString& componentName, const QString& section, StudyContext& context, QWidget* parent);

    const QString& section() const { return m_section; }
    // The label the frame shows the lesson in (made by the frame, in its settings row).
    void setLessonLabel(LessonLabel* label);
    LessonLabel* label() const { return m_label; }

    // The start (while loading): the two stored lessons, "DefLearn", the kind's button and label.
    void readLessonsAndKind();
    // Stops and releases the study channel.
    void stopStudyClip() const;

    // What the frame does around a load.
    virtual bool randomOrder() const = 0;
    virtual void clearItem() = 0;
    // The lesson is in WordTextTemp (rows may be 0): the first row shown.
    virtual void showLoaded(int rows) = 0;
    // The current row changed outside loading.
    virtual void rowChanged() = 0;
    // Before the lesson of the other kind loads (a content button or a menu of the other library).
    virtual void kindChanging() {}

    LoadingFlag m_loading;
    SessionCursor m_cursor;
    Timer m_timer1;

private:
    void loadLesson();
    void showKind(Kind kind);

    QString m_section;
    Kind m_kind = Words;
    std::array<Lesson, 2> m_lessons;
    std::array<Lesson, 2> m_known; // as last read or loaded: a menu's choice differs from it
    ModeButtonBar* m_kindButtons;
    LessonLabel* m_label = nullptr;
};

} // namespace lb
