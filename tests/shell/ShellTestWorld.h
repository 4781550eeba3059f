#pragma once

#include "audio/Player.h"
#include "audio/fake/FakePlayer.h"
#include "audio/fake/FakeRecorder.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "ui/BalloonHint.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

// The world the shell's tests run in: a program folder in a temporary directory, the settings file (past
// the first run), the manual clock, scripted dialogs and the fake player and recorder. A test class derives
// from it and calls setUpWorld() from init() and tearDownWorld() last in cleanup().
class ShellTestWorld : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<lb::IniFile> m_ini;
    std::unique_ptr<lb::ManualClock> m_clock;
    std::unique_ptr<lb::ScriptedDialogs> m_dialogs;
    std::unique_ptr<lb::FakePlayer> m_player;
    std::unique_ptr<lb::FakeRecorder> m_recorder;

    void setUpWorld() {
        m_dir = std::make_unique<QTemporaryDir>();
        lb::ProgramFolder::setPath(m_dir->path());
        m_ini = std::make_unique<lb::IniFile>(m_dir->filePath("Config.ini"));
        m_ini->writeBool("SystemSet", "FirstRun", false);
        lb::setSettings(m_ini.get());
        m_clock = std::make_unique<lb::ManualClock>();
        lb::Clock::setCurrent(m_clock.get());
        m_dialogs = std::make_unique<lb::ScriptedDialogs>();
        m_player = std::make_unique<lb::FakePlayer>();
        lb::setPlayer(m_player.get());
        m_recorder = std::make_unique<lb::FakeRecorder>();
        lb::setRecorder(m_recorder.get());
    }

    void tearDownWorld() {
        m_dialogs.reset();
        lb::setPlayer(nullptr);
        lb::setRecorder(nullptr);
        lb::BalloonHint::shared().hideHint();
        lb::setSettings(nullptr);
        m_ini.reset();
        // Frames and windows are freed later by the event loop: free them before the clock goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lb::Clock::setCurrent(nullptr);
        m_clock.reset();
        lb::ProgramFolder::reset();
    }
};
