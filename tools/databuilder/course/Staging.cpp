#include "Staging.h"

#include "base/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace lb::databuilder {

std::optional<Staging> Staging::create(const QString& programFolder, QString* error) {
    std::optional<StagingFolder> folder = StagingFolder::create(programFolder, error);
    if (!folder) {
        return std::nullopt;
    }
    // The data folder first, so "Data\..." and "data\..." land in one folder (names match without case).
    QDir(folder->path()).mkdir(QStringLiteral("data"));
    return Staging(std::move(*folder));
}

QString Staging::pathFor(const QString& programName) const {
    const QString path = ProgramFolder::resolveIn(folder(), programName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

bool Staging::install(const QStringList& items, const QStringList& keepWhenPresent, QStringList* kept,
                      QString* error) {
    QStringList moving;
    for (const QString& item : items) {
        if (keepWhenPresent.contains(item) &&
            QFileInfo::exists(ProgramFolder::resolveIn(m_folder.programFolder(), item))) {
            *kept << item;
            continue;
        }
        if (!QFileInfo::exists(ProgramFolder::resolveIn(folder(), item))) {
            *error = QStringLiteral("the build did not make %1").arg(item);
            return false;
        }
        moving << item;
    }
    return installStagedSet(m_folder, moving, error);
}

} // namespace lb::databuilder
