#pragma once

// The world the sentence frame's tests run in: a program folder in a temporary directory with a small
// sentence course (catalogue, one sentence book, the installation's test keys, the right/wrong sounds), the
// settings file, the manual clock, scripted dialogs, the fake player and recorder, and a shown main window
// whose registry makes the real sentence frame.

#include "audio/Player.h"
#include "audio/fake/FakePlayer.h"
#include "audio/fake/FakeRecorder.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "sentences/SentenceFrames.h"
#include "sentences/TTextFrame01.h"
#include "shell/FrameRegistry.h"
#include "shell/FullScreenWindow.h"
#include "shell/LessonMenus.h"
#include "shell/MainWindow.h"
#include "shell/Modules.h"
#include "shell/framekit/LessonLoad.h"
#include "storage/CourseSchema.h"
#include "storage/DatabaseSet.h"
#include "storage/Statement.h"
#include "ui/BalloonHint.h"
#include "ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace sentencetest {

// Test key only; the delivered keys live in the installation's settings file.
inline const char* const SentenceKey = "TestSentenceKey";
inline const QString Book = QStringLiteral("测试句子");
inline const QString Unit = QStringLiteral("测试句子单元");
inline const QString Lesson4 = QStringLiteral("会话");     // four sentences
inline const QString LessonEmpty = QStringLiteral("空课"); // no sentences

struct Sentence {
    QString juZi;
    QString juYi;
};

// The four sentences of 会话 in course order; each sentence's clips are "ja:" / "zh:" + its text, so a test
// can tell from the bytes the player got which sentence and which clip played.
inline const QList<Sentence>& lesson4() {
    static const QList<Sentence> sentences{
        {QStringLiteral("すみません。"), QStringLiteral("对不起。")},
        {QStringLiteral("Tシャツを買いました。"), QStringLiteral("我买了T恤。")},
        {QStringLiteral("いいえ、大丈夫です。"), QStringLiteral("不，没关系。")},
        {QStringLiteral("どうもありがとう。"), QStringLiteral("非常感谢。")},
    };
    return sentences;
}
inline QString sentence(int i) {
    return lesson4()[i].juZi;
}
inline QString japaneseClip(int i) {
    return QStringLiteral("ja:") + sentence(i);
}
inline QString chineseClip(int i) {
    return QStringLiteral("zh:") + sentence(i);
}

// Types the text into the widget one key event per character (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

class Fixture {
public:
    QTemporaryDir dir;
    std::unique_ptr<lb::IniFile> ini;
    std::unique_ptr<lb::ManualClock> clock;
    std::unique_ptr<lb::ScriptedDialogs> dialogs;
    std::unique_ptr<lb::FakePlayer> player;
    std::unique_ptr<lb::FakeRecorder> recorder;
    std::unique_ptr<lb::DatabaseSet> set;
    std::unique_ptr<lb::MainWindow> window;

    Fixture() {
        lb::ProgramFolder::setPath(dir.path());
        QDir(dir.path()).mkpath("data");
        QDir(dir.path()).mkpath("Temp");
        makeCourse();
        writeFile("ok.wav", "RIFF-ok");
        writeFile("no.wav", "RIFF-no");
        ini = std::make_unique<lb::IniFile>(dir.filePath("Config.ini"));
        ini->writeBool("SystemSet", "FirstRun", false);
        ini->writeString("Sentence", "BookName", Book);
        ini->writeString("Sentence", "UnitName", Unit);
        ini->writeString("Sentence", "LessonName", Lesson4);
        ini->writeBool("Sentence", "RandomOrder", false);
        lb::setSettings(ini.get());
        clock = std::make_unique<lb::ManualClock>();
        lb::Clock::setCurrent(clock.get());
        dialogs = std::make_unique<lb::ScriptedDialogs>();
        player = std::make_unique<lb::FakePlayer>();
        recorder = std::make_unique<lb::FakeRecorder>();
        lb::setPlayer(player.get());
        lb::setRecorder(recorder.get());
        lb::FrameRegistry::instance().clear();
        lb::registerSentenceFrames(lb::FrameRegistry::instance());
        set = std::make_unique<lb::DatabaseSet>();
        lb::setDatabases(set.get());
        lb::lessonload::setRandomSource({});
    }

