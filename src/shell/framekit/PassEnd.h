#pragma once

#include <QString>

namespace lb {

// The message a study page shows when the last item of a pass was answered.
namespace passend {

// The lesson's name above `text`, with "确定" and "取消"; true when the learner chose "确定".
bool ask(const QString& lessonName, const QString& text);
// "在<passName>中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词记忆学习。": true
// when the learner chose a new lesson, false when the pass starts again.
bool askForNewLesson(const QString& lessonName, const QString& passName);

} // namespace passend

} // namespace lb
