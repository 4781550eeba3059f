#pragma once

// The world a study frame's tests run in, whatever the frame: the one test world (StudyTestWorld: program
// folder, settings, manual clock, scripted dialogs, fake player and recorder, database set, study context)
// with the right/wrong sounds and a shown main window; with the helpers that drive a frame through its
// controls. A frame's own fixture builds its course, chooses its lesson in its settings section, registers
// its frames and opens them.

#include "../shell/StudyTestWorld.h"

#include "audio/Player.h"
#include "audio/fake/FakePlayer.h"
#include "audio/fake/FakeRecorder.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "shell/FrameRegistry.h"
#include "shell/FullScreenWindow.h"
#include "shell/LessonMenus.h"
#include "shell/MainWindow.h"
#include "shell/Modules.h"
#include "shell/framekit/LessonLoad.h"
#include "storage/CourseSchema.h"
#include "storage/DatabaseSet.h"
#include "ui/BalloonHint.h"
#include "ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <initializer_list>
#include <memory>

namespace frametest {

// Test keys only; the delivered keys live in the installation's settings file.
inline const char* const TestWordKey = "TestWordKey";
inline const char* const TestSentenceKey = "TestSentenceKey";

// Types the text into the widget one key event per character (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

class FrameFixture : public StudyTestWorld {
public:
    std::unique_ptr<lb::MainWindow> window;

    ~FrameFixture() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lb::lessonload::setRandomSource({});
        lb::FrameRegistry::instance().clear();
    }

