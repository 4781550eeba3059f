#pragma once

class QApplication;
class QCoreApplication;

namespace lb {

// The program's start: register the audio components (nothing to do for our engine), show the start window
// while the shared services are prepared, then the main window; runs the message loop.
int runProgram(QApplication& app);

// Loads Qt's own Chinese texts (qtbase_zh_CN from Qt's translations folder) into the application; false,
// with a warning in the log, when they are not installed.
bool installQtTranslations(QCoreApplication& app);

// The platform's counterpart of registering the outside audio components: our engine is linked into the
// program and needs no registration. What remains is the record of where the program lives.
void registerComponents();
void unregisterComponents();

} // namespace lb
