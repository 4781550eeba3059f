#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace lb::speech {

// A Japanese text as it is said, for the synthesiser: katakana with ー for long vowels and the text's pause
// marks 、。？！ ("私は学生です。" is said "ワタシワガクセーデス。").
struct SpokenReading {
    QString spoken;
    // How the analysis read the written text, kana as written ("ワタシハガクセイデス。"); with a known
    // reading, the words it read otherwise ("今日: コンニチ").
    QString analysed;
    QStringList differences;
    bool agrees = true; // the analysis read the text as its known reading (always, without one)
};

// Japanese text to spoken kana by morphological analysis (MeCab with the IPA dictionary, Debian packages
// libmecab2 and mecab-ipadic-utf8). Each word is taken as its dictionary pronounces it: the particles は, へ,
// を as ワ, エ, オ, the long vowels as ー (がっこう ガッコー, 学生 ガクセー), っ and ん as written.
//
// For an item whose kana reading is known (a course word or sentence), the analysis is checked against it:
// where they disagree, the item's own reading stands for the words read otherwise, and the result says so.
//
// One reader serves any number of threads at once.
class JapaneseReader {
public:
    // Opens the dictionary in the folder given, or MeCab's own (its mecabrc); nullopt with the reason in
    // *error.
    static std::optional<JapaneseReader> open(const QString& dictionaryFolder = {}, QString* error = nullptr);
    // The reader over MeCab's own dictionary, opened on first use and kept for the whole process; nullptr
    // with the reason in *error when MeCab or its dictionary cannot be opened.
    static const JapaneseReader* system(QString* error = nullptr);

    // The spoken form of a Japanese text. nullopt with the reason in *error when part of it has no known
    // reading (a word the dictionary lacks written in kanji, Latin letters) or it has nothing to say.
    std::optional<QString> spoken(const QString& text, QString* error = nullptr) const;

    // The spoken form of a text whose reading is known (kana with the same pause marks). nullopt with the
    // reason in *error when the reading is no kana.
    std::optional<SpokenReading> spoken(const QString& written, const QString& reading,
                                        QString* error = nullptr) const;

    // The spoken form of kana said as they are written, one by one (the kana chart: は is "ha" there).
    static QString spokenKana(const QString& kana);

    // MeCab's version and the dictionary's, for the clip cache's key.
    QString version() const;

    struct Handles;

private:
    std::shared_ptr<Handles> m_handles;
};

} // namespace lb::speech
