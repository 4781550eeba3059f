#include "base/Leftovers.h"

#include "base/AtomicFile.h"
#include "base/ProgramFolder.h"
#include "base/StagedInstall.h"

#include <QDir>

namespace lb {

QStringList cleanLeftovers(const QString& programFolder, const QStringList& moreFolders) {
    QStringList done;
    const InstallCleanup install = finishInterruptedInstall(programFolder);
    if (install.finished) {
        done << QStringLiteral("finished an interrupted install of the delivered data");
    }
    QStringList folders{programFolder, ProgramFolder::resolveIn(programFolder, QStringLiteral("data"))};
    for (const QString& folder : moreFolders) {
        const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
        if (!folder.isEmpty() && !folders.contains(clean)) {
            folders << clean;
        }
    }
    for (const QString& folder : folders) {
        done << removeLeftoverParts(folder);
    }
    return done;
}

} // namespace lb
