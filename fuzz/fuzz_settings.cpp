// The settings file reader ("Config.ini", maybe written by another program in another encoding).
// Checks that reading and writing back gives the same bytes, and that a value written reads back.
#include "base/IniText.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    lb::IniText ini = lb::IniText::parse(bytes);
    if (ini.bytes() != bytes) {
        std::abort(); // every byte of a line the program does not change is kept
    }
    for (const char* section : {"SystemSet", "WordSteno", "VoiceOut"}) {
        for (const char* key : {"BackupPath", "SkinColor", "JGTime", "LessonName"}) {
            (void)ini.value(QLatin1String(section), QLatin1String(key));
        }
    }
    // A name and a value taken from the input itself.
    const QString text = QString::fromUtf8(bytes.left(64));
    const QString section = text.section(u'|', 0, 0);
    const QString key = text.section(u'|', 1, 1);
    const QString value = text.section(u'|', 2, 2);
    if (ini.set(section, key, value)) {
        const lb::IniText again = lb::IniText::parse(ini.bytes());
        if (again.value(section, key) != value.trimmed()) {
            std::abort();
        }
        ini.remove(section, key);
    }
    if (ini.set(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), QStringLiteral("3"))) {
        if (lb::IniText::parse(ini.bytes()).value(QStringLiteral("SystemSet"), QStringLiteral("SkinColor")) !=
            QStringLiteral("3")) {
            std::abort();
        }
    }
    return 0;
}
