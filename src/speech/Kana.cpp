/*
 * Turns kana into romaji in two stages. spell folds the text to hiragana and cuts it into sounds,
 * refusing kana that cannot stand where they are; join then writes the sounds out and settles what
 * depends on their neighbours, the long vowels and the apostrophe after ん. kanaToRomaji sends one
 * kana text through both, while spokenRomaji goes phrase by phrase and writes the pauses between.
 * The lookup tables are built on first use and not changed afterwards.
 */
#include "Kana.h"

#include "Failure.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace lb::speech {

namespace {

// ん, っ, ー and the small kana have no entry, so spell must treat them itself or refuse them. Some
// kana share a spelling (じ and ぢ are both ji), so the table cannot be read backwards.
const QHash<QString, QString>& baseSounds() {
    static const QHash<QString, QString> table = [] {
        const char* const pairs[][2] = {
            {"あ", "a"},  {"い", "i"},  {"う", "u"},  {"え", "e"},  {"お", "o"},   {"か", "ka"},
            {"き", "ki"}, {"く", "ku"}, {"け", "ke"}, {"こ", "ko"}, {"さ", "sa"},  {"し", "shi"},
            {"す", "su"}, {"せ", "se"}, {"そ", "so"}, {"た", "ta"}, {"ち", "chi"}, {"つ", "tsu"},
            {"て", "te"}, {"と", "to"}, {"な", "na"}, {"に", "ni"}, {"ぬ", "nu"},  {"ね", "ne"},
            {"の", "no"}, {"は", "ha"}, {"ひ", "hi"}, {"ふ", "fu"}, {"へ", "he"},  {"ほ", "ho"},
            {"ま", "ma"}, {"み", "mi"}, {"む", "mu"}, {"め", "me"}, {"も", "mo"},  {"や", "ya"},
            {"ゆ", "yu"}, {"よ", "yo"}, {"ら", "ra"}, {"り", "ri"}, {"る", "ru"},  {"れ", "re"},
            {"ろ", "ro"}, {"わ", "wa"}, {"ゐ", "i"},  {"ゑ", "e"},  {"を", "o"},   {"が", "ga"},
            {"ぎ", "gi"}, {"ぐ", "gu"}, {"げ", "ge"}, {"ご", "go"}, {"ざ", "za"},  {"じ", "ji"},
            {"ず", "zu"}, {"ぜ", "ze"}, {"ぞ", "zo"}, {"だ", "da"}, {"ぢ", "ji"},  {"づ", "zu"},
            {"で", "de"}, {"ど", "do"}, {"ば", "ba"}, {"び", "bi"}, {"ぶ", "bu"},  {"べ", "be"},
            {"ぼ", "bo"}, {"ぱ", "pa"}, {"ぴ", "pi"}, {"ぷ", "pu"}, {"ぺ", "pe"},  {"ぽ", "po"},
            {"ゔ", "vu"},
        };
        QHash<QString, QString> t;
        for (const auto& p : pairs) {
            t.insert(QString::fromUtf8(p[0]), QString::fromLatin1(p[1]));
        }
        return t;
    }();
    return table;
}

// The consonant of an i-row kana when a small ゃ/ゅ/ょ follows it.
const QHash<QString, QString>& youonStems() {
    // A stem lacks its vowel, which spell adds from the small kana: き gives ky, and with ゅ that
    // makes kyu.
    static const QHash<QString, QString> table = [] {
        const char* const pairs[][2] = {{"き", "ky"}, {"し", "sh"}, {"ち", "ch"}, {"に", "ny"},
                                        {"ひ", "hy"}, {"み", "my"}, {"り", "ry"}, {"ぎ", "gy"},
                                        {"じ", "j"},  {"ぢ", "j"},  {"び", "by"}, {"ぴ", "py"}};
        QHash<QString, QString> t;
        for (const auto& p : pairs) {
            t.insert(QString::fromUtf8(p[0]), QString::fromLatin1(p[1]));
        }
        return t;
    }();
    return table;
}

// Sounds of loan words written with a small vowel kana, as they are typed.
const QHash<QString, QString>& extendedSounds() {
    static const QHash<QString, QString> table = [] {
        const char* const pairs[][2] = {
            {"いぇ", "ye"},  {"うぃ", "wi"},  {"うぇ", "we"},  {"うぉ", "wo"},  {"しぇ", "she"},
            {"じぇ", "je"},  {"ちぇ", "che"}, {"てぃ", "ti"},  {"でぃ", "di"},  {"とぅ", "tu"},
            {"どぅ", "du"},  {"てゅ", "tyu"}, {"でゅ", "dyu"}, {"ふぁ", "fa"},  {"ふぃ", "fi"},
            {"ふぇ", "fe"},  {"ふぉ", "fo"},  {"ふゅ", "fyu"}, {"ゔぁ", "va"},  {"ゔぃ", "vi"},
            {"ゔぇ", "ve"},  {"ゔぉ", "vo"},  {"つぁ", "tsa"}, {"つぃ", "tsi"}, {"つぇ", "tse"},
            {"つぉ", "tso"}, {"きぇ", "kye"}, {"ぎぇ", "gye"}, {"くぁ", "kwa"}, {"ぐぁ", "gwa"},
        };
        QHash<QString, QString> t;
        for (const auto& p : pairs) {
            t.insert(QString::fromUtf8(p[0]), QString::fromLatin1(p[1]));
        }
        return t;
    }();
    return table;
}

bool isVowel(QChar c) {
    return QStringView(u"aeiou").contains(c);
}

// One sound of a kana text in romaji; a long mark ー is kept as its own sound so the typed and the spoken
// romaji can write it each in their own way.
struct Sound {
    QString romaji;
    // Set for ー alone; romaji then holds the repeated vowel, so writing it out as it stands
    // doubles the vowel.
    bool longMark = false;
};

// Walks the text from left to right and holds a っ back until the sound after it is known: がっこう
// becomes ga, kko, u. The first kana that does not fit ends the walk with nullopt. A successful
// result has at least one sound and no sound is empty, which join relies on.
std::optional<std::vector<Sound>> spell(const QString& text, QString* why) {
    if (!isKanaText(text)) {
        return failWith<std::vector<Sound>>(why, QStringLiteral("\"%1\" is not a kana text").arg(text));
    }
    const QString kana = toHiragana(text);
    std::vector<Sound> sounds;
    bool geminate = false;
    qsizetype i = 0;
    while (i < kana.size()) {
        const QString ch = kana.mid(i, 1);
        const QString pair = kana.mid(i, 2);
        const QString next = kana.mid(i + 1, 1);
        if (ch == u"っ") {
            if (geminate) {
                return failWith<std::vector<Sound>>(why,
                                                    QStringLiteral("two っ in a row in \"%1\"").arg(text));
            }
            geminate = true;
            ++i;
            continue;
        }
        Sound sound;
        if (ch == u"ん") {
            sound.romaji = QStringLiteral("n");
            ++i;
        } else if (ch == u"ー") {
            // ん ends in n, so ー after it is refused, as at the start. A second ー is accepted,
            // because the repeated vowel is itself a vowel.
            if (sounds.empty() || !isVowel(sounds.back().romaji.back())) {
                return failWith<std::vector<Sound>>(
                    why, QStringLiteral("ー without a vowel before it in \"%1\"").arg(text));
            }
            sound = {sounds.back().romaji.back(), true};
            ++i;
        } else if (pair.size() == 2 && extendedSounds().contains(pair)) {
            // Two-kana sounds are tried before single ones; otherwise ふぁ would be read as fu and
            // the walk would fail at ぁ, which has no sound of its own.
            sound.romaji = extendedSounds().value(pair);
            i += 2;
        } else if (youonStems().contains(ch) && (next == u"ゃ" || next == u"ゅ" || next == u"ょ")) {
            sound.romaji = youonStems().value(ch) + (next == u"ゃ" ? u'a' : next == u"ゅ" ? u'u' : u'o');
            i += 2;
        } else if (baseSounds().contains(ch)) {
            sound.romaji = baseSounds().value(ch);
            ++i;
        } else {
            return failWith<std::vector<Sound>>(
                why, QStringLiteral("the kana %1 cannot stand here in \"%2\"").arg(ch, text));
        }
        if (geminate) {
            // The comparison is with a bare n, which is ん, so the な row passes: っな gives nna.
            if (isVowel(sound.romaji.front()) || sound.romaji == u"n" || sound.longMark) {
                return failWith<std::vector<Sound>>(why,
                                                    QStringLiteral("っ before %1 in \"%2\"").arg(ch, text));
            }
            // Hepburn doubles ch as tch and other consonants by their first letter: っち gives tchi,
            // っしゃ gives ssha.
            sound.romaji =
                (sound.romaji.startsWith(u"ch") ? QStringLiteral("t") : sound.romaji.left(1)) + sound.romaji;
            geminate = false;
        }
        sounds.push_back(sound);
    }
    if (geminate) {
        return failWith<std::vector<Sound>>(why, QStringLiteral("っ at the end of \"%1\"").arg(text));
    }
    return sounds;
}

// Expects a vowel: whatever is not a, i, u or e comes out as ō, so join tests with isVowel first.
QChar withMacron(QChar vowel) {
    switch (vowel.unicode()) {
    case u'a':
        return u'ā';
    case u'i':
        return u'ī';
    case u'u':
        return u'ū';
    case u'e':
        return u'ē';
    default:
        return u'ō';
    }
}

QString join(const std::vector<Sound>& sounds, LongVowels longVowels) {
    QString out;
    for (size_t k = 0; k < sounds.size(); ++k) {
        const Sound& s = sounds[k];
        // spell lets no ー come first, so out has a last letter here. Once that letter is ō it no
        // longer counts as a vowel, and a second ー is written plainly: こーー gives kōo.
        if (s.longMark && longVowels == LongVowels::Macron && isVowel(out.back())) {
            out.back() = withMacron(out.back());
            continue;
        }
        out += s.romaji;
        // The apostrophe keeps ん apart from a following vowel or y: ほんや gives hon'ya, but ほにゃ
        // gives honya.
        if (s.romaji == u"n" && k + 1 < sounds.size() &&
            (isVowel(sounds[k + 1].romaji.front()) || sounds[k + 1].romaji.front() == u'y')) {
            out += u'\'';
        }
    }
    return out;
}

} // namespace

