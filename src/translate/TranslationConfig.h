#pragma once

#include <QString>
#include <QUrl>

namespace lb {

struct InstallSettings;

// The two protocols the translation client speaks: the V2 HTTP interface (a GET whose answer is an XML
// document) and the LibreTranslate JSON interface (POST /translate), which anyone can run as a server
// of their own.
enum class TranslationProvider { V2, LibreTranslate };

// The program's language codes, as the language boxes give them.
namespace language {
inline const QString Japanese = QStringLiteral("ja");
inline const QString ChineseSimplified = QStringLiteral("zh-CHS");
inline const QString ChineseTraditional = QStringLiteral("zh-CHT");
} // namespace language

// Where and how to translate, from "[Translation]" of the installation settings. Nothing of it is in the
// program's code: the address, the application ID and the key are the installation's.
struct TranslationConfig {
    TranslationProvider provider = TranslationProvider::V2;
    QUrl base;      // scheme, host, port and path prefix of the service ("http" when the setting names none)
    QString appId;  // V2
    QString apiKey; // LibreTranslate; sent only when not empty
    QString codeJa;
    QString codeZhChs;
    QString codeZhCht;

    // The service's code of a program language code; an unknown code passes unchanged.
    QString serviceCode(const QString& programCode) const;
};

struct TranslationConfigResult {
    TranslationConfig config;
    QString error; // a message for the learner when the settings cannot be used
    bool ok() const { return error.isEmpty(); }
};

// Host "api.example.com" means http://api.example.com; "https://host:8443/lt" is taken as written.
// Provider "v2" (or missing) or "libretranslate", in any case. Language codes left empty get the
// provider's usual ones: V2 ja, zh-CHS, zh-CHT; LibreTranslate ja, zh, zt.
TranslationConfigResult translationConfig(const InstallSettings& settings);

} // namespace lb
