#include "base/IniFile.h"

#include "base/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace lb {

IniFile::IniFile(QString path) : m_path(std::move(path)) { reload(); }

std::optional<IniText> IniFile::readDisk() {
    QFile file(m_path);
    if (!file.exists()) {
        return IniText(); // a missing file reads as an empty one; the first write creates it
    }
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("cannot read the settings file %1: %2").arg(m_path, file.errorString());
        return std::nullopt;
    }
    return IniText::parse(file.readAll());
}

void IniFile::reload() {
    // A file that cannot be read reads as an empty one.
    m_text = readDisk().value_or(IniText());
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return m_text.value(section, key).has_value();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    return m_text.value(section, key).value_or(defaultValue);
}

std::optional<int> IniFile::parseInteger(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const auto raw = m_text.value(section, key);
    if (!raw) {
        return defaultValue;
    }
    return parseInteger(*raw).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (!IniText::isValidName(section, key) || !IniText::isValidValue(value)) {
        // The program's own mistake, not the disk's: not passed on to the learner.
        m_lastError = QStringLiteral("invalid settings name or value");
        return false;
    }
    return change([&](IniText& text) { return text.set(section, key, value); });
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key) {
    // Read again first: another program may have written the key meanwhile.
    if (std::optional<IniText> now = readDisk()) {
        m_text = std::move(*now);
    }
    if (!hasKey(section, key)) {
        return true;
    }
    return change([&](IniText& text) {
        text.remove(section, key);
        return true;
    });
}

bool IniFile::failed(const QString& error) {
    m_lastError = error;
    if (m_onWriteFailure && !m_failureTold) {
        m_failureTold = true;
        m_onWriteFailure(error);
    }
    return false;
}

bool IniFile::change(const std::function<bool(IniText&)>& edit) {
    // A file marked read-only is not rewritten, whoever runs the program (as on Windows).
    if (QFileInfo::exists(m_path) && !(QFile::permissions(m_path) & QFileDevice::WriteOwner)) {
        return failed(QStringLiteral("the settings file is read-only: %1").arg(m_path));
    }
    // Read again first, so a change another program made meanwhile is kept.
    std::optional<IniText> text = readDisk();
    if (!text) {
        return failed(m_lastError);
    }
    if (!edit(*text)) {
        m_lastError = QStringLiteral("invalid settings name or value");
        return false;
    }
    AtomicFile file(m_path);
    file.setStopBeforeRenameForTesting(m_stopBeforeRename);
    if (!file.open() || !file.write(text->bytes()) || !file.commit()) {
        return failed(file.errorString());
    }
    m_text = std::move(*text);
    m_lastError.clear();
    return true;
}

} // namespace lb
