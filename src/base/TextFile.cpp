#include "base/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <iconv.h>

#include <climits>
#include <optional>

namespace lb {

QString textEncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf8Bom:
        return QStringLiteral("UTF-8 (BOM)");
    case TextEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case TextEncoding::Gb18030:
        return QStringLiteral("GB18030");
    case TextEncoding::ShiftJis:
        return QStringLiteral("Shift-JIS");
    }
    return {};
}

namespace {

// Bytes of a multi-byte encoding to text; nullopt when they are not valid in it. glibc's iconv knows
// "GB18030" and "CP932" (Shift-JIS with the Windows additions).
std::optional<QString> decodeWithIconv(const QByteArray& bytes, const char* encoding) {
    iconv_t cd = iconv_open("UTF-8", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // A half-width katakana is one byte of code page 932 and three of UTF-8; nothing takes more.
    QByteArray output(bytes.size() * 3 + 8, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* out = output.data();
    size_t outLeft = size_t(output.size());
    const bool ok = iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1) &&
                    iconv(cd, nullptr, nullptr, &out, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (!ok) {
        return std::nullopt;
    }
    output.truncate(output.size() - qsizetype(outLeft));
    return QString::fromUtf8(output);
}

// A surrogate without its partner: Qt's UTF-16 decoder lets it through.
bool hasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return true;
        }
    }
    return false;
}

std::optional<QString> decodeUtf(const QByteArray& bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || hasLoneSurrogate(text)) {
        return std::nullopt;
    }
    return text;
}

// Characters between Latin and the general punctuation other than the Greek and Russian alphabets: old
// Cyrillic and Greek letters, Armenian, Hebrew, Arabic, the Indic scripts, ... A short GB18030 or Shift-JIS
// text can happen to be valid UTF-8 ("学习" in GB18030 reads as an old Cyrillic and a Greek symbol
// letter); a Chinese or Japanese learner's file rarely holds these.
qsizetype unexpectedLetters(const QString& text) {
    qsizetype count = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool greek = u >= 0x0386 && u <= 0x03CE;
        const bool russian = u >= 0x0400 && u <= 0x045F;
        count += u >= 0x0370 && u < 0x2000 && !greek && !russian ? 1 : 0;
    }
    return count;
}

// NUL bytes, or more than one control character in a hundred that no text uses.
bool looksBinary(const QByteArray& bytes) {
    qsizetype controls = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) {
            return true;
        }
        // Tab, line feed, vertical tab, form feed, carriage return, the old end-of-file mark and escape are
        // found in real text files.
        if (b < 0x20 && b != '\t' && b != '\n' && b != 0x0B && b != 0x0C && b != '\r' && b != 0x1A &&
            b != 0x1B) {
            ++controls;
        }
    }
    return controls * 100 > bytes.size();
}

bool inRange(unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
}

// How Japanese the bytes look when read as Shift-JIS: kana and the usual kanji and punctuation count for,
// half-width katakana (which Chinese text turns into, byte by byte) counts against.
int shiftJisScore(const QByteArray& bytes) {
    int score = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            continue;
        }
        if (inRange(lead, 0xA1, 0xDF)) {
            score -= 2;
            continue;
        }
        if (i + 1 >= bytes.size()) {
            break;
        }
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        ++i;
        if ((lead == 0x82 && inRange(trail, 0x9F, 0xF1)) || (lead == 0x83 && inRange(trail, 0x40, 0x96))) {
            score += 2; // hiragana, katakana
        } else if (lead == 0x81 || inRange(lead, 0x88, 0x9F) || inRange(lead, 0xE0, 0xEA)) {
            score += 1; // punctuation, kanji
        } else {
            score -= 1;
        }
    }
    return score;
}

