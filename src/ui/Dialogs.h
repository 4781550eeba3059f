#pragma once

#include <QString>

#include <optional>

class QDialog;
class QWidget;

namespace lb {

// Every message box, question, file or folder picker and text prompt of the program goes through the one
// Dialogs service. The program uses QtDialogs; tests install ScriptedDialogs, which answers from a queue
// and keeps what was shown.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No };

    struct FileRequest {
        QString title;
        QString startFolder;
        QString suggestedName;
        QString filter; // Qt form: "Excel 文件 (*.xls *.xlsx);;所有文件 (*)"
    };

    virtual ~Dialogs() = default;

    virtual Answer message(const QString& caption, const QString& text, Icon icon, Buttons buttons) = 0;
    virtual std::optional<QString> openFile(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) = 0;
    virtual std::optional<QString> prompt(const QString& caption, const QString& label,
                                          const QString& initialText) = 0;
    // A window of the program shown modally (the speech settings, the start window shown again); its
    // result as QDialog::exec() gives it.
    virtual int showModal(QDialog& dialog);

    // Shorthands for the program's usual forms: caption "提示".
    void inform(const QString& text) { message(QStringLiteral("提示"), text, Icon::Information, Buttons::Ok); }
    void warn(const QString& text) { message(QStringLiteral("提示"), text, Icon::Warning, Buttons::Ok); }
    // A question where only Yes goes on.
    bool ask(const QString& text) {
        return message(QStringLiteral("提示"), text, Icon::Question, Buttons::YesNo) == Answer::Yes;
    }

    // The service in force (QtDialogs unless a test installed another). The caller keeps ownership.
    static Dialogs& current();
    static void setCurrent(Dialogs* dialogs);
};

inline Dialogs& dialogs() { return Dialogs::current(); }

// The real dialogs, parented to the active window.
class QtDialogs final : public Dialogs {
public:
    Answer message(const QString& caption, const QString& text, Icon icon, Buttons buttons) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
    std::optional<QString> prompt(const QString& caption, const QString& label, const QString& initialText) override;
};

} // namespace lb