    ~Fixture() {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lb::BalloonHint::shared().hideHint();
        lb::lessonload::setRandomSource({});
        lb::setDatabases(nullptr);
        set.reset();
        lb::setPlayer(nullptr);
        lb::setRecorder(nullptr);
        lb::Clock::setCurrent(nullptr);
        lb::setSettings(nullptr);
        lb::FrameRegistry::instance().clear();
        lb::ProgramFolder::reset();
    }

    void writeFile(const QString& relative, const QByteArray& bytes) const {
        QFile f(dir.filePath(relative));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    void makeCourse() const {
        lb::Database menu;
        QVERIFY(menu.open(dir.filePath("data/m_Data.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(menu, lb::CourseFile::MenuFile).ok());
        QVERIFY(lb::appendBook(menu, lb::Library::Sentence, Book, "csjz.dat").ok());
        QVERIFY(lb::appendUnit(menu, lb::Library::Sentence, Book, Unit).ok());
        for (const QString& lesson : {Lesson4, LessonEmpty}) {
            QVERIFY(lb::appendLesson(menu, lb::Library::Sentence, Unit, lesson).ok());
        }
        lb::Database book;
        QVERIFY(book.open(dir.filePath("data/csjz.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(book, lb::CourseFile::SentenceBook).ok());
        const lb::TextCipher cipher(SentenceKey);
        lb::BookWriter writer(book, cipher);
        for (int i = 0; i < lesson4().size(); ++i) {
            lb::SentenceEntry e;
            e.book = Book;
            e.unit = Unit;
            e.lesson = Lesson4;
            e.juZi = lesson4()[i].juZi;
            e.juYi = lesson4()[i].juYi;
            e.soundLb = japaneseClip(i).toUtf8();
            e.soundChi = chineseClip(i).toUtf8();
            QVERIFY(writer.addSentence(e).ok());
        }
        lb::Database user;
        QVERIFY(user.open(dir.filePath("data/u_Data.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(user, lb::CourseFile::UserFile).ok());
        lb::IniFile install(dir.filePath("data/Lingobird.ini"));
        install.writeString("Cipher", "WordKey", "TestWordKey");
        install.writeString("Cipher", "SentenceKey", SentenceKey);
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

    // Presses "朗读句子" and waits the page button's 200 ms, so the lesson is loaded.
    lb::TTextFrame01* openFrame(bool waitForLoad = true) {
        mainWindow().openStudyModule(QStringLiteral("TextFrame01"), lb::module::TextFrame01);
        mainWindow().lessonMenus()->waitForRebuilds();
        auto* frame = qobject_cast<lb::TTextFrame01*>(shell().CurrentFrame.data());
        if (frame != nullptr && waitForLoad) {
            clock->advance(lb::TTextFrame01::PageButtonDelayMs);
        }
        return frame;
    }
    // Presses "输入练习" and waits for the load.
    void openInputPage() {
        click("sSpeedButton2");
        clock->advance(lb::TTextFrame01::PageButtonDelayMs);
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
    bool shows(const QString& widgetName) const {
        const QWidget* w = control<QWidget>(widgetName);
        return w != nullptr && w->isVisible();
    }
    // The clip channel 3 holds, e.g. "ja:すみません。".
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
    // The sentences of the session table in table order, as the browse grid lists them.
    QStringList gridSentences() const {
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
    // The sentences of `TextTemp` in table order (the input page's queue), with their Japanese clips.
    QStringList queue() const {
        QStringList out;
        lb::Statement q =
            set->memory().prepare(QStringLiteral("SELECT JuZi, Sound_Lb FROM TextTemp ORDER BY ID"));
        while (q.next()) {
            out << q.value(0).toString() + u'|' + QString::fromUtf8(q.value(1).toByteArray());
        }
        return out;
    }
    int pageShown() const {
        const auto* pages = control<QStackedWidget>("sPageControl1");
        return pages != nullptr ? pages->currentIndex() : -1;
    }
};

} // namespace sentencetest
