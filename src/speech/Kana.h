#pragma once

#include <QString>

#include <optional>

namespace lb::speech {

// Kana and romaji. The romaji the learner types is Hepburn spelled the way the kana are written (lower case,
// no macrons, こんにちは "konnichiha"); the spoken romaji is that of the kana as they are said
// (こんにちは "konnichiwa", がっこう "gakkō").

// Katakana ァ..ヶ become the matching hiragana; every other character is kept (ー too).
QString toHiragana(const QString& text);
// Hiragana ぁ..ゖ become the matching katakana; every other character is kept.
QString toKatakana(const QString& text);
// Hiragana, katakana or the long mark ー.
bool isKana(QChar c);
// Non-empty and made of kana only.
bool isKanaText(const QString& text);
// A CJK ideograph (the unified block, extension A, the compatibility block).
bool isHan(QChar c);
// The marks that end or divide a spoken phrase: 、。？！ (and their ASCII forms , . ? !).
bool isPauseMark(QChar c);

// The romaji of a kana text as it is typed, or nullopt with the reason in *why (a character that is not
// kana, a small kana without a base, ー or っ where they cannot stand).
std::optional<QString> kanaToRomaji(const QString& kana, QString* why = nullptr);

// How the spoken romaji writes a long vowel (a kana followed by ー).
enum class LongVowels {
    Macron,  // gakkō, kōhī
    Doubled, // gakkoo, koohii (as the typed romaji writes ー)
};

// The romaji of a spoken form (kana as said, with ー for long vowels and the pause marks 、。？！ between
// phrases): "ワタシワ、ガクセーデス。" gives "watashiwa, gakusēdesu.". nullopt with the reason in *why when a
// phrase cannot be spelled.
std::optional<QString> spokenRomaji(const QString& spoken, LongVowels longVowels = LongVowels::Macron,
                                    QString* why = nullptr);

} // namespace lb::speech
