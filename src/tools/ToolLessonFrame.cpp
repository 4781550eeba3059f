/*
 * Keeps one word lesson and one sentence lesson, decides which is on show and loads it into the
 * session cursor. Callers change a lesson through the pointer from currentLesson and start
 * m_timer1; loadLesson then compares m_lessons with m_known to find what was chosen. The load runs
 * under m_loading, which silences row changes, and ends in the derived frame's showLoaded. A
 * derived frame must set its label before it calls readLessonsAndKind.
 */
#include "tools/ToolLessonFrame.h"

#include "audio/Player.h"
#include "base/IniFile.h"
#include "shell/BookDatabase.h"
#include "shell/StudyContext.h"
#include "storage/DatabaseSet.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/LessonLoad.h"
#include "shell/framekit/ModeButtonBar.h"
#include "ui/Dialogs.h"

#include <QToolButton>

namespace lb {

namespace {

const QString DefLearn = QStringLiteral("DefLearn");

// The fallback for settings without a stored lesson. The statics live until the program ends, so
// the returned reference stays valid.
const StoredLesson& defaultLesson(ToolLessonFrame::Kind kind) {
    static const StoredLesson words{QStringLiteral("大学日语"), QStringLiteral("大学日语第1册"),
                                    QStringLiteral("大学日语第1册第1课")};
    static const StoredLesson sentences{QStringLiteral("常用日语"), QStringLiteral("常用日语1"),
                                        QStringLiteral("道歉与应答")};
    return kind == ToolLessonFrame::Words ? words : sentences;
}

// Keeps the keys of the two kinds apart within one settings section.
QString prefixOf(ToolLessonFrame::Kind kind) {
    return kind == ToolLessonFrame::Words ? QStringLiteral("c") : QStringLiteral("j");
}

bool sameLesson(const StudyFrame::Lesson& a, const StudyFrame::Lesson& b) {
    return a.book == b.book && a.unit == b.unit && a.lesson == b.lesson;
}

} // namespace

ToolLessonFrame::ToolLessonFrame(const QString& componentName, const QString& section, StudyContext& context,
                                 QWidget* parent)
    : StudyFrame(componentName, context, parent), m_cursor(context.databases().memory()), m_timer1(0, this),
      m_section(section),
      m_kindButtons(new ModeButtonBar({{QStringLiteral("sSpeedButton1"), QStringLiteral("单词")},
                                       {QStringLiteral("sSpeedButton2"), QStringLiteral("课文")}},
                                      this)) {
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    connect(&m_timer1, &Timer::timeout, this, &ToolLessonFrame::loadLesson);
    // The button index is cast straight to Kind, so the order of the buttons must match the enum:
    // 0 is Words, 1 is Sentences.
    connect(m_kindButtons, &ModeButtonBar::modeClicked, this, [this](int index) { pressKind(Kind(index)); });
    connect(&m_cursor, &SessionCursor::rowChanged, this, [this] {
        // A load moves the cursor before the lesson is ready to show; those moves are dropped, and
        // showLoaded draws the result once.
        if (!m_loading && m_cursor.isOpen()) {
            rowChanged();
        }
    });
}

ToolLessonFrame::~ToolLessonFrame() = default;

// The caller may write through this pointer. m_known is left as it was, and that difference is how
// loadLesson notices the choice.
StudyFrame::Lesson* ToolLessonFrame::currentLesson(Library library) {
    return &m_lessons[library == Library::Word ? Words : Sentences];
}

QLabel* ToolLessonFrame::lessonLabel() {
    return m_label;
}

void ToolLessonFrame::setLessonLabel(LessonLabel* label) {
    m_label = label;
}

void ToolLessonFrame::readLessonsAndKind() {
    for (const Kind kind : {Words, Sentences}) {
        const StoredLesson stored =
            LessonKeys(context().settings(), m_section, prefixOf(kind)).read(defaultLesson(kind));
        m_lessons[kind] = {stored.book, stored.unit, stored.lesson};
    }
    // With both copies equal, the first load sees no new choice. Below, a stored value other than
    // 1 gives Words.
    m_known = m_lessons;
    showKind(context().settings().readInteger(m_section, DefLearn, 0) == 1 ? Sentences : Words);
}

void ToolLessonFrame::showKind(Kind kind) {
    // Set first, because library() below depends on it.
    m_kind = kind;
    m_kindButtons->showChosen(kind);
    m_label->setLibrary(library());
    m_label->setText(m_lessons[kind].lesson);
}

void ToolLessonFrame::pressKind(Kind kind) {
    if (!m_loading) {
        context().settings().writeInteger(m_section, DefLearn, kind);
    }
    kindChanging();
    // The lesson shown is the one stored for the kind (a menu's choice is stored at once).
    const StoredLesson stored =
        LessonKeys(context().settings(), m_section, prefixOf(kind)).read(defaultLesson(kind));
    m_lessons[kind] = {stored.book, stored.unit, stored.lesson};
    // Brings the known copy into line, so that loadLesson does not take the lesson just read for a
    // fresh menu choice.
    m_known[kind] = m_lessons[kind];
    showKind(kind);
    stopStudyClip();
    m_timer1.start(0);
}

void ToolLessonFrame::stopStudyClip() const {
    context().player().stop(channel::Study);
    context().player().release(channel::Study);
}

void ToolLessonFrame::loadLesson() {
    // Stopped first, so one start of the timer gives one load.
    m_timer1.stop();
    const Kind other = m_kind == Words ? Sentences : Words;
    // A lesson of the other library chosen in its menu (the menu stores it and puts its name on the label) is
    // the lesson the learner wants to see, also when it is the one that was stored already.
    const bool otherChosen = !sameLesson(m_lessons[other], m_known[other]) ||
                             (m_label->text() == m_lessons[other].lesson && m_label->text() != m_lessons[m_kind].lesson);
    // Say Words is on show and the sentence menu changes lesson B to C: Sentences now differs from
    // its known copy, Words does not, and the frame turns to Sentences. If the lesson of the kind
    // on show has changed too, that kind stays.
    if (otherChosen && sameLesson(m_lessons[m_kind], m_known[m_kind])) {
        if (!m_loading) {
            context().settings().writeInteger(m_section, DefLearn, other);
        }
        kindChanging();
        showKind(other);
    }
    // Marks the choice as handled, so a later reload, for example after a change of order, does
    // not count it again.
    m_known[m_kind] = m_lessons[m_kind];

    int rows = 0;
    {
        LoadingFlag::Scope loading(m_loading);
        clearItem();
        OpenBookDatabase(context().databases(), library(), m_lessons[m_kind].book);
        const lessonload::Loaded loaded =
            lessonload::loadLesson(m_cursor, library(), m_lessons[m_kind].lesson, SessionTable::WordTextTemp,
                                   randomOrder());
        // A problem is reported but does not end the method: the row count comes from the cursor,
        // 0 if it is not open, and the frame still gets its showLoaded call.
        if (!loaded.problem.isEmpty()) {
            context().dialogs().warn(loaded.problem);
        }
        rows = m_cursor.isOpen() ? m_cursor.recordCount() : 0;
    }
    // Called after the loading scope has ended, so cursor moves made from here on reach rowChanged
    // again.
    showLoaded(rows);
}

} // namespace lb
