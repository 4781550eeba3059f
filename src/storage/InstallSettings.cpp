#include "storage/InstallSettings.h"

#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "storage/Schema.h"

#include <QFile>
#include <QFileInfo>

namespace lb {

namespace {

bool isPrintableAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            return false;
        }
    }
    return true;
}

} // namespace

InstallSettingsResult readInstallSettings() {
    return readInstallSettings(ProgramFolder::resolve(QString(schema::InstallSettingsFile)));
}

InstallSettingsResult readInstallSettings(const QString& path) {
    InstallSettingsResult result;
    const QString shown = QFileInfo(path).absoluteFilePath();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("无法读取安装设置文件『%1』，请重新安装『灵鸟日语』软件").arg(shown);
        return result;
    }
    file.close();

    const IniFile ini(path);
    struct Field {
        const char* section;
        const char* key;
        QString* target;
        bool isKey;
        bool required = true;
    };
    InstallSettings& v = result.values;
    const Field fields[] = {
        {"Cipher", "WordKey", &v.wordKey, true},
        {"Cipher", "SentenceKey", &v.sentenceKey, true},
        {"Translation", "Host", &v.translationHost, false},
        {"Translation", "AppId", &v.translationAppId, false},
        {"Translation", "Provider", &v.translationProvider, false, false},
        {"Translation", "ApiKey", &v.translationApiKey, false, false},
        {"Translation", "CodeJa", &v.translationCodeJa, false, false},
        {"Translation", "CodeZhCHS", &v.translationCodeZhChs, false, false},
        {"Translation", "CodeZhCHT", &v.translationCodeZhCht, false, false},
        {"Maker", "HomePage", &v.homePage, false},
        {"Maker", "SupportMail", &v.supportMail, false},
    };
    QStringList missing;
    QStringList invalid;
    for (const Field& f : fields) {
        *f.target = ini.readString(QLatin1String(f.section), QLatin1String(f.key), QString());
        const QString name = QStringLiteral("[%1] %2").arg(QLatin1String(f.section), QLatin1String(f.key));
        if (f.target->isEmpty()) {
            if (f.required) {
                missing << name;
            }
        } else if (f.isKey && !isPrintableAscii(*f.target)) {
            invalid << name;
            f.target->clear();
        }
    }
    if (!missing.isEmpty() || !invalid.isEmpty()) {
        QStringList parts;
        if (!missing.isEmpty()) {
            parts << QStringLiteral("缺少 %1").arg(missing.join(QStringLiteral("、")));
        }
        if (!invalid.isEmpty()) {
            parts << QStringLiteral("%1 只能是英文字母、数字和符号").arg(invalid.join(QStringLiteral("、")));
        }
        result.error =
            QStringLiteral("安装设置文件『%1』不完整：%2").arg(shown, parts.join(QStringLiteral("；")));
    }
    return result;
}

} // namespace lb
