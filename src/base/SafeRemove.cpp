#include "base/SafeRemove.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace lb {

namespace {

enum class Folders { Keep, Remove };

QString systemError(const QString& what, const QString& path) {
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// A real folder below `parentFd`, opened without following a link; -1 when it is not one.
int openFolderAt(int parentFd, const char* name) {
    return ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Makes a folder of ours writable and searchable, so its entries can be removed (a read-only folder).
void makeWritable(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU) {
        ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
    }
}

// Walks the open folder `fd` (shown as `path` in messages). Returns false at the first entry that resists.
bool walk(int fd, const QString& path, Folders folders, const FileRemover& remove, RemoveResult& result) {
    makeWritable(fd);
    const int listFd = ::dup(fd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0) {
            ::close(listFd);
        }
        result.error = systemError(QStringLiteral("cannot list"), path);
        return false;
    }
    // Names first, then removal: removing entries while reading the folder may skip some.
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());

    for (const QByteArray& name : names) {
        const QString childPath = path + u'/' + QFile::decodeName(name);
        struct stat st {};
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                continue; // gone meanwhile
            }
            result.error = systemError(QStringLiteral("cannot examine"), childPath);
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            const int childFd = openFolderAt(fd, name.constData());
            if (childFd < 0) {
                result.error = systemError(QStringLiteral("cannot open"), childPath);
                return false;
            }
            const bool emptied = walk(childFd, childPath, folders, remove, result);
            ::close(childFd);
            if (!emptied) {
                return false;
            }
            if (folders == Folders::Remove && ::unlinkat(fd, name.constData(), AT_REMOVEDIR) != 0) {
                result.error = systemError(QStringLiteral("cannot remove"), childPath);
                return false;
            }
            continue;
        }
        // A file, a link, a pipe, a socket: the entry itself goes, whatever it points at.
        const bool gone = remove ? remove(childPath) : ::unlinkat(fd, name.constData(), 0) == 0;
        if (!gone) {
            result.error = systemError(QStringLiteral("cannot remove"), childPath);
            return false;
        }
        ++result.removed;
    }
    return true;
}

RemoveResult run(const QString& path, Folders folders, const FileRemover& remove) {
    RemoveResult result;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT) {
            result.complete = false;
            result.error = systemError(QStringLiteral("cannot examine"), path);
        }
        return result;
    }
    if (!S_ISDIR(st.st_mode)) {
        // A link (or a file) where a folder was expected: remove the entry, never what it points at.
        if (S_ISLNK(st.st_mode) || folders == Folders::Remove) {
            if (::unlink(name.constData()) != 0) {
                result.complete = false;
                result.error = systemError(QStringLiteral("cannot remove"), path);
            } else {
                ++result.removed;
            }
        }
        return result;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        result.complete = false;
        result.error = systemError(QStringLiteral("cannot open"), path);
        return result;
    }
    result.complete = walk(fd, path, folders, remove, result);
    ::close(fd);
    if (result.complete && folders == Folders::Remove && ::rmdir(name.constData()) != 0) {
        result.complete = false;
        result.error = systemError(QStringLiteral("cannot remove"), path);
    }
    return result;
}

} // namespace

RemoveResult emptyFolderTree(const QString& folder, const FileRemover& remove) {
    return run(folder, Folders::Keep, remove);
}

RemoveResult removeTree(const QString& path) { return run(path, Folders::Remove, {}); }

} // namespace lb
