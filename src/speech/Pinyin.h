#pragma once

#include <QString>
#include <QStringList>

namespace lb::speech {

// Pinyin as the program writes it: a syllable of lower-case letters followed by its tone digit 1-5 (5 the
// neutral tone), ü written v ("lv4"), syllables separated by single spaces.

// A syllable of standard Mandarin, without its tone digit ("zhuang", "lv").
bool isPinyinSyllable(const QString& syllable);
// A syllable with its tone digit ("xue2").
bool isToneSyllable(const QString& token);

// What the synthesiser's pinyin voice reads for a Chinese text whose Han characters have the given
// syllables, one per character in order: the syllables, with a comma where the text pauses (、，；：) and a
// full stop where it ends a sentence (。？！). Syllables beyond the text's characters are read at the end.
QString speakablePinyin(const QString& text, const QStringList& syllables);

} // namespace lb::speech
