#include "ui/ScriptedDialogs.h"

#include <QDialog>

namespace lb {

ScriptedDialogs::ScriptedDialogs() { Dialogs::setCurrent(this); }

ScriptedDialogs::~ScriptedDialogs() {
    if (&Dialogs::current() == this) {
        Dialogs::setCurrent(nullptr);
    }
}

QStringList ScriptedDialogs::shownTexts() const {
    QStringList texts;
    for (const Shown& s : m_shown) {
        texts << s.text;
    }
    return texts;
}

Dialogs::Answer ScriptedDialogs::message(const QString& caption, const QString& text, Icon icon, Buttons buttons) {
    m_shown.append({QStringLiteral("message"), caption, text, icon, buttons, {}});
    if (m_answers.empty()) {
        if (buttons != Buttons::Ok) {
            ++m_unexpected;
        }
        return buttons == Buttons::YesNo ? Answer::No : (buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel);
    }
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::nextText() {
    if (m_texts.empty()) {
        ++m_unexpected;
        return std::nullopt;
    }
    std::optional<QString> text = std::move(m_texts.front());
    m_texts.pop_front();
    return text;
}

std::optional<QString> ScriptedDialogs::openFile(const FileRequest& request) {
    m_shown.append({QStringLiteral("open"), request.title, {}, Icon::None, Buttons::OkCancel, request});
    return nextText();
}

std::optional<QString> ScriptedDialogs::saveFile(const FileRequest& request) {
    m_shown.append({QStringLiteral("save"), request.title, {}, Icon::None, Buttons::OkCancel, request});
    return nextText();
}

std::optional<QString> ScriptedDialogs::chooseFolder(const QString& title, const QString& startFolder) {
    m_shown.append({QStringLiteral("folder"), title, {}, Icon::None, Buttons::OkCancel, {title, startFolder, {}, {}}});
    return nextText();
}

std::optional<QString> ScriptedDialogs::prompt(const QString& caption, const QString& label,
                                               const QString& initialText) {
    m_shown.append({QStringLiteral("prompt"), caption, label, Icon::None, Buttons::OkCancel, {}});
    return nextText();
}

int ScriptedDialogs::showModal(QDialog& dialog) {
    // The window's class, without its namespace: "TSystemSetForm", "AboutForm".
    const QString className = QString::fromLatin1(dialog.metaObject()->className()).section(u':', -1);
    m_shown.append({QStringLiteral("window"), dialog.windowTitle(), className, Icon::None, Buttons::Ok, {}});
    if (m_answers.empty()) {
        return QDialog::Rejected;
    }
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer == Answer::Ok || answer == Answer::Yes ? QDialog::Accepted : QDialog::Rejected;
}

} // namespace lb
