#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace lb {

// Where the program's files are: the delivered data it reads, and the learner's own files it writes.
//
// Two layouts:
//  - portable (the build folder, a copied folder): everything lives in the executable's folder, as on
//    Windows; the learner's files sit beside the program while that folder is writable;
//  - installed (bin/lingobird with the data in share/lingobird): the delivered data is read from the
//    installed folder and never written; the learner's files live in the per-user data folder.
// A portable folder that is not writable also keeps the learner's files in the per-user data folder.
struct FolderLayout {
    QString program; // the delivered data (course files, sounds, help) is read here
    QString learner; // "Config.ini", "data\u_Data.dat", "data\TempDB.dat", "data\WZStrList.dat", Temp, Backup

    bool separate() const { return program != learner; }
};

// What preparing the learner's folder did.
struct LearnerFolderResult {
    QStringList copied; // starter files copied in, as the program names them
    QStringList failed; // what could not be made or copied
    bool ok() const { return failed.isEmpty(); }
};

// The program names its files the Windows way, relative to its folder with "\" between the parts
// ("data\m_Data.dat", "MuteData\1.MP3", "OK.wav"). resolve() turns such a name into a real path, matching
// each part without regard to case, so "OK.wav" finds "ok.wav" and "Data\Jap.MP3" finds "data/Jap.MP3".
// Parts that do not exist yet keep the spelling given, so a new file is created as the program names it.
// The learner's own files are resolved below the learner's folder, everything else below the program folder:
// no other part of the program knows which is which.
class ProgramFolder {
public:
    // The layout in use: found from the executable's folder unless a test (or the data builder) chose one.
    static FolderLayout layout();
    // The folder the delivered data is read from.
    static QString path();
    // The folder the learner's own files are written to (path() in a writable portable layout).
    static QString learnerPath();

    // A portable program in `folder` (tests, the data builder).
    static void setPath(const QString& folder);
    // The layout a program started from an executable in `folder` finds.
    static void setExecutableFolder(const QString& folder);
    static void setLayout(const FolderLayout& layout);
    static void reset();

    // The layout for an executable in `executableFolder`: installed when the delivered data folder sits at
    // its place relative to the executable (share/lingobird beside bin/), else portable. `isWritable`
    // answers for the portable folder (the file system's answer when empty).
    static FolderLayout layoutFor(const QString& executableFolder,
                                  const std::function<bool(const QString& folder)>& isWritable = {});
    // The per-user data folder (QStandardPaths' application data folder of the program, e.g.
    // ~/.local/share/lingobird).
    static QString userDataFolder();

    // Whether a program-relative name is one of the learner's own files or folders (or below one).
    static bool isLearnerFile(const QString& relativeName);

    // Resolves a program-relative name (either separator) below the folder it belongs in. An absolute name
    // is resolved the same way below its own root.
    static QString resolve(const QString& relativeName);
    // The same below any folder.
    static QString resolveIn(const QString& folder, const QString& relativeName);

    // resolve() and create the parent folders, for a file about to be written.
    static QString resolveForWriting(const QString& relativeName);

    // Done once at start. When the learner's folder is apart from the program folder, makes it (with its
    // data, Temp and Backup folders) and copies in the starter user and session databases the learner does
    // not have yet; a file is copied under a temporary name and renamed into place when complete, and is
    // the learner's to write whatever the installed file's permissions. Nothing to do in a portable layout.
    static LearnerFolderResult prepareLearnerFolder();
    // The starter files prepareLearnerFolder() copies, as the program names them.
    static QStringList starterFiles();
};

} // namespace lb
