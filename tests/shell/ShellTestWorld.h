#pragma once

#include "StudyTestWorld.h"

#include <QObject>

#include <memory>

// The shell's tests in the one test world (StudyTestWorld): a test class derives from this, calls
// setUpWorld() from init() and tearDownWorld() last in cleanup(), and reaches the world's parts by the
// names below.
class ShellTestWorld : public QObject {
protected:
    std::unique_ptr<StudyTestWorld> m_world;
    QTemporaryDir* m_dir = nullptr;
    lb::IniFile* m_ini = nullptr;
    lb::ManualClock* m_clock = nullptr;
    lb::ScriptedDialogs* m_dialogs = nullptr;
    lb::FakePlayer* m_player = nullptr;
    lb::FakeRecorder* m_recorder = nullptr;

    void setUpWorld() {
        m_world = std::make_unique<StudyTestWorld>();
        m_dir = &m_world->dir;
        m_ini = m_world->ini.get();
        m_clock = m_world->clock.get();
        m_dialogs = m_world->dialogs.get();
        m_player = m_world->player.get();
        m_recorder = m_world->recorder.get();
    }

    // A first run: no "Config.ini" yet.
    void startWithoutSettings() {
        m_world->startWithoutSettings();
        m_ini = m_world->ini.get();
    }

    void tearDownWorld() { m_world.reset(); }
};
