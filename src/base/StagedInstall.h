#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lb {

// Putting a whole set of built files (the delivered data) into the program folder so that it is never left
// holding a mix of the old set and the new one.
//
// Everything is built in a staging folder inside the program folder. installStagedSet() then writes a
// journal naming the staging folder and every item, and renames it into place: that rename is the moment
// the new set takes over. Only after it are the items moved, each with one rename (an old folder is moved
// aside first). A build killed before the journal is in place has changed nothing; one killed after it is
// finished by finishInterruptedInstall() at the next start of the program or of a build, which moves what is
// still staged. Every step can be done twice, so a kill during the finishing is finished the same way.
//
// A staging folder is locked while its build runs; clean-ups leave locked folders alone and remove the
// rest without following any link.

inline constexpr char kStagingPrefix[] = ".lingobird-data-build-";
inline constexpr char kInstallJournal[] = ".lingobird-data-install";

// A staging folder of a running build; the lock goes with the object, the folder is removed with it.
class StagingFolder {
public:
    // Creates a new folder in the program folder, first finishing an interrupted install and removing the
    // staging folders that killed builds left.
    static std::optional<StagingFolder> create(const QString& programFolder, QString* error);
    StagingFolder(StagingFolder&& other) noexcept;
    StagingFolder& operator=(StagingFolder&& other) noexcept;
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    ~StagingFolder();

    const QString& path() const { return m_path; }
    const QString& programFolder() const { return m_programFolder; }

private:
    StagingFolder() = default;
    void release();
    QString m_programFolder;
    QString m_path;
    int m_lockFd = -1;
};

// Moves the items (program-relative names such as "data\m_Data.dat" or "Help", found in the staging
// folder under the same names) into the program folder. False when the journal could not be written
// (nothing changed) or a move failed (the journal stays and the next start finishes the install).
bool installStagedSet(const StagingFolder& staging, const QStringList& items, QString* error);

struct InstallCleanup {
    bool finished = false;  // an interrupted install was finished
    int stagingRemoved = 0; // left-over staging folders removed
    QString error;          // an interrupted install that could not be finished
};
InstallCleanup finishInterruptedInstall(const QString& programFolder);

} // namespace lb