QString toHiragana(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        // The two blocks run in parallel 0x60 apart: カ 0x30AB becomes か 0x304B. ー at 0x30FC lies
        // outside the range.
        if (c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6) {
            c = QChar(c.unicode() - 0x60);
        }
    }
    return out;
}

QString toKatakana(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) {
            c = QChar(c.unicode() + 0x60);
        }
    }
    return out;
}

bool isKana(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3041 && u <= 0x3096) || (u >= 0x30A1 && u <= 0x30FA) || u == u'ー';
}

bool isKanaText(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (!isKana(c)) {
            return false;
        }
    }
    return true;
}

bool isHan(QChar c) {
    const char16_t u = c.unicode();
    // Tests one UTF-16 unit, so an ideograph that needs a surrogate pair does not count as Han.
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF);
}

bool isPauseMark(QChar c) {
    return QStringView(u"、。？！,.?!").contains(c);
}

std::optional<QString> kanaToRomaji(const QString& text, QString* why) {
    const std::optional<std::vector<Sound>> sounds = spell(text, why);
    if (!sounds) {
        return std::nullopt;
    }
    return join(*sounds, LongVowels::Doubled);
}

// Gathers kana into phrase and spells it when another character comes or the text ends. Each
// phrase stands alone, so っ cannot reach over a pause, ー cannot open a phrase, and ん before a
// pause gets no apostrophe: ホン、アル gives "hon, aru".
std::optional<QString> spokenRomaji(const QString& spoken, LongVowels longVowels, QString* why) {
    QString out;
    QString phrase;
    const auto flush = [&]() -> bool {
        if (phrase.isEmpty()) {
            return true;
        }
        const std::optional<std::vector<Sound>> sounds = spell(phrase, why);
        if (!sounds) {
            return false;
        }
        out += join(*sounds, longVowels);
        phrase.clear();
        return true;
    };
    for (const QChar c : spoken) {
        if (isKana(c)) {
            phrase += c;
            continue;
        }
        if (!flush()) {
            return std::nullopt;
        }
        if (isPauseMark(c)) {
            // Both strings list the marks in the same order, so the position of one gives its
            // ASCII form: ？ at 2 gives ?. A mark added to isPauseMark must be added here too, or
            // indexOf returns -1.
            static const QString ascii = QStringLiteral(",.?!,.?!");
            out += ascii.at(QStringView(u"、。？！,.?!").indexOf(c));
            out += u' ';
        } else if (c.isSpace()) {
            out += u' ';
        } else {
            return failWith<QString>(why,
                                     QStringLiteral("\"%1\" is no spoken kana: it holds %2").arg(spoken, c));
        }
    }
    if (!flush()) {
        return std::nullopt;
    }
    // Drops the space written after a closing mark and merges runs of spaces.
    return out.simplified();
}

} // namespace lb::speech
