#pragma once

#include "base/StagedInstall.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lb::databuilder {

// A folder inside the program folder where a build writes everything first. install() then puts the whole
// set in place through lb::installStagedSet: a journal renamed into place switches to the new set, and only
// then are the items moved, so the program folder holds either the old data or the new, never a mix; a kill
// after the switch is finished at the next start. The staging folder is locked while the build runs, and
// removed when the object goes (without following any link).
class Staging {
public:
    // Creates the staging folder, first finishing an install a killed build left and removing any staging
    // folder a stopped build left behind.
    static std::optional<Staging> create(const QString& programFolder, QString* error);

    const QString& folder() const { return m_folder.path(); }
    // The path of a program name inside the staging folder, its folders made; names are matched without
    // regard to case ("Data\Jap.MP3" lands in "data").
    QString pathFor(const QString& programName) const;

    // Moves the staged items (files, or whole folders such as "Help") to their places in the program folder.
    // Items in keepWhenPresent are left as they are when the program folder already has them (the learner's
    // files); those are listed in *kept. Before anything moves, every item must have been built.
    bool install(const QStringList& items, const QStringList& keepWhenPresent, QStringList* kept,
                 QString* error);

private:
    explicit Staging(StagingFolder folder) : m_folder(std::move(folder)) {}
    StagingFolder m_folder;
};

} // namespace lb::databuilder