    void writeFile(const QString& relative, const QByteArray& bytes) const {
        QFile f(dir.filePath(relative));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // The main window, shown (the first time), as the program has it.
    lb::MainWindow& mainWindow() {
        if (!window) {
            window = std::make_unique<lb::MainWindow>();
            window->resize(1010, 700);
            window->show();
        }
        return *window;
    }
    lb::Shell& shell() { return mainWindow().shell(); }

    // Presses the frame's sidebar button and, when asked, waits the delay after which the frame loads its
    // lesson; the frame, or nullptr when another one shows.
    template <typename Frame>
    Frame* openStudyFrame(const QString& name, int moduleCode, int loadDelayMs, bool waitForLoad) {
        mainWindow().openStudyModule(name, moduleCode);
        mainWindow().lessonMenus()->waitForRebuilds();
        auto* frame = qobject_cast<Frame*>(shell().CurrentFrame.data());
        if (frame != nullptr && waitForLoad) {
            clock->advance(loadDelayMs);
        }
        return frame;
    }
    // Leaves the frame the way F12 does.
    void leaveFrame() {
        mainWindow().returnToFirstPage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename T = QAbstractButton> T* control(const QString& name) const {
        T* found = window ? window->findChild<T*>(name) : nullptr;
        if (found == nullptr) {
            qWarning("no control %s", qPrintable(name));
        }
        return found;
    }
    void click(const QString& buttonName) const {
        QAbstractButton* b = control(buttonName);
        QVERIFY2(b != nullptr, qPrintable(buttonName));
        QVERIFY2(b->isEnabled(), qPrintable(buttonName + " is disabled"));
        b->click();
    }
    QString text(const QString& labelName) const {
        const QLabel* l = control<QLabel>(labelName);
        return l != nullptr ? l->text() : QStringLiteral("<missing %1>").arg(labelName);
    }
    // Clears the answer box, types the answer into it and presses Enter.
    void typeAnswer(const QString& editName, const QString& answer) const {
        auto* edit = control<QLineEdit>(editName);
        QVERIFY2(edit != nullptr, qPrintable(editName));
        edit->clear();
        typeText(edit, answer);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The clip channel 3 holds, e.g. "ja:がくせい".
    QString studyClip() const { return QString::fromUtf8(player->clip(lb::channel::Study)); }
    // Every clip started on channel 3 so far, oldest first.
    QStringList studyClipsStarted() const {
        QStringList out;
        QByteArray held;
        for (const lb::FakePlayer::Call& c : player->calls(lb::channel::Study)) {
            if (c.op == QLatin1String("openFile") || c.op == QLatin1String("openBuffer")) {
                held = c.bytes;
            } else if (c.op == QLatin1String("start")) {
                out << QString::fromUtf8(held);
            }
        }
        return out;
    }
    // From now on every clip started on channel 3 lasts 500 ms (clipEnd times it); its end reaches the frame
    // through the shell's routing. Each start is noted in `played` as "clip@tick". The connections live as
    // long as `context`.
    void clipsLast500ms(QObject* context, lb::Timer& clipEnd, QStringList& played) const {
        QObject::connect(player.get(), &lb::FakePlayer::started, context,
                         [this, &clipEnd, &played](int channel) {
                             if (channel == lb::channel::Study) {
                                 played << QStringLiteral("%1@%2").arg(studyClip()).arg(clock->tickCount());
                                 clipEnd.start(500);
                             }
                         });
        QObject::connect(&clipEnd, &lb::Timer::timeout, context,
                         [this] { player->finishClip(lb::channel::Study); });
    }
    // The first column of the browse grid in table order.
    QStringList gridColumn0() const {
        const auto* grid = control<QTableView>("DBGridEh1");
        QStringList out;
        if (grid == nullptr || grid->model() == nullptr) {
            return out;
        }
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            out << grid->model()->index(r, 0).data().toString();
        }
        return out;
    }
    // Stores a play loop of each item's Japanese clip once with 1 s pauses; `loopSpeak` ("0" or "1") is
    // stored as "LoopSpeak", an empty one leaves the key missing.
    void storeOneClipLoop(const char* section, const QString& loopSpeak) const {
        if (!loopSpeak.isEmpty()) {
            ini->writeString(section, "LoopSpeak", loopSpeak);
        }
        ini->writeBool(section, "SpeakChinese", false);
        ini->writeInteger(section, "JGTime", 1);
        ini->writeInteger(section, "LbSpeakCiShu", 1);
    }
    // Stores the lesson a frame opens with in its settings section, in course order.
    void chooseLesson(const char* section, const QString& book, const QString& unit,
                      const QString& lesson) const {
        ini->writeString(section, "BookName", book);
        ini->writeString(section, "UnitName", unit);
        ini->writeString(section, "LessonName", lesson);
        ini->writeBool(section, "RandomOrder", false);
    }
    int pageShown() const {
        const auto* pages = control<QStackedWidget>("sPageControl1");
        return pages != nullptr ? pages->currentIndex() : -1;
    }

protected:
    // Everything but the course and the frames: a frame's fixture adds those in its constructor, before
    // the main window is made.
    FrameFixture() {
        writeFile("ok.wav", "RIFF-ok");
        writeFile("no.wav", "RIFF-no");
        lb::FrameRegistry::instance().clear();
        lb::lessonload::setRandomSource({});
    }

    // The catalogue data\m_Data.dat with one book of the library, its file, one unit and its lessons.
    void makeCatalogue(lb::Library library, const QString& book, const QString& bookFile, const QString& unit,
                       std::initializer_list<QString> lessons) const {
        lb::Database menu;
        QVERIFY(menu.open(dir.filePath("data/m_Data.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(menu, lb::CourseFile::MenuFile).ok());
        QVERIFY(lb::appendBook(menu, library, book, bookFile).ok());
        QVERIFY(lb::appendUnit(menu, library, book, unit).ok());
        for (const QString& lesson : lessons) {
            QVERIFY(lb::appendLesson(menu, library, unit, lesson).ok());
        }
    }

    // The empty user file data\u_Data.dat and the installation's test keys in data\Lingobird.ini.
    void makeUserFileAndKeys() const {
        lb::Database user;
        QVERIFY(user.open(dir.filePath("data/u_Data.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(user, lb::CourseFile::UserFile).ok());
        lb::IniFile install(dir.filePath("data/Lingobird.ini"));
        install.writeString("Cipher", "WordKey", TestWordKey);
        install.writeString("Cipher", "SentenceKey", TestSentenceKey);
    }
};

} // namespace frametest
