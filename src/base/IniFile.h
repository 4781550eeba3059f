#pragma once

#include "base/IniText.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lb {

// The program's settings file ("Config.ini"), read and written the way the Windows profile routines do it:
// section and key names without regard to case, integers as decimal text, booleans "1"/"0" (any nonzero
// integer reads as true), a missing key or a value that is not an integer gives the caller's default.
//
// Every write reaches the disk at once. It first reads the file again (another program may have changed
// it), changes the one line, and replaces the file through an AtomicFile: the new content goes to a
// temporary file created exclusively beside it, is flushed, and is renamed over the old one, so a crash can
// never leave a truncated settings file. A "Config.ini" that is a symbolic link stays a link to the same
// file. Lines the program does not change keep their bytes (another encoding included), and other sections
// and keys and their order all survive a write.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;

    // Each returns false when the file could not be written; the file on disk and what this object reads
    // are then left as they were, and lastError() says why.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool deleteKey(const QString& section, const QString& key);

    QString lastError() const { return m_lastError; }

    // Reads the file again from disk (another program may have changed it).
    void reload();

    // Who hears of a failed write. Only the first failure of this object is passed on: the program's settings
    // object lives for the whole run, so the learner is told once per run, not at each of the many writes.
    using WriteFailureHandler = std::function<void(const QString& error)>;
    void setWriteFailureHandler(WriteFailureHandler handler) { m_onWriteFailure = std::move(handler); }

    // Test seam: when set, a write stops after the temporary file is complete and before the rename, as a
    // crash at that moment would.
    void setStopBeforeRenameForTesting(bool stop) { m_stopBeforeRename = stop; }

    static std::optional<int> parseInteger(const QString& text);

private:
    // The file as it is on disk now; nullopt (and m_lastError) when it exists but cannot be read.
    std::optional<IniText> readDisk();
    bool change(const std::function<bool(IniText&)>& edit);
    bool failed(const QString& error);

    QString m_path;
    IniText m_text;
    QString m_lastError;
    WriteFailureHandler m_onWriteFailure;
    bool m_failureTold = false;
    bool m_stopBeforeRename = false;
};

} // namespace lb
