#include "tools/SpokenRomaji.h"

#include "speech/JapaneseReader.h"
#include "speech/Kana.h"

namespace lb {

QString romajiWithSpoken(const QString& typed, const QString& written, const QString& kana) {
    if (typed.isEmpty() || kana.isEmpty() || !speech::isKanaText(kana)) {
        return typed;
    }
    const speech::JapaneseReader* reader = speech::JapaneseReader::system();
    if (reader == nullptr) {
        return typed;
    }
    // The written form guides the analysis (は in 今日は); the word's own kana stand where it reads otherwise.
    const std::optional<speech::SpokenReading> reading = reader->spoken(written.isEmpty() ? kana : written, kana);
    if (!reading) {
        return typed;
    }
    const std::optional<QString> spoken = speech::spokenRomaji(reading->spoken);
    if (!spoken || spoken->isEmpty() || spoken->compare(typed, Qt::CaseInsensitive) == 0) {
        return typed;
    }
    return typed + QStringLiteral("（读作 ") + *spoken + u'）';
}

} // namespace lb
