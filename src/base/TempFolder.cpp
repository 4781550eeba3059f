#include "base/TempFolder.h"

#include "base/ProgramFolder.h"

namespace lb {

TempCleanResult emptyFolder(const QString& folder, const FileRemover& remove) {
    const RemoveResult removed = emptyFolderTree(folder, remove);
    return {removed.removed, removed.complete};
}

TempCleanResult emptyProgramTempFolder() { return emptyFolder(ProgramFolder::resolve(QStringLiteral("Temp"))); }

} // namespace lb
