#pragma once

class QApplication;
class QCoreApplication;

namespace lb {

class IniFile;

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

// The learner is told, once per run, when the settings cannot be written (a full disk, a read-only folder):
// every control writes its key at once and would otherwise fail without a word.
void tellSettingsWriteFailures(IniFile& config);

// A second start of the program brings this one to the front instead: the main window, or the window on
// screen while it is hidden.
void bringProgramToFront();

// At start, before anything is written: what killed runs left (an interrupted data install, the temporary
// files of interrupted writes) is put right.
void cleanUpAfterKilledRuns(const IniFile& config);

} // namespace lb
