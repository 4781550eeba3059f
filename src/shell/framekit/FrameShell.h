#pragma once

#include <QtGlobal>

class QWidget;

namespace lb {

class FullScreenWindow;

// What a study frame reads and sets of the shell's state, and its link to the full-screen window. Every
// call tolerates a missing shell (a frame shown on its own, as in a screenshot harness): the flags then
// read as cleared and the full-screen window as absent.
namespace frameshell {

bool autoPlaying();
void setAutoPlaying(bool on);
// `HintCountdown`: the frames show their balloon hints while it is above 0.
qint16 hintCountdown();

// The full-screen window of the main window that holds the widget (nullptr when there is none).
FullScreenWindow* fullScreenWindow(const QWidget* inFrame);
bool fullScreenShowing(const QWidget* inFrame);
// The study frames' focus rule: the full-screen window when it shows, else the given control.
void focusFullScreenOr(const QWidget* inFrame, QWidget* otherwise);
// The full-screen menu's "自动播放" and "停止播放" items while the frame's loop runs or not.
void setFullScreenMenuPlaying(const QWidget* inFrame, bool playing);

} // namespace frameshell

} // namespace lb
