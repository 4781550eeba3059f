// What the program's start sets up for the whole run: Qt's own texts in Chinese; and what it does for
// reliability: telling the learner once that settings cannot be saved,
// putting right what killed runs left, and bringing the running program to the front for a second start.
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "base/StagedInstall.h"
#include "shell/Startup.h"
#include "ui/ScriptedDialogs.h"

#include "../base/FileFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <algorithm>

using lbtest::entries;
using lbtest::writeBytes;

class StartupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<lb::ScriptedDialogs> m_dialogs;

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        lb::ProgramFolder::setPath(m_dir->path());
        m_dialogs = std::make_unique<lb::ScriptedDialogs>();
    }
    void cleanup() {
        m_dialogs.reset();
        lb::setSettings(nullptr);
        lb::ProgramFolder::reset();
    }

    // The file dialogs, the standard buttons and the text fields' context menus come from Qt itself; the
    // program loads Qt's Chinese translation for them (Debian's qt6-translations-l10n).
    void qtsOwnTextsAreChinese_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");
        QTest::newRow("file dialog: look in") << "QFileDialog" << "Look in:";
        QTest::newRow("file dialog: file name") << "QFileDialog" << "File &name:";
        QTest::newRow("file dialog: all files") << "QFileDialog" << "All Files (*)";
        QTest::newRow("standard button: save") << "QPlatformTheme" << "Save";
        QTest::newRow("standard button: cancel") << "QPlatformTheme" << "Cancel";
        QTest::newRow("text field menu: copy") << "QLineEdit" << "&Copy";
    }
    void qtsOwnTextsAreChinese() {
        QFETCH(QString, context);
        QFETCH(QString, english);
        static const bool installed = lb::installQtTranslations(*qApp);
        QVERIFY2(installed, "qtbase_zh_CN.qm is missing: install the Debian package qt6-translations-l10n");
        const QString shown =
            QCoreApplication::translate(context.toLatin1().constData(), english.toLatin1().constData());
        QVERIFY2(shown != english, qPrintable(english));
        const bool chinese = std::any_of(shown.begin(), shown.end(),
                                         [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
        QVERIFY2(chinese, qPrintable(english + " → " + shown));
    }

    // Every control writes its key at once; when the file cannot be written the learner hears of it once per
    // run, after the event that wrote, in Chinese.
    void aFailedSettingsWriteIsToldOnce() {
        writeBytes(m_dir->filePath("blocked"), "a file where a folder should be");
        lb::IniFile config(m_dir->filePath("blocked/Config.ini"));
        lb::setSettings(&config);
        lb::tellSettingsWriteFailures(config);
        QVERIFY(!config.writeInteger("SystemSet", "SkinColor", 2));
        QVERIFY(!config.writeString("WordSteno", "LessonName", "第1课"));
        QCOMPARE(m_dialogs->shown().size(), 0); // not inside the write
        QCoreApplication::processEvents();
        QVERIFY(!config.writeInteger("SystemSet", "SkinColor", 3));
        QCoreApplication::processEvents();
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->last().caption, QString("提示"));
        QVERIFY2(m_dialogs->last().text.startsWith(QString("设置无法保存到“%1”").arg(m_dir->filePath("blocked/Config.ini"))),
                 qPrintable(m_dialogs->last().text));
    }

    // What killed runs left is cleaned at the next start: the parts of interrupted writes in the program, data
    // and backup folders and beside a linked settings file, and staging folders of killed data builds.
    void theStartCleansWhatKilledRunsLeft() {
        const QString program = m_dir->path();
        QTemporaryDir elsewhere;
        writeBytes(elsewhere.filePath("Config.ini"), "[SystemSet]\r\nSkinColor=1\r\n");
        QVERIFY(QFile::link(elsewhere.filePath("Config.ini"), program + "/Config.ini"));
        writeBytes(elsewhere.filePath("Config.ini.lingobird-k1ll3d.part"), "killed settings write");
        writeBytes(program + "/data/u_Data.dat", "library");
        writeBytes(program + "/data/u_Data.dat.lingobird-abcdef.part", "killed restore");
        writeBytes(program + "/data/TempDB.dat.lingobird-123456.part", "killed session save");
        writeBytes(program + "/Backup/b.dat.lingobird-qwerty.part", "killed backup");
        writeBytes(program + "/Backup/b.dat", "a backup");
        writeBytes(program + "/" + lb::kStagingPrefix + "dead/data/m_Data.dat", "half built");
        lb::IniFile config(program + "/Config.ini");
        lb::setSettings(&config);

        lb::cleanUpAfterKilledRuns(config);
        QCOMPARE(entries(program), QStringList({"Backup", "Config.ini", "data"}));
        QCOMPARE(entries(program + "/data"), QStringList{"u_Data.dat"});
        QCOMPARE(entries(program + "/Backup"), QStringList{"b.dat"});
        QCOMPARE(entries(elsewhere.path()), QStringList{"Config.ini"});
    }

    // A second start asks the running program to come forward: a minimised main window comes back.
    void theRunningProgramComesToTheFront() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("灵鸟日语"));
        window.showMinimized();
        QVERIFY(window.isMinimized());
        lb::bringProgramToFront();
        QVERIFY(!window.isMinimized());
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
