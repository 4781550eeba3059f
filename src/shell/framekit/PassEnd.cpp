#include "shell/framekit/PassEnd.h"

#include "shell/StudyContext.h"
#include "shell/framekit/LessonStudy.h"
#include "storage/SessionCursor.h"
#include "ui/Dialogs.h"

namespace lb::passend {

namespace {

QString newLessonQuestion(const QString& passName) {
    return QStringLiteral("在") + passName +
           QStringLiteral("中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词记忆学习。");
}

} // namespace

bool ask(Dialogs& dialogs, const QString& lessonName, const QString& text) {
    return dialogs.message(QStringLiteral("提示"), lessonName + u'\n' + text, Dialogs::Icon::Information,
                           Dialogs::Buttons::OkCancel) == Dialogs::Answer::Ok;
}

bool askForNewLesson(Dialogs& dialogs, const QString& lessonName, const QString& passName) {
    return ask(dialogs, lessonName, newLessonQuestion(passName));
}

bool endIfLast(LessonStudy& study, const std::function<void()>& showComplete, const QString& question,
               const std::function<void()>& onOk) {
    if (study.cursor().recordCount() >= 2) {
        return false;
    }
    showComplete();
    if (ask(study.studyContext().dialogs(), study.lessonName(), question)) {
        onOk();
    } else {
        study.reloadLesson();
    }
    return true;
}

bool endWithNewLessonIfLast(LessonStudy& study, const std::function<void()>& showComplete, const QString& passName,
                            int hintDelayMs) {
    return endIfLast(study, showComplete, newLessonQuestion(passName),
                     [&study, hintDelayMs] { study.showChooseLessonHint(hintDelayMs); });
}

void followUp(LessonStudy& study, bool right) {
    if (right) {
        study.removeCurrentItem();
    } else {
        study.moveCurrentItemToEnd();
    }
}

} // namespace lb::passend
