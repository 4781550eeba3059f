#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace lb::databuilder {

// Pinyin as the course sources write it: syllables with a tone digit 1-5, separated by single spaces, ü
// written v ("lv4"), punctuation of the Chinese text left out.

// The problems of a Chinese text and its pinyin: an empty text, characters other than Han and the allowed
// punctuation, stray spaces, a token that is not letters and a tone digit, an unknown syllable, a syllable
// count that differs from the count of Han characters, a text starting with punctuation. Empty when fine.
QStringList pinyinProblems(const QString& text, const QString& pinyin, QStringView allowedPunctuation);

// What espeak-ng's pinyin voice reads for the text: its syllables, with a comma where the text pauses
// (、，；) and a full stop where it ends a sentence (。？！). The text and pinyin must be free of problems.
QString pinyinForSpeech(const QString& text, const QString& pinyin);

} // namespace lb::databuilder
