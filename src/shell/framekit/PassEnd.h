#pragma once

#include <QString>

#include <functional>

namespace lb {

class Dialogs;
class LessonStudy;

// The end of a pass of an exercise page, written once: the message a study page shows when the last item
// of a pass was answered, and what the learner's answer to it leads to.
namespace passend {

// The lesson's name above `text`, with "确定" and "取消"; true when the learner chose "确定".
bool ask(Dialogs& dialogs, const QString& lessonName, const QString& text);
// "在<passName>中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词记忆学习。": true
// when the learner chose a new lesson, false when the pass starts again.
bool askForNewLesson(Dialogs& dialogs, const QString& lessonName, const QString& passName);

// The step after an answer that a page checks one item at a time. While items are left (the table holds two
// or more) it returns false and the page goes on. At the last item the page shows its counters complete
// (`showComplete`), the learner is asked `question` over the lesson's name, "确定" does `onOk` and "取消"
// reloads the lesson for the pass again; it returns true.
bool endIfLast(LessonStudy& study, const std::function<void()>& showComplete, const QString& question,
               const std::function<void()>& onOk);
// The last pass of a frame: "确定" shows the choose-lesson balloon after `hintDelayMs`.
bool endWithNewLessonIfLast(LessonStudy& study, const std::function<void()>& showComplete, const QString& passName,
                            int hintDelayMs);
// An answer followed up: a right one leaves the table, a wrong one goes to its end to come back later.
void followUp(LessonStudy& study, bool right);

} // namespace passend

} // namespace lb
