#include "base/AtomicFile.h"

#include "base/CrashPoint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace lb {

namespace {

constexpr int kMaxLinks = 40; // as the system's own limit on links followed in one path
const QString kPartInfix = QStringLiteral(".lingobird-");
const QString kPartSuffix = QStringLiteral(".part");

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The file a path leads to: symbolic links followed one by one (a dangling link leads to the place it names,
// where the file is then created). Empty when the links go round in circles.
QString followLinks(const QString& path) {
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        const QByteArray name = QFile::encodeName(current);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t length = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (length <= 0 || length >= target.size()) {
            return current;
        }
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        current = QDir::cleanPath(QDir::isAbsolutePath(next) ? next
                                                             : QFileInfo(current).absolutePath() + u'/' + next);
    }
    return {};
}

QString randomTag() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i) {
        tag += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    }
    return tag;
}

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFile::AtomicFile(QString target) : m_target(std::move(target)) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(const QString& what) {
    m_error = what;
    discard();
    return false;
}

bool AtomicFile::open() {
    discard();
    m_error.clear();
    m_final = followLinks(m_target);
    if (m_final.isEmpty()) {
        return fail(QStringLiteral("%1: too many symbolic links").arg(m_target));
    }
    const QFileInfo finalInfo(m_final);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QString candidate =
            finalInfo.absolutePath() + u'/' + finalInfo.fileName() + kPartInfix + randomTag() + kPartSuffix;
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = candidate;
        } else if (errno != EEXIST) {
            return fail(QStringLiteral("cannot create %1: %2").arg(candidate, errnoText()));
        }
    }
    if (m_fd < 0) {
        return fail(QStringLiteral("cannot create a temporary file beside %1").arg(m_final));
    }
    ::flock(m_fd, LOCK_EX); // ours alone; a clean-up elsewhere leaves a locked file alone
    struct stat old {};
    if (::stat(QFile::encodeName(m_final).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(m_fd, old.st_mode & 07777);
    }
    crashPoint();
    return true;
}

bool AtomicFile::write(QByteArrayView bytes) {
    if (m_fd < 0) {
        return fail(m_error.isEmpty() ? QStringLiteral("%1 is not open").arg(m_target) : m_error);
    }
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(QStringLiteral("cannot write %1: %2").arg(m_temp, errnoText()));
        }
        data += written;
        left -= written;
    }
    crashPoint();
    return true;
}

bool AtomicFile::commit() {
    if (m_fd < 0) {
        return fail(m_error.isEmpty() ? QStringLiteral("%1 is not open").arg(m_target) : m_error);
    }
    if (::fsync(m_fd) != 0) {
        return fail(QStringLiteral("cannot write %1: %2").arg(m_temp, errnoText()));
    }
    crashPoint();
    if (m_stopBeforeRename) {
        ::close(m_fd);
        m_fd = -1;
        m_temp.clear(); // left behind, as after a crash
        m_error = QStringLiteral("stopped before the rename");
        return false;
    }
    // rename(2) replaces the old file in one step: a reader sees either the old or the new content.
    if (std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_final).constData()) != 0) {
        return fail(QStringLiteral("cannot replace %1: %2").arg(m_final, errnoText()));
    }
    ::close(m_fd);
    m_fd = -1;
    m_temp.clear();
    crashPoint();
    syncFolder(QFileInfo(m_final).absolutePath()); // make the rename itself durable
    return true;
}

void AtomicFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
    }
}

bool AtomicFile::writeAll(const QString& target, QByteArrayView bytes, QString* error) {
    AtomicFile file(target);
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && error != nullptr) {
        *error = file.errorString();
    }
    return ok;
}

bool copyFileAtomically(const QString& from, const QString& to, QString* error) {
    const auto failed = [error](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
    const int source = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (source < 0) {
        return failed(QStringLiteral("cannot read %1: %2").arg(from, errnoText()));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{source};
    struct stat st {};
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode)) {
        return failed(QStringLiteral("%1 is not a regular file").arg(from));
    }
    AtomicFile target(to);
    if (!target.open()) {
        return failed(target.errorString());
    }
    std::vector<char> block(size_t(1) << 20);
    while (true) {
        const ssize_t got = ::read(source, block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failed(QStringLiteral("cannot read %1: %2").arg(from, errnoText()));
        }
        if (got == 0) {
            break;
        }
        if (!target.write(QByteArrayView(block.data(), got))) {
            return failed(target.errorString());
        }
    }
    if (!target.commit()) {
        return failed(target.errorString());
    }
    return true;
}

bool isLeftoverPartName(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^.+\\.lingobird-[a-z0-9]{6}\\.part$"));
    return pattern.match(fileName).hasMatch();
}

QStringList removeLeftoverParts(const QString& folder) {
    QStringList removed;
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return removed;
    }
    std::vector<QByteArray> names;
    if (DIR* dir = ::fdopendir(::dup(dirFd))) {
        while (const dirent* entry = ::readdir(dir)) {
            if (isLeftoverPartName(QFile::decodeName(entry->d_name))) {
                names.emplace_back(entry->d_name);
            }
        }
        ::closedir(dir);
    }
    for (const QByteArray& name : names) {
        // Not a link (O_NOFOLLOW), not a pipe (O_NONBLOCK, then the type), not held by a running write.
        const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlinkat(dirFd, name.constData(), 0) == 0) {
            removed << QDir(folder).filePath(QFile::decodeName(name));
        }
        ::close(fd);
    }
    ::close(dirFd);
    return removed;
}

} // namespace lb
