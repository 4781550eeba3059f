#pragma once

#include "speech/Synthesiser.h"

#include <QList>
#include <QString>

namespace lb::readtran {

// One entry of a language box: what the learner sees and the program's code of the language
// (translate/TranslationConfig.h's language::, which the settings map to the service's codes).
struct LanguageEntry {
    QString caption;
    QString code;
};

// The source box's entries ("原文内容" side) and the target box's, in the order the boxes show them; each box
// starts at entry 0 (Japanese into simplified Chinese).
const QList<LanguageEntry>& sourceLanguages();
const QList<LanguageEntry>& targetLanguages();

// The entry of a list with this caption, or -1.
int indexOfCaption(const QList<LanguageEntry>& entries, const QString& caption);

bool isJapanese(const QString& code);
// The voice that reads text of the language: Japanese for "ja", Mandarin for both Chinese scripts.
speech::Voice voiceFor(const QString& code);

} // namespace lb::readtran
