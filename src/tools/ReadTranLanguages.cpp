/*
 * Pairs the captions of the two language boxes with language codes and picks a voice for a code.
 * Both lists are built on first use and live until the program ends, so references to them stay
 * valid.
 */
#include "tools/ReadTranLanguages.h"

#include "translate/TranslationConfig.h"

namespace lb::readtran {

namespace {
const QString Japanese = QStringLiteral("日语");
const QString Simplified = QStringLiteral("汉语（简体）");
const QString Traditional = QStringLiteral("汉语（繁体）");
} // namespace

const QList<LanguageEntry>& sourceLanguages() {
    static const QList<LanguageEntry> entries{{Japanese, language::Japanese},
                                              {Simplified, language::ChineseSimplified},
                                              {Traditional, language::ChineseTraditional}};
    return entries;
}

const QList<LanguageEntry>& targetLanguages() {
    static const QList<LanguageEntry> entries{{Simplified, language::ChineseSimplified},
                                              {Traditional, language::ChineseTraditional},
                                              {Japanese, language::Japanese}};
    return entries;
}

// The whole caption has to match: "日语" with a trailing space gives -1, which a caller must test
// for before using it as an index.
int indexOfCaption(const QList<LanguageEntry>& entries, const QString& caption) {
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].caption == caption) {
            return i;
        }
    }
    return -1;
}

bool isJapanese(const QString& code) {
    return code == language::Japanese;
}

// Any code other than the Japanese one gets the Chinese voice, an unknown code included.
speech::Voice voiceFor(const QString& code) {
    return isJapanese(code) ? speech::Voice::Japanese : speech::Voice::Chinese;
}

} // namespace lb::readtran