// How Chinese the bytes look when read as GB18030: the characters of GB2312 (the common ones) count for,
// the rarer ones of its extensions (which Shift-JIS kana turn into) count against.
int gb18030Score(const QByteArray& bytes) {
    int score = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            continue;
        }
        if (i + 1 >= bytes.size()) {
            break;
        }
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (inRange(second, 0x30, 0x39)) {
            i += 3; // a four-byte sequence: characters outside GBK
            score -= 1;
            continue;
        }
        ++i;
        if (inRange(lead, 0xB0, 0xF7) && inRange(second, 0xA1, 0xFE)) {
            score += 2; // the common characters
        } else if (inRange(lead, 0xA1, 0xA9) && inRange(second, 0xA1, 0xFE)) {
            score += 1; // punctuation and symbols
        } else {
            score -= 1;
        }
    }
    return score;
}

TextFileResult failure(const QString& message) {
    TextFileResult result;
    result.error = message;
    return result;
}

TextFileResult success(QString text, TextEncoding encoding) {
    TextFileResult result;
    result.text = std::move(text);
    result.encoding = encoding;
    return result;
}

} // namespace

TextFileResult decodeTextBytes(const QByteArray& bytes, const QString& shownName) {
    const QString notText = QStringLiteral("文件『%1』不是文本文件，无法载入。").arg(shownName);
    const QString damaged = QStringLiteral("文件『%1』的文字编码有误，无法载入。").arg(shownName);

    struct Bom {
        const char* bytes;
        qsizetype size;
        TextEncoding encoding;
        QStringConverter::Encoding converter;
    };
    static const Bom boms[] = {
        {"\xEF\xBB\xBF", 3, TextEncoding::Utf8Bom, QStringConverter::Utf8},
        {"\xFF\xFE", 2, TextEncoding::Utf16LE, QStringConverter::Utf16LE},
        {"\xFE\xFF", 2, TextEncoding::Utf16BE, QStringConverter::Utf16BE},
    };
    for (const Bom& bom : boms) {
        if (bytes.startsWith(QByteArray::fromRawData(bom.bytes, bom.size))) {
            const QByteArray body = bytes.mid(bom.size);
            if (bom.encoding != TextEncoding::Utf8Bom && body.size() % 2 != 0) {
                return failure(damaged);
            }
            const std::optional<QString> text = decodeUtf(body, bom.converter);
            if (!text) {
                return failure(damaged);
            }
            if (text->contains(QChar(0))) {
                return failure(notText);
            }
            return success(*text, bom.encoding);
        }
    }

    if (looksBinary(bytes)) {
        return failure(notText);
    }
    const std::optional<QString> utf8 = decodeUtf(bytes, QStringConverter::Utf8);
    if (utf8 && unexpectedLetters(*utf8) == 0) {
        return success(*utf8, TextEncoding::Utf8);
    }
    const std::optional<QString> gb = decodeWithIconv(bytes, "GB18030");
    const std::optional<QString> sjis = decodeWithIconv(bytes, "CP932");
    const int gbScore = gb ? gb18030Score(bytes) : INT_MIN;
    const int sjisScore = sjis ? shiftJisScore(bytes) : INT_MIN;
    if (utf8 && std::max(gbScore, sjisScore) <= 0) {
        return success(*utf8, TextEncoding::Utf8); // neither reads as Chinese or Japanese either
    }
    if (sjis && sjisScore > gbScore) {
        return success(*sjis, TextEncoding::ShiftJis);
    }
    if (gb) {
        return success(*gb, TextEncoding::Gb18030);
    }
    return failure(
        QStringLiteral("无法识别文件『%1』的文字编码（可用 UTF-8、UTF-16、GB18030 或 Shift-JIS）。")
            .arg(shownName));
}

TextFileResult readTextFile(const QString& path) {
    const QString shown = QFileInfo(path).fileName();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return failure(QStringLiteral("无法打开文件『%1』。").arg(shown));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return failure(QStringLiteral("读取文件『%1』时出错：%2").arg(shown, file.errorString()));
    }
    return decodeTextBytes(bytes, shown);
}

} // namespace lb
