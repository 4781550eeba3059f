#pragma once

#include "shell/StudyFrame.h"

#include <QPoint>
#include <QtGlobal>

namespace lb {

class Clock;
class DatabaseSet;
class Dialogs;
class IniFile;
class Player;
class Recorder;
class Shell;

// Everything a study frame uses of the program, made once by the shell and handed to every frame it creates
// (and by the tests' world to the frames they make): the settings file, the databases, the player and the
// recorder, the dialogs, the clock, and the shell's state and requests. Without a shell (a frame shown on its
// own) the shell's flags read as cleared and its requests do nothing.
class StudyContext {
public:
    struct Services {
        IniFile& settings;
        DatabaseSet& databases;
        Player& player;
        Recorder& recorder;
        Dialogs& dialogs;
        Clock& clock;
    };

    StudyContext(const Services& services, Shell* shell);
    // The program's services in force (the ones the start window, or a test, installed).
    static Services installedServices();

    IniFile& settings() const { return m_services.settings; }
    DatabaseSet& databases() const { return m_services.databases; }
    Player& player() const { return m_services.player; }
    Recorder& recorder() const { return m_services.recorder; }
    Dialogs& dialogs() const { return m_services.dialogs; }
    Clock& clock() const { return m_services.clock; }
    Shell* shell() const { return m_shell; }

    // The shell's state.
    bool autoPlaying() const;
    void setAutoPlaying(bool on) const;
    int tempo() const; // `Tempo` (its one owner is study/Tempo.h)
    qint16 hintCountdown() const;

    // The shell's requests.
    void openLessonMenu(StudyFrame::Library library, QPoint globalPos) const;
    void openUserWordMenu(QPoint globalPos) const;
    void showFullScreen() const;
    void rebuildMenu(StudyFrame::Library library) const;

private:
    Services m_services;
    Shell* m_shell;
};

} // namespace lb
