#include "base/StagedInstall.h"

#include "base/AtomicFile.h"
#include "base/CrashPoint.h"
#include "base/ProgramFolder.h"
#include "base/SafeRemove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {

namespace {

const QByteArray kJournalHeader = QByteArrayLiteral("lingobird data install 1");
const QString kAside = QStringLiteral(".replaced");

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

bool isStagingName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^\\.lingobird-data-build-[a-z0-9]{1,32}$"));
    return pattern.match(name).hasMatch();
}

// A name inside the program folder: relative, without "." or ".." parts, either separator.
bool isInsideName(const QString& item) {
    if (item.isEmpty() || item.startsWith(u'/') || item.startsWith(u'\\') || item.contains(QChar(0))) {
        return false;
    }
    QString name = item;
    name.replace(u'\\', u'/');
    for (const QString& part : name.split(u'/')) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

enum class Kind { Missing, Folder, Other };

Kind kindOf(const QString& path) {
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) != 0) {
        return Kind::Missing;
    }
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}

bool renamePath(const QString& from, const QString& to) {
    return std::rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

void syncFolder(const QString& folder) {
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// One item into place. Done already when nothing is staged under its name any more.
bool moveItem(const QString& staging, const QString& programFolder, const QString& item, int index,
              QString* error) {
    const QString staged = ProgramFolder::resolveIn(staging, item);
    const Kind stagedKind = kindOf(staged);
    if (stagedKind == Kind::Missing) {
        return true;
    }
    const QString target = ProgramFolder::resolveIn(programFolder, item);
    const Kind targetKind = kindOf(target);
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        *error = QStringLiteral("cannot create the folder of %1").arg(target);
        return false;
    }
    if (targetKind != Kind::Missing && (targetKind == Kind::Folder || stagedKind == Kind::Folder)) {
        // A folder cannot be renamed over: the old one goes aside into the staging folder first.
        const QString aside = QDir(staging).filePath(kAside);
        QDir().mkpath(aside);
        const QString place = QDir(aside).filePath(QString::number(index));
        removeTree(place);
        if (!renamePath(target, place)) {
            *error = QStringLiteral("cannot move %1 aside: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        crashPoint();
    }
    // A file replaces the old one in one step.
    if (!renamePath(staged, target)) {
        *error = QStringLiteral("cannot move %1 into place: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    crashPoint();
    return true;
}

bool moveAll(const QString& staging, const QString& programFolder, const QStringList& items, QString* error) {
    for (int i = 0; i < items.size(); ++i) {
        if (!moveItem(staging, programFolder, items.at(i), i, error)) {
            return false;
        }
    }
    const QString journal = QDir(programFolder).filePath(QLatin1String(kInstallJournal));
    if (::unlink(encoded(journal).constData()) != 0 && errno != ENOENT) {
        *error = QStringLiteral("cannot remove %1").arg(journal);
        return false;
    }
    syncFolder(programFolder);
    crashPoint();
    return true;
}

struct Journal {
    QString staging; // its name in the program folder
    QStringList items;
};

std::optional<Journal> readJournal(const QString& path, QString* error) {
    // Not a link, not a pipe: opened without following or waiting, then its type checked.
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    QFile file;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (1 << 20);
    if (!regular || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = QStringLiteral("%1 is not an install journal").arg(path);
        return std::nullopt;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    Journal journal;
    if (lines.size() < 3 || lines.front() != kJournalHeader || lines.back() != QByteArray() ||
        lines.at(lines.size() - 2) != "end") {
        *error = QStringLiteral("%1 is not a complete install journal").arg(path);
        return std::nullopt;
    }
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        if (line.startsWith(QLatin1String("staging=")) && journal.staging.isEmpty()) {
            journal.staging = line.mid(8);
        } else if (line.startsWith(QLatin1String("item="))) {
            journal.items << line.mid(5);
        } else {
            *error = QStringLiteral("%1: unexpected line %2").arg(path).arg(i + 1);
            return std::nullopt;
        }
    }
    if (!isStagingName(journal.staging)) {
        *error = QStringLiteral("%1 names no staging folder of a build").arg(path);
        return std::nullopt;
    }
    for (const QString& item : journal.items) {
        if (!isInsideName(item)) {
            *error = QStringLiteral("%1 names a place outside the program folder: %2").arg(path, item);
            return std::nullopt;
        }
    }
    return journal;
}

// Removes the staging folders no running build holds. A link with a staging name is removed as a link.
int removeStaleStaging(const QString& programFolder) {
    int removed = 0;
    const QDir program(programFolder);
    const QStringList names = program.entryList({QLatin1String(kStagingPrefix) + u'*'},
                                                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = program.filePath(name);
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd); // a build is running in it
            continue;
        }
        if (removeTree(path).complete) {
            ++removed;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return removed;
}

} // namespace

std::optional<StagingFolder> StagingFolder::create(const QString& programFolder, QString* error) {
    QDir program(programFolder);
    if (!program.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create the program folder %1").arg(programFolder);
        return std::nullopt;
    }
    const InstallCleanup cleanup = finishInterruptedInstall(programFolder);
    if (!cleanup.error.isEmpty()) {
        *error = cleanup.error;
        return std::nullopt;
    }
    StagingFolder staging;
    staging.m_programFolder = program.absolutePath();
    const QString name =
        QLatin1String(kStagingPrefix) + QString::number(QRandomGenerator::global()->generate64(), 36);
    if (!program.mkdir(name)) {
        *error = QStringLiteral("cannot create a folder in %1").arg(programFolder);
        return std::nullopt;
    }
    staging.m_path = program.absoluteFilePath(name);
    staging.m_lockFd = ::open(encoded(staging.m_path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (staging.m_lockFd < 0 || ::flock(staging.m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        *error = QStringLiteral("cannot lock %1").arg(staging.m_path);
        return std::nullopt;
    }
    return staging;
}

StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : m_programFolder(std::move(other.m_programFolder)), m_path(std::exchange(other.m_path, QString())),
      m_lockFd(std::exchange(other.m_lockFd, -1)) {}

StagingFolder& StagingFolder::operator=(StagingFolder&& other) noexcept {
    if (this != &other) {
        release();
        m_programFolder = std::move(other.m_programFolder);
        m_path = std::exchange(other.m_path, QString());
        m_lockFd = std::exchange(other.m_lockFd, -1);
    }
    return *this;
}

StagingFolder::~StagingFolder() { release(); }

void StagingFolder::release() {
    // An install that failed half-way keeps its staging folder for the next start to finish.
    const QString journal = QDir(m_programFolder).filePath(QLatin1String(kInstallJournal));
    if (!m_path.isEmpty() && kindOf(journal) == Kind::Missing) {
        removeTree(m_path);
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    m_path.clear();
}

bool installStagedSet(const StagingFolder& staging, const QStringList& items, QString* error) {
    QByteArray text = kJournalHeader + '\n';
    text += "staging=" + QFileInfo(staging.path()).fileName().toUtf8() + '\n';
    for (const QString& item : items) {
        if (!isInsideName(item)) {
            *error = QStringLiteral("not a name inside the program folder: %1").arg(item);
            return false;
        }
        text += "item=" + item.toUtf8() + '\n';
    }
    text += "end\n";
    // The journal's rename is the switch: from here on the new set is the one that gets installed.
    const QString journal = QDir(staging.programFolder()).filePath(QLatin1String(kInstallJournal));
    if (!AtomicFile::writeAll(journal, text, error)) {
        return false;
    }
    return moveAll(staging.path(), staging.programFolder(), items, error);
}

InstallCleanup finishInterruptedInstall(const QString& programFolder) {
    InstallCleanup cleanup;
    const QString journalPath = QDir(programFolder).filePath(QLatin1String(kInstallJournal));
    if (kindOf(journalPath) != Kind::Missing) {
        QString error;
        const std::optional<Journal> journal = readJournal(journalPath, &error);
        if (!journal) {
            // The journal is written whole or not at all, so this is no journal of ours: it is removed (a link
            // as a link) and nothing is moved.
            removeTree(journalPath);
        } else {
            const QString staging = QDir(programFolder).filePath(journal->staging);
            const int fd = ::open(encoded(staging).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd); // the build is still running and finishes the install itself
                return cleanup;
            }
            if (fd < 0) {
                ::unlink(encoded(journalPath).constData()); // nothing left to move
            } else if (moveAll(staging, programFolder, journal->items, &error)) {
                cleanup.finished = true;
            } else {
                cleanup.error = error;
            }
            if (fd >= 0) {
                ::close(fd);
            }
            if (!cleanup.error.isEmpty()) {
                return cleanup; // the staging folder stays for the next attempt
            }
        }
    }
    cleanup.stagingRemoved = removeStaleStaging(programFolder);
    return cleanup;
}

} // namespace lb
