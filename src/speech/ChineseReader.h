#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace lb::speech {

// Chinese text to pinyin with tone digits, for text that has no pinyin of its own.
//
// Each Han character has its customary reading from the Unicode Han database (Unihan_Readings, shipped by
// Debian's unicode-data: the first kMandarin reading, or the neutral tone where kHanyuPinlu's count of
// what is heard in speech says it is far the most common); a
// phrase table of our own gives the words whose characters read otherwise there (银行 yin2 hang2, 觉得
// jue2 de5, 长城 chang2 cheng2), matched longest first from the left. Readings are citation tones: tone
// sandhi (不 before a fourth tone, 一, two third tones) is left to the speaker.
//
//     QString error;
//     const ChineseReader* reader = ChineseReader::system(&error);
//     reader->pinyin(u"我觉得很好。"_s, &error);    // "wo3 jue2 de5 hen3 hao3"
//     reader->speakable(u"我觉得很好。"_s, &error); // "wo3 jue2 de5 hen3 hao3." (the synthesiser's input)
class ChineseReader {
public:
    // Reads a Unihan_Readings file (plain text or .bz2); nullopt with the reason in *error.
    static std::optional<ChineseReader> load(const QString& path, QString* error = nullptr);
    // Where Debian keeps the file (package unicode-data).
    static QString systemFile();
    // The reader over systemFile(), read on first use and kept for the whole process (any thread); nullptr
    // with the reason in *error when the file cannot be read.
    static const ChineseReader* system(QString* error = nullptr);

    // The syllables of the text's Han characters, one each, in order. Spaces, pause marks, quotation marks
    // and brackets are passed over; any other character (a letter, a digit, kana, a Han character without a
    // reading) is refused: nullopt with the reason in *error.
    std::optional<QStringList> syllables(const QString& text, QString* error = nullptr) const;
    // The syllables joined with single spaces: "xue2 xi2 ri4 yu3".
    std::optional<QString> pinyin(const QString& text, QString* error = nullptr) const;
    // What the synthesiser's pinyin voice reads: the syllables with the text's pauses as commas and stops.
    std::optional<QString> speakable(const QString& text, QString* error = nullptr) const;

    // The characters with a reading.
    int size() const { return int(m_readings.size()); }

private:
    QHash<char32_t, QString> m_readings; // code point -> "xue2"
};

} // namespace lb::speech
