// Installing the program into a temporary prefix and running it as an installed program: the files it
// installs, the desktop files checked by Debian's validators, the learner's files kept in the learner's home
// (never under the read-only prefix), a setting that survives a restart, backup and restore in the learner's
// folder, and a portable copy that still writes beside itself.
//
// The program runs offscreen with a temporary HOME and no audio server (the engine's null output keeps
// time), shows its start window for its usual four seconds, then leaves by itself (LB_QUIT_AFTER_MS) and
// reports the windows it showed (LB_REPORT_STARTUP).

#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "shell/BackupRestore.h"
#include "storage/Database.h"
#include "storage/Statement.h"
#include "ui/ScriptedDialogs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// LB_APP_ID comes from the build and must expand to a string literal, as QStringLiteral takes
// nothing else. The id is the stem of both the desktop entry's and the AppStream description's
// file names, so one value ties the two together in the checks below.
const QString kAppId = QStringLiteral(LB_APP_ID);

// A file that can't be opened gives an empty array, the same as an empty file, so existence needs
// a check of its own where it matters.
QByteArray contents(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Every file and folder below `root` with its kind, size, permissions, time and content hash: two equal
// snapshots mean nothing was added, removed or written.
std::map<QString, QString> snapshot(const QString& root) {
    std::map<QString, QString> out;
    // Hidden and System widen the listing to dot files and to entries such as broken links, which
    // would otherwise appear or vanish unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // A read-only program might give "file 21845 1444435200000", followed by its size and
        // hash; 21845 is 0x5555, read and execute for owner, user, group and others. A folder's
        // time changes when an entry is made or deleted in it, so even a file that was created and
        // removed again inside a subfolder shows up as a changed folder.
        QString facts = QStringLiteral("%1 %2 %3")
                            .arg(info.isDir() ? "dir" : "file")
                            .arg(static_cast<int>(info.permissions()))
                            .arg(info.lastModified().toMSecsSinceEpoch());
        // The hash catches a rewrite that keeps the size and puts the old time back. Folders have
        // no content of their own to hash.
        if (info.isFile()) {
            facts += QStringLiteral(" %1 %2").arg(info.size()).arg(QString::fromLatin1(
                QCryptographicHash::hash(contents(info.filePath()), QCryptographicHash::Sha1).toHex()));
        }
        // Keys are relative to the root, so that the reported paths stay short and don't depend on
        // where the temporary folder lies.
        out[QDir(root).relativeFilePath(info.filePath())] = facts;
    }
    return out;
}

// The first pass walks the new snapshot for added and changed paths, the second walks the old one
// for removed paths, which the first can't see. An empty list means the snapshots are equal.
QStringList differences(const std::map<QString, QString>& before, const std::map<QString, QString>& after) {
    QStringList out;
    for (const auto& [path, facts] : after) {
        const auto it = before.find(path);
        if (it == before.end()) {
            out << "added " + path;
        } else if (it->second != facts) {
            out << "changed " + path;
        }
    }
    for (const auto& [path, facts] : before) {
        if (after.find(path) == after.end()) {
            out << "removed " + path;
        }
    }
    return out;
}

// Takes the write permission from everything below `root` (or gives it back).
void setWritable(const QString& root, bool writable) {
    // The iterator reports only what lies below the root, so the root is listed by hand; left
    // writable, it would still accept new entries.
    QStringList paths{root};
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        paths << it.next();
    }
    for (const QString& path : paths) {
        // Setting permissions follows a link to its target, which may lie outside the root, so
        // links are left alone.
        if (QFileInfo(path).isSymLink()) {
            continue;
        }
        QFile::Permissions p = QFile::permissions(path);
        const QFile::Permissions write = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
        // The two directions aren't exact opposites: taking away clears the write bit for
        // everyone, giving back sets it for the owner only. A file with mode 664 becomes 444 and
        // then 644. Read and execute bits are untouched either way.
        QFile::setPermissions(path, writable ? (p | QFile::WriteOwner | QFile::WriteUser) : (p & ~write));
    }
}

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(info.filePath()));
        if (info.isDir()) {
            QDir().mkpath(target);
        } else {
            // QFile::copy makes no folders, so this relies on the iterator having reported the
            // file's folder earlier.
            QFile::copy(info.filePath(), target);
            // The copy takes over the permissions of its source, and the installed files are
            // read-only by now. Without the added write bits the portable program could not change
            // its own data.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::WriteUser);
        }
    }
}

