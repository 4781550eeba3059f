#pragma once

#include "shell/Modules.h"

#include <QDate>
#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace lb {

class Shell;
class StudyFrame;

// What the shell does around a frame that depends on the rest of the program: starting it (and the lesson
// menus it needs), the per-frame steps of closing it, releasing the databases, recolouring, help and links.
// The steps that differ by frame are the module's row (Modules.cpp).
class ShellServices {
public:
    static ShellServices& instance();

    using CloseSteps = lb::CloseSteps;
    static CloseSteps closeStepsFor(const QString& frameName);

    void startFrame(Shell& shell, StudyFrame& frame);
    void closeFrame(Shell& shell, StudyFrame& frame);
    void recolourFrame(Shell& shell);

    void openHelp(const QString& page, QWidget* parent);
    // The maker's home page in the browser and the feedback mail in the mail program; a missing address or
    // a desktop that cannot open it is said in a message.
    void openHomePage();
    void openFeedbackMail(QDate today);
    static QString feedbackMailUrl(const QString& address, QDate today);
    // Hands an address (a web page, a mailto link) to the desktop; false when nothing could take it.
    bool openExternal(const QUrl& url);

    QString homePage() const;
    QString supportMail() const;

    // Hooks the program fills at start (the audio engine, the databases, the lesson menus); tests may
    // replace them to observe the calls.
    std::function<void()> stopRecorderSound;
    std::function<void()> stopPlayerChannel3;
    std::function<void(bool keepTempDb)> releaseDatabases;
    std::function<void()> disconnectUserData;
    std::function<void(Shell&, StudyFrame&)> startMenus; // the lesson-menu loaders a frame needs
    std::function<void(Shell&)> recolour;
    // Opening an address outside the program (the desktop's browser or mail program); tests record it.
    std::function<bool(const QUrl&)> openUrl;
};

} // namespace lb
