#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace lb {

// Writes a file so that it is always either complete in its old form or complete in its new one.
//
// The new bytes go to a temporary file beside the target, "<name>.lingobird-XXXXXX.part", created
// exclusively under a fresh random name (it never opens, truncates or follows anything that was there),
// flushed to the disk and then renamed over the target, after which the folder is flushed too. The old
// file is replaced only by that rename. When the target is a symbolic link, the file it leads to is
// replaced and the link stays a link to the same file. The new file keeps the old one's permissions.
//
// While it is being written the temporary file is locked, so removeLeftoverParts() of another process never
// takes a file that is still being written. A process killed mid-write leaves at most that .part file.
class AtomicFile {
public:
    explicit AtomicFile(QString target);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile(); // an uncommitted temporary file is removed

    bool open();
    bool write(QByteArrayView bytes);
    bool commit();
    void discard();

    // The file that is replaced: the target with its symbolic links followed (known after open()).
    const QString& finalPath() const { return m_final; }
    const QString& tempPath() const { return m_temp; }
    const QString& errorString() const { return m_error; }

    // Test seam: commit() stops after the temporary file is complete and flushed, before the rename, as a
    // crash at that moment would (the temporary file stays behind).
    void setStopBeforeRenameForTesting(bool stop) { m_stopBeforeRename = stop; }

    // The whole file in one call.
    static bool writeAll(const QString& target, QByteArrayView bytes, QString* error = nullptr);

private:
    bool fail(const QString& what);

    QString m_target;
    QString m_final;
    QString m_temp;
    QString m_error;
    int m_fd = -1;
    bool m_stopBeforeRename = false;
};

// Copies `from` over `to` through an AtomicFile. The source must be a regular file: a pipe, a device or a
// folder is refused at once, without waiting to read from it.
bool copyFileAtomically(const QString& from, const QString& to, QString* error = nullptr);

// True for the name of an AtomicFile's temporary file.
bool isLeftoverPartName(const QString& fileName);

// Removes the temporary files that killed writes left in `folder` (not below it): regular files with an
// AtomicFile's temporary name that no running write holds. Links and everything else stay. Returns the
// paths removed.
QStringList removeLeftoverParts(const QString& folder);

} // namespace lb
