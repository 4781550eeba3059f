#include "shell/framekit/FrameShell.h"

#include "shell/FullScreenWindow.h"
#include "shell/MainWindow.h"
#include "shell/Shell.h"

#include <QAction>

namespace lb::frameshell {

bool autoPlaying() {
    return Shell::exists() && Shell::instance().AutoPlaying;
}

void setAutoPlaying(bool on) {
    if (Shell::exists()) {
        Shell::instance().AutoPlaying = on;
    }
}

qint16 hintCountdown() {
    return Shell::exists() ? Shell::instance().HintCountdown : qint16(0);
}

FullScreenWindow* fullScreenWindow(const QWidget* inFrame) {
    if (inFrame == nullptr) {
        return nullptr;
    }
    const auto* main = qobject_cast<const MainWindow*>(inFrame->window());
    return main != nullptr ? main->fullScreenWindow() : nullptr;
}

bool fullScreenShowing(const QWidget* inFrame) {
    const FullScreenWindow* window = fullScreenWindow(inFrame);
    return window != nullptr && window->isVisible();
}

void focusFullScreenOr(const QWidget* inFrame, QWidget* otherwise) {
    if (FullScreenWindow* window = fullScreenWindow(inFrame); window != nullptr && window->isVisible()) {
        window->raise();
        window->activateWindow();
        window->setFocus();
    } else if (otherwise != nullptr) {
        otherwise->setFocus();
    }
}

void setFullScreenMenuPlaying(const QWidget* inFrame, bool playing) {
    if (FullScreenWindow* window = fullScreenWindow(inFrame)) {
        window->autoPlayItem()->setEnabled(!playing);
        window->stopItem()->setEnabled(playing);
    }
}

} // namespace lb::frameshell
