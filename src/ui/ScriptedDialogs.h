#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <variant>

namespace lb {

// The test double of the dialogs service: every request is recorded, and answered from a queue that the
// test fills beforehand. A request with no queued answer is answered "No"/"Cancel" (nothing chosen), and
// counted in unexpected(), so a test sees a dialog it did not plan for.
class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "open", "save", "folder", "prompt", "window"
        QString caption; // a window: its title
        QString text;    // a window: its class ("TSystemSetForm")
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        FileRequest file;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void queueAnswer(Answer answer) { m_answers.push_back(answer); }
    void queueText(std::optional<QString> text) { m_texts.push_back(std::move(text)); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList shownTexts() const;
    const Shown& last() const { return m_shown.back(); }
    int unexpected() const { return m_unexpected; }
    void clear() { m_shown.clear(); m_unexpected = 0; }

    Answer message(const QString& caption, const QString& text, Icon icon, Buttons buttons) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
    std::optional<QString> prompt(const QString& caption, const QString& label, const QString& initialText) override;
    // Records the window and closes it at once: accepted when an Ok or Yes answer is queued, else rejected.
    int showModal(QDialog& dialog) override;

private:
    std::optional<QString> nextText();

    std::deque<Answer> m_answers;
    std::deque<std::optional<QString>> m_texts;
    QList<Shown> m_shown;
    int m_unexpected = 0;
};

} // namespace lb