// The keys of a desktop entry's main group.
std::map<QString, QString> desktopEntry(const QString& path) {
    std::map<QString, QString> out;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(contents(path)).split('\n')) {
        // Any other group header, such as one for a desktop action, ends the main group, so its
        // Name or Exec can't overwrite the entry's own. A localised key like "Name[en]" doesn't
        // begin with a bracket and is kept whole as a key.
        if (line.startsWith('[')) {
            inGroup = line.trimmed() == QLatin1String("[Desktop Entry]");
        } else if (inGroup && line.contains('=') && !line.startsWith('#')) {
            // Only the first equals sign separates: "Exec=a=b" gives the key "Exec" and the value
            // "a=b". If a key is repeated, the last one wins.
            out[line.section('=', 0, 0).trimmed()] = line.section('=', 1).trimmed();
        }
    }
    return out;
}

// Callers must test both finished and exitCode. A program that could not be started leaves
// finished false while QProcess may still report exit code 0; one that crashed or was killed has
// the code -1.
struct Run {
    int exitCode = -1;
    bool finished = false;
    QString output;
    QStringList windows; // the windows the program showed
};

// Gives -1 when the database can't be opened or the query yields no row, so a failure can't be
// mistaken for an empty table. The table name is pasted into the text because SQL takes no bound
// parameter in that place.
int countRows(const QString& databaseFile, const QString& table) {
    lb::Database db;
    if (!db.open(databaseFile, lb::OpenMode::ReadOnly)) {
        return -1;
    }
    lb::Statement q = db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    return q.next() ? int(q.integer(0)) : -1;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase() first and
// cleanupTestCase() last. The tests share one read-only installation and its snapshot, and each
// run of the program gets a home folder chosen by the test, so no test depends on files another
// left behind.
class InstallTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_prefix;
    std::map<QString, QString> m_installed; // the prefix as installed

    QString prefixed(const QString& name) const { return QDir(m_prefix).filePath(name); }
    QString home(const QString& who) const { return m_root.filePath(who); }
    // This is the XDG default for data, which applies because runProgram() removes XDG_DATA_HOME
    // from the environment.
    static QString learnerFolder(const QString& home) { return QDir(home).filePath(".local/share/lingobird"); }

    Run runProgram(const QString& program, const QString& home) const {
        QDir().mkpath(home);
        const QString runtime = home + "/.runtime";
        QDir().mkpath(runtime);
        // Qt expects the runtime folder to be open to its owner alone (mode 700) and complains
        // about other permissions.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Values inherited from the tester's session would take precedence over HOME and lead the
        // program to the tester's real folders.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS"}) {
            env.remove(name);
        }
        env.insert("HOME", home);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PULSE_SERVER", "unix:" + home + "/no-audio-server"); // no sound card
        env.insert("LB_QUIT_AFTER_MS", "1000");
        env.insert("LB_REPORT_STARTUP", "1");
        QProcess process;
        process.setProcessEnvironment(env);
        // Both streams end up in one output, so the startup report is found whichever of them it
        // was written to, and a failed check prints the complete text.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(home);
        process.start(program, {});
        Run run;
        run.finished = process.waitForFinished(120000);
        // After the kill, the second wait collects the process, so that its exit status is known
        // and the code below becomes -1.
        if (!run.finished) {
            process.kill();
            process.waitForFinished();
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromUtf8(process.readAll());
        for (const QString& line : run.output.split('\n')) {
            if (line.startsWith("startup-windows=")) {
                // The prefix "startup-windows=" is 16 characters long.
                // "startup-windows=MainForm,HelpWindow" gives the list MainForm, HelpWindow; a
                // report with nothing after the sign gives an empty list.
                run.windows = line.mid(16).trimmed().split(',', Qt::SkipEmptyParts);
            }
        }
        return run;
    }

    // Runs a tool in the tester's own environment for at most five minutes. A tool that isn't
    // installed can't start, so the wait fails at once and the code is -1 with no output.
    static QString runTool(const QString& tool, const QStringList& arguments, int* exitCode) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool, arguments);
        if (!process.waitForFinished(300000)) {
            process.kill();
            process.waitForFinished();
            *exitCode = -1;
        } else {
            *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        }
        return QString::fromUtf8(process.readAll());
    }

