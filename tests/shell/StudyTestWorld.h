#pragma once

// The one world every shell, frame and frame-kit test runs in: a program folder in a temporary directory
// (with data and Temp folders), the settings file past the first run, the manual clock, scripted dialogs,
// the fake player and recorder, the program's database set, and the study context made of them (for a
// frame made on its own; a main window makes its own context from the same installed services). Made, it
// installs all of them; destroyed, it takes them out again, in the order the program's objects need.

#include "audio/Player.h"
#include "audio/Recorder.h"
#include "audio/fake/FakePlayer.h"
#include "audio/fake/FakeRecorder.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "shell/StudyContext.h"
#include "storage/DatabaseSet.h"
#include "ui/BalloonHint.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

class StudyTestWorld {
public:
    QTemporaryDir dir;
    std::unique_ptr<lb::IniFile> ini;
    std::unique_ptr<lb::ManualClock> clock;
    std::unique_ptr<lb::ScriptedDialogs> dialogs;
    std::unique_ptr<lb::FakePlayer> player;
    std::unique_ptr<lb::FakeRecorder> recorder;
    std::unique_ptr<lb::DatabaseSet> set;
    std::unique_ptr<lb::StudyContext> context;

    StudyTestWorld() {
        lb::ProgramFolder::setPath(dir.path());
        QDir(dir.path()).mkpath("data");
        QDir(dir.path()).mkpath("Temp");
        ini = std::make_unique<lb::IniFile>(dir.filePath("Config.ini"));
        ini->writeBool("SystemSet", "FirstRun", false);
        lb::setSettings(ini.get());
        clock = std::make_unique<lb::ManualClock>();
        lb::Clock::setCurrent(clock.get());
        dialogs = std::make_unique<lb::ScriptedDialogs>();
        player = std::make_unique<lb::FakePlayer>();
        recorder = std::make_unique<lb::FakeRecorder>();
        lb::setPlayer(player.get());
        lb::setRecorder(recorder.get());
        set = std::make_unique<lb::DatabaseSet>();
        lb::setDatabases(set.get());
        context = std::make_unique<lb::StudyContext>(lb::StudyContext::installedServices(), nullptr);
    }
    StudyTestWorld(const StudyTestWorld&) = delete;
    StudyTestWorld& operator=(const StudyTestWorld&) = delete;

    virtual ~StudyTestWorld() {
        // Frames and windows are freed later by the event loop: free them while everything still stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            lb::BalloonHint::shared().hideHint(); // a widget: only where the test has widgets
        }
        context.reset();
        lb::setDatabases(nullptr);
        set.reset();
        lb::setPlayer(nullptr);
        lb::setRecorder(nullptr);
        dialogs.reset();
        lb::setSettings(nullptr);
        ini.reset();
        lb::Clock::setCurrent(nullptr);
        clock.reset();
        lb::ProgramFolder::reset();
    }

    // The settings file as at a first run: no "Config.ini" yet, and a fresh settings object on it.
    void startWithoutSettings() {
        lb::setSettings(nullptr);
        ini.reset();
        QFile::remove(dir.filePath("Config.ini"));
        ini = std::make_unique<lb::IniFile>(dir.filePath("Config.ini"));
        lb::setSettings(ini.get());
    }
};
