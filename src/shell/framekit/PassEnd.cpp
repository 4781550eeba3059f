#include "shell/framekit/PassEnd.h"

#include "ui/Dialogs.h"

namespace lb::passend {

bool ask(const QString& lessonName, const QString& text) {
    return dialogs().message(QStringLiteral("提示"), lessonName + u'\n' + text, Dialogs::Icon::Information,
                             Dialogs::Buttons::OkCancel) == Dialogs::Answer::Ok;
}

bool askForNewLesson(const QString& lessonName, const QString& passName) {
    return ask(lessonName,
               QStringLiteral("在") + passName +
                   QStringLiteral(
                       "中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词记忆学习。"));
}

} // namespace lb::passend