private Q_SLOTS:
    // A failure here makes Qt Test skip the test functions, none of which could work without the
    // installed prefix.
    void initTestCase() {
        QVERIFY(m_root.isValid());
        m_prefix = m_root.filePath("prefix");
        int code = 0;
        const QString output = runTool(QStringLiteral(LB_CMAKE_COMMAND),
                                       {"--install", QStringLiteral(LB_BUILD_DIR), "--prefix", m_prefix}, &code);
        QVERIFY2(code == 0, qPrintable(output));
        // An installed program's folder is not the learner's to write.
        setWritable(m_prefix, false);
        // The snapshot holds permissions, so it must be taken after the write bits are gone; taken
        // earlier, every later comparison would report changes.
        m_installed = snapshot(m_prefix);
    }

    void cleanupTestCase() {
        // A failed check leaves its test function at once and skips the reset at that function's
        // end, so it is repeated here.
        lb::ProgramFolder::reset();
        setWritable(m_prefix, true); // so the temporary folder can go
    }

    void installsTheProgramItsDataAndItsDesktopFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("program") << "bin/lingobird";
        QTest::newRow("data builder") << "bin/lingobird-data";
        QTest::newRow("catalogue") << "share/lingobird/data/m_Data.dat";
        QTest::newRow("starter user file") << "share/lingobird/data/u_Data.dat";
        QTest::newRow("starter session file") << "share/lingobird/data/TempDB.dat";
        QTest::newRow("installation settings") << "share/lingobird/data/Lingobird.ini";
        QTest::newRow("a silence") << "share/lingobird/MuteData/1.MP3";
        QTest::newRow("help") << "share/lingobird/Help/Main.htm";
        QTest::newRow("desktop entry") << "share/applications/" + kAppId + ".desktop";
        QTest::newRow("AppStream description") << "share/metainfo/" + kAppId + ".metainfo.xml";
        QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/lingobird.svg";
        // One arg() call fills both places of "%1x%1": size 48 gives
        // "share/icons/hicolor/48x48/apps/lingobird.png".
        for (int size : {48, 128, 256}) {
            QTest::newRow(qPrintable(QString("%1 px icon").arg(size)))
                << QString("share/icons/hicolor/%1x%1/apps/lingobird.png").arg(size);
        }
    }
    void installsTheProgramItsDataAndItsDesktopFiles() {
        QFETCH(QString, name);
        const QFileInfo info(prefixed(name));
        QVERIFY2(info.isFile(), qPrintable(info.filePath()));
        QVERIFY(info.size() > 0);
        // The files must be usable by accounts other than the one that installed them.
        // setWritable() only touched write bits, so the read and execute bits seen here are those
        // the installation set.
        QVERIFY(info.permissions().testFlag(QFile::ReadOther));
        if (name.startsWith("bin/")) {
            QVERIFY(info.permissions().testFlag(QFile::ExeOther));
        }
        if (name.endsWith(".png")) {
            // The expected size is read back from the path: its section 3, counted from 0, is
            // "48x48", and the part before the "x" gives 48.
            const int size = name.section('/', 3, 3).section('x', 0, 0).toInt();
            const QImage icon(info.filePath());
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.hasAlphaChannel());
        }
    }

    void installsNoLearnersFile() {
        // Config.ini, Temp and Backup belong to the learner and are expected in his own folder
        // once the program has run. This test runs before any start of the program, so it judges
        // the installation alone.
        for (const char* name : {"share/lingobird/Config.ini", "share/lingobird/Temp", "share/lingobird/Backup",
                                    "share/lingobird/data/WZStrList.dat", "bin/Config.ini", "bin/data"}) {
            QVERIFY2(!QFileInfo::exists(prefixed(name)), name);
        }
    }

    void desktopFilesPassTheValidators() {
        int code = 0;
        QString output = runTool("desktop-file-validate", {prefixed("share/applications/" + kAppId + ".desktop")}, &code);
        // The validator can print warnings and hints and still exit with 0, so the output must be
        // empty too. appstreamcli writes a summary even on success, so there only the exit code
        // counts.
        QVERIFY2(code == 0 && output.trimmed().isEmpty(), qPrintable(output));
        output = runTool("appstreamcli",
                         {"validate", "--no-net", prefixed("share/metainfo/" + kAppId + ".metainfo.xml")}, &code);
        QVERIFY2(code == 0, qPrintable(output));
    }

    void theDesktopEntryNamesTheProgramAndItsWindow() {
        const std::map<QString, QString> entry = desktopEntry(prefixed("share/applications/" + kAppId + ".desktop"));
        // An absent key yields a visible marker instead of an empty text, so a failed comparison
        // shows that the key is missing.
        const auto value = [&entry](const char* key) {
            const auto it = entry.find(QString::fromLatin1(key));
            return it == entry.end() ? QStringLiteral("(missing)") : it->second;
        };
        QCOMPARE(value("Type"), QString("Application"));
        QCOMPARE(value("Name"), QString("灵鸟日语"));
        QCOMPARE(value("Name[en]"), QString("Lingobird Japanese"));
        QVERIFY(!value("Comment").startsWith("(missing)"));
        // A bare program name is looked up on the PATH, and a bare icon name in the icon theme,
        // where it matches the file name of the icons installed under hicolor.
        QCOMPARE(value("Exec"), QString("lingobird"));
        QCOMPARE(value("Icon"), QString("lingobird"));
        QCOMPARE(value("Categories"), QString("Education;Languages;"));
        // The window class of the program's windows is its application name.
        QCOMPARE(value("StartupWMClass"), QString("lingobird"));
        // The AppStream description launches this entry.
        QVERIFY(contents(prefixed("share/metainfo/" + kAppId + ".metainfo.xml"))
                    .contains(QByteArray("<launchable type=\"desktop-id\">" + kAppId.toUtf8() + ".desktop</launchable>")));
    }

    void theInstalledProgramKeepsTheLearnersFilesInHisHome() {
        const QString learnerHome = home("learner");
        const QString folder = learnerFolder(learnerHome);

        const Run first = runProgram(prefixed("bin/lingobird"), learnerHome);
        QVERIFY2(first.finished && first.exitCode == 0, qPrintable(first.output));
        QVERIFY2(first.output.contains("startup-shown"), qPrintable(first.output));
        // The first start: the help opens, and the program notes that the first run is over.
        QVERIFY2(first.windows.contains("MainForm") && first.windows.contains("HelpWindow"), qPrintable(first.output));

        for (const char* name : {"Config.ini", "data/u_Data.dat", "data/TempDB.dat"}) {
            QVERIFY2(QFileInfo(QDir(folder).filePath(name)).isFile(), name);
        }
        for (const char* name : {"Temp", "Backup"}) {
            QVERIFY2(QFileInfo(QDir(folder).filePath(name)).isDir(), name);
        }
        // The first start must hand over the starter library byte for byte.
        QCOMPARE(contents(folder + "/data/u_Data.dat"), contents(prefixed("share/lingobird/data/u_Data.dat")));
        // The installed original has no write permission, and a plain copy would inherit that,
        // leaving the learner a library he can't add to.
        QVERIFY(QFileInfo(folder + "/data/u_Data.dat").permissions().testFlag(QFile::WriteOwner));
        QVERIFY(QFileInfo(folder + "/data/TempDB.dat").permissions().testFlag(QFile::WriteOwner));
        // The default is true, so a missing key or a missing file fails the check just as a wrong
        // value does.
        QCOMPARE(lb::IniFile(folder + "/Config.ini").readBool("SystemSet", "FirstRun", true), false);
        // Permissions don't hold back a test run as root, so the read-only prefix proves nothing
        // by itself; the comparison does.
        QCOMPARE(differences(m_installed, snapshot(m_prefix)), QStringList());

        // The setting survives: the second start reads it from the learner's folder and opens no help.
        const Run second = runProgram(prefixed("bin/lingobird"), learnerHome);
        QVERIFY2(second.finished && second.exitCode == 0, qPrintable(second.output));
        QVERIFY2(second.windows.contains("MainForm"), qPrintable(second.output));
        QVERIFY2(!second.windows.contains("HelpWindow"), qPrintable(second.output));
        QCOMPARE(differences(m_installed, snapshot(m_prefix)), QStringList());

        // Another learner starts afresh in his own home.
        const Run other = runProgram(prefixed("bin/lingobird"), home("another"));
        QVERIFY2(other.finished && other.exitCode == 0, qPrintable(other.output));
        QVERIFY(other.windows.contains("HelpWindow"));
        QVERIFY(QFileInfo(learnerFolder(home("another")) + "/data/u_Data.dat").isFile());
    }

    void aPortableCopyStillWritesBesideTheProgram() {
        const QString portable = m_root.filePath("portable");
        copyTree(prefixed("share/lingobird"), portable);
        // The program goes into the same folder as its data, unlike the installed layout with bin
        // and share apart. The copy keeps the execute permission, so it can be started.
        QVERIFY(QFile::copy(prefixed("bin/lingobird"), portable + "/lingobird"));
        const QString learnerHome = home("portable-user");
        const Run run = runProgram(portable + "/lingobird", learnerHome);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));
        QVERIFY(run.windows.contains("MainForm"));
        QCOMPARE(lb::IniFile(portable + "/Config.ini").readBool("SystemSet", "FirstRun", true), false);
        // Writing beside the program is only half of the rule: a portable run must not create the
        // folder in the home either.
        QVERIFY(!QFileInfo::exists(learnerFolder(learnerHome)));
    }

    // The backup and restore of the main window's "备份" and "恢复", in the installed program's layout.
    void backupAndRestoreUseTheLearnersFolder() {
        QTemporaryDir xdg;
        // A null value means the variable was not set, which differs from set but empty; the last
        // line of the test needs this to restore the right state.
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.path()));
        // This test calls the classes in its own process, where the running executable is the test
        // itself, so the installed program's folder has to be given.
        lb::ProgramFolder::setExecutableFolder(prefixed("bin"));
        const QString folder = xdg.filePath("lingobird");
        QCOMPARE(lb::ProgramFolder::path(), prefixed("share/lingobird"));
        QCOMPARE(lb::ProgramFolder::learnerPath(), folder);
        // This must come before the library is used: it puts the starter files into the still
        // empty learner's folder.
        QVERIFY(lb::ProgramFolder::prepareLearnerFolder().ok());

        lb::IniFile ini(lb::ProgramFolder::resolve("Config.ini"));
        QCOMPARE(ini.path(), folder + "/Config.ini");
        lb::setSettings(&ini);
        lb::ScriptedDialogs dialogs;

        const QString userFile = folder + "/data/u_Data.dat";
        // The starter library may hold any number of units, so later counts are compared with this
        // one. The check that follows rules out the -1 of a failed read.
        const int units = countRows(userFile, "TB_cUnit");
        QVERIFY(units >= 0);
        const QString backupFile = folder + "/Backup/" + lb::BackupRestore::suggestedName(QDate(2015, 10, 10));
        // The answer has to be queued before the call, as backup() asks for the file name while it
        // runs.
        dialogs.queueText(backupFile);
        lb::BackupRestore::backup(QDate(2015, 10, 10));
        QCOMPARE(dialogs.shown().at(0).file.startFolder, folder + "/Backup");
        QCOMPARE(dialogs.last().text, QString("用户单词、句子资料已经备份完"));
        QCOMPARE(contents(backupFile), contents(userFile));

        // The learner adds a unit, then restores the backup: the unit is gone again.
        {
            // The inner block ends this connection before the file is counted and then replaced by
            // the restore.
            lb::Database db;
            QVERIFY(db.open(userFile, lb::OpenMode::ReadWrite));
            QVERIFY(db.exec("INSERT INTO TB_cUnit(Book, Unit) VALUES('用户词库', '新单元')"));
        }
        // Proves that the new unit was really stored; otherwise the old count after the restore
        // would mean nothing.
        QCOMPARE(countRows(userFile, "TB_cUnit"), units + 1);
        dialogs.queueText(backupFile);
        bool released = false;
        lb::BackupRestore::restore([&] { released = true; });
        QVERIFY(released);
        // The replaced library is kept in the learner's own Backup folder, never in the read-only installation.
        const QString kept = folder + "/Backup/u_Data.dat.bak";
        QCOMPARE(dialogs.last().text,
                 QString("用户单词、句子资料已经恢复完。\n恢复前的资料保存在：%1").arg(kept));
        QCOMPARE(countRows(userFile, "TB_cUnit"), units);
        // With 3 units at the start, the library holds 4 after the insertion; the restore brings
        // it back to 3, and the kept file still has the 4.
        QCOMPARE(countRows(kept, "TB_cUnit"), units + 1);
        QCOMPARE(dialogs.unexpected(), 0);

        QCOMPARE(differences(m_installed, snapshot(m_prefix)), QStringList());
        // The settings point at the local object, so the pointer is cleared before that object
        // goes out of scope.
        lb::setSettings(nullptr);
        lb::ProgramFolder::reset();
        before.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", before);
    }
};

// Supplies main() and the application object. The .moc file is included after it because a class
// with Q_OBJECT declared in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(InstallTest)
#include "test_install.moc"
