/*
 * Turns the raw text of the installation settings into a checked TranslationConfig, and maps the
 * program's language codes to the service's. The provider is settled first because the default
 * codes depend on it. A wrong provider or host ends the work early with a message in result.error.
 */
#include "translate/TranslationConfig.h"

#include "storage/InstallSettings.h"

namespace lb {

// A code other than these three is passed on unchanged.
QString TranslationConfig::serviceCode(const QString& programCode) const {
    if (programCode == language::Japanese) {
        return codeJa;
    }
    if (programCode == language::ChineseSimplified) {
        return codeZhChs;
    }
    if (programCode == language::ChineseTraditional) {
        return codeZhCht;
    }
    return programCode;
}

// After an error the config is only partly filled, so callers must look at result.error before
// using it.
TranslationConfigResult translationConfig(const InstallSettings& settings) {
    TranslationConfigResult result;
    TranslationConfig& c = result.config;

    const QString provider = settings.translationProvider.trimmed().toLower();
    // A missing provider means v2. Case and surrounding blanks do not matter, but the message
    // below quotes the setting as it was written.
    if (provider.isEmpty() || provider == QLatin1String("v2")) {
        c.provider = TranslationProvider::V2;
    } else if (provider == QLatin1String("libretranslate")) {
        c.provider = TranslationProvider::LibreTranslate;
    } else {
        result.error = QStringLiteral("翻译设置有误：[Translation] Provider=%1 应为 v2 或 libretranslate。")
                           .arg(settings.translationProvider);
        return result;
    }

    const QString host = settings.translationHost.trimmed();
    QUrl base = host.contains(QLatin1String("://"))
                    ? QUrl(host, QUrl::StrictMode)
                    : QUrl(QStringLiteral("http://") + host, QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    // An empty host setting is refused here, as are schemes other than http and https. A query or
    // fragment would stand in the way of the paths added later.
    if (host.isEmpty() || !base.isValid() || base.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || base.hasQuery() ||
        base.hasFragment()) {
        result.error = QStringLiteral("翻译设置有误：[Translation] Host=%1 不是可用的服务器地址。").arg(host);
        return result;
    }
    // The request paths are added to the prefix: no slash at its end.
    QString path = base.path();
    // "/api//" becomes "/api", and a lone "/" becomes an empty path.
    while (path.endsWith(u'/')) {
        path.chop(1);
    }
    base.setPath(path);
    c.base = base;

    c.appId = settings.translationAppId.trimmed();
    c.apiKey = settings.translationApiKey.trimmed();
    const bool v2 = c.provider == TranslationProvider::V2;
    // A code made only of blanks counts as not set.
    const auto code = [](const QString& set, const QString& fallback) {
        return set.trimmed().isEmpty() ? fallback : set.trimmed();
    };
    c.codeJa = code(settings.translationCodeJa, QStringLiteral("ja"));
    // For v2 the program's own codes serve as defaults, so serviceCode() leaves them unchanged;
    // LibreTranslate gets "zh" here and "zt" for traditional Chinese.
    c.codeZhChs =
        code(settings.translationCodeZhChs, v2 ? language::ChineseSimplified : QStringLiteral("zh"));
    c.codeZhCht =
        code(settings.translationCodeZhCht, v2 ? language::ChineseTraditional : QStringLiteral("zt"));
    return result;
}

} // namespace lb
