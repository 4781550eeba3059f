#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>

#ifndef LB_INSTALLED_DATA_FROM_BIN
#define LB_INSTALLED_DATA_FROM_BIN "../share/lingobird"
#endif

namespace lb {

namespace {

// The per-user folder's name: the program's application name, so that it is QStandardPaths'
// AppDataLocation of the program.
const QString kUserFolderName = QStringLiteral("lingobird");

// The learner's own files, lower case with "/" (the storage layer names the same files in its schema).
const QStringList kLearnerFiles = {QStringLiteral("config.ini"), QStringLiteral("data/u_data.dat"),
                                   QStringLiteral("data/tempdb.dat"), QStringLiteral("data/wzstrlist.dat")};
// The learner's own folders: everything below them is the learner's.
const QStringList kLearnerFolders = {QStringLiteral("temp"), QStringLiteral("backup")};

// The starter files copied into a learner's folder of its own, as the program names them.
const QStringList kStarterFiles = {QStringLiteral("data\\u_Data.dat"), QStringLiteral("data\\TempDB.dat")};

struct State {
    QMutex mutex;
    std::optional<FolderLayout> chosen; // set by a test or the data builder
    std::optional<FolderLayout> found;  // found from the executable's folder, once
};

State& state() {
    static State s;
    return s;
}

// The entry of `dir` whose name equals `name` without regard to case; an exact match wins.
QString matchEntry(const QDir& dir, const QString& name) {
    if (QFileInfo::exists(dir.filePath(name))) {
        return name;
    }
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    return name;
}

bool folderIsWritable(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

FolderLayout portableAt(const QString& folder, const std::function<bool(const QString&)>& isWritable) {
    const QString program = QDir(folder).absolutePath();
    // A folder that does not exist yet is made by the first write (tests, the data builder).
    const bool writable =
        isWritable ? isWritable(program) : (!QFileInfo::exists(program) || folderIsWritable(program));
    return {program, writable ? program : ProgramFolder::userDataFolder()};
}

// Copies a file so that the target appears only when complete (QSaveFile renames it into place), as a new
// file of the learner's: a copy that kept the installed file's permissions could be read-only.
bool copyComplete(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 16);
        if (block.isEmpty() || target.write(block) != block.size()) {
            target.cancelWriting();
            break;
        }
    }
    return source.error() == QFileDevice::NoError && target.commit();
}

} // namespace

FolderLayout ProgramFolder::layoutFor(const QString& executableFolder,
                                      const std::function<bool(const QString&)>& isWritable) {
    const QString installedData =
        QDir::cleanPath(QDir(executableFolder).absoluteFilePath(QStringLiteral(LB_INSTALLED_DATA_FROM_BIN)));
    if (QFileInfo(installedData).isDir()) {
        // An installed program never writes its own folder, whoever runs it (root could, and must not).
        return {installedData, userDataFolder()};
    }
    return portableAt(executableFolder, isWritable);
}

QString ProgramFolder::userDataFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(kUserFolderName);
}

FolderLayout ProgramFolder::layout() {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    if (s.chosen) {
        return *s.chosen;
    }
    if (s.found) {
        return *s.found;
    }
    if (QCoreApplication::instance() == nullptr) {
        // Not a program (yet): the current folder, found again on every call.
        return portableAt(QDir::currentPath(), {});
    }
    s.found = layoutFor(QCoreApplication::applicationDirPath());
    return *s.found;
}

QString ProgramFolder::path() { return layout().program; }

QString ProgramFolder::learnerPath() { return layout().learner; }

void ProgramFolder::setPath(const QString& folder) { setLayout(portableAt(folder, {})); }

void ProgramFolder::setExecutableFolder(const QString& folder) { setLayout(layoutFor(folder)); }

void ProgramFolder::setLayout(const FolderLayout& layout) {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.chosen = FolderLayout{QDir(layout.program).absolutePath(), QDir(layout.learner).absolutePath()};
}

void ProgramFolder::reset() {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.chosen.reset();
    s.found.reset();
}

bool ProgramFolder::isLearnerFile(const QString& relativeName) {
    QString name = relativeName;
    name.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(name)) {
        return false;
    }
    QStringList parts = name.toLower().split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    if (parts.isEmpty() || parts.contains(QStringLiteral(".."))) {
        return false;
    }
    return kLearnerFolders.contains(parts.first()) || kLearnerFiles.contains(parts.join(u'/'));
}

QString ProgramFolder::resolve(const QString& relativeName) {
    const FolderLayout where = layout();
    return resolveIn(isLearnerFile(relativeName) ? where.learner : where.program, relativeName);
}

QString ProgramFolder::resolveIn(const QString& folder, const QString& relativeName) {
    QString name = relativeName;
    name.replace(u'\\', u'/');
    QString current = QDir(folder).absolutePath();
    if (QDir::isAbsolutePath(name)) {
        current = QStringLiteral("/");
    }
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    bool exists = true;
    for (const QString& part : parts) {
        if (part == QLatin1String(".")) {
            continue;
        }
        if (part == QLatin1String("..")) {
            current = QFileInfo(current).absolutePath();
            continue;
        }
        const QString matched = exists ? matchEntry(QDir(current), part) : part;
        current = QDir(current).filePath(matched);
        exists = exists && QFileInfo::exists(current);
    }
    return QDir::cleanPath(current);
}

QString ProgramFolder::resolveForWriting(const QString& relativeName) {
    const QString resolved = resolve(relativeName);
    QDir().mkpath(QFileInfo(resolved).absolutePath());
    return resolved;
}

QStringList ProgramFolder::starterFiles() { return kStarterFiles; }

LearnerFolderResult ProgramFolder::prepareLearnerFolder() {
    LearnerFolderResult result;
    const FolderLayout where = layout();
    if (!where.separate()) {
        return result;
    }
    for (const QString& folder : {QStringLiteral("data"), QStringLiteral("Temp"), QStringLiteral("Backup")}) {
        const QString made = resolveIn(where.learner, folder);
        if (!QDir().mkpath(made)) {
            result.failed << made;
        }
    }
    for (const QString& name : kStarterFiles) {
        const QString target = resolveIn(where.learner, name);
        const QString starter = resolveIn(where.program, name);
        if (QFileInfo::exists(target) || !QFileInfo(starter).isFile()) {
            continue;
        }
        if (copyComplete(starter, target)) {
            result.copied << name;
        } else {
            result.failed << target;
        }
    }
    return result;
}

} // namespace lb
