#include "ChineseReader.h"

#include "Failure.h"
#include "Pinyin.h"
#include "PinyinPhrases.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <bzlib.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace lb::speech {

namespace {

std::optional<QByteArray> readBzip2(const QString& path, QString* error) {
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (file == nullptr) {
        return failWith<QByteArray>(error, QStringLiteral("cannot open %1").arg(path));
    }
    int status = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&status, file, 0, 0, nullptr, 0);
    QByteArray out;
    char buffer[1 << 16];
    while (status == BZ_OK) {
        const int n = BZ2_bzRead(&status, bz, buffer, int(sizeof buffer));
        if (status == BZ_OK || status == BZ_STREAM_END) {
            out.append(buffer, n);
        }
    }
    int closeStatus = BZ_OK;
    BZ2_bzReadClose(&closeStatus, bz);
    std::fclose(file);
    if (status != BZ_STREAM_END) {
        return failWith<QByteArray>(error, QStringLiteral("%1 is not a complete bzip2 file").arg(path));
    }
    return out;
}

// "xué" -> "xue2", "lǜ" -> "lv4", "de" -> "de5"; empty when it is no syllable of standard Mandarin.
QString toneDigits(const QString& marked) {
    static const QString marks = QStringLiteral("āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜ");
    static const QString bases = QStringLiteral("aeiouv");
    QString plain;
    int tone = 5;
    for (const QChar c : marked) {
        const qsizetype at = marks.indexOf(c);
        if (at >= 0) {
            plain += bases.at(at / 4);
            tone = int(at % 4) + 1;
        } else if (c == u'ü') {
            plain += u'v';
        } else {
            plain += c;
        }
    }
    return isPinyinSyllable(plain) ? plain + QString::number(tone) : QString();
}

// How often each reading of a character was heard: its kHanyuPinlu value ("de(75596) dì(157)").
QHash<QString, long> timesHeard(const QString& value) {
    QHash<QString, long> heard;
    for (const QString& item : value.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype open = item.indexOf(u'(');
        const QString syllable = toneDigits(open > 0 ? item.left(open) : item);
        if (!syllable.isEmpty()) {
            heard.insert(syllable, open > 0 ? item.mid(open + 1).chopped(1).toLong() : 0);
        }
    }
    return heard;
}

// A character's reading: the first of kMandarin (the customary one), or its neutral tone where speech has
// that far more often (得 de5 after a verb, 候 hou5 in 时候, 识 shi5 in 认识), but not from a handful of
// hearings (李 li is heard neutral only in a name's tail).
QString chooseReading(const QString& customary, const QHash<QString, long>& heard) {
    constexpr long kFewHearings = 500;
    constexpr long kFarMore = 3;
    if (customary.isEmpty() || customary.endsWith(u'5')) {
        QString best = customary;
        long most = -1;
        if (best.isEmpty()) {
            for (auto it = heard.cbegin(); it != heard.cend(); ++it) {
                if (it.value() > most || (it.value() == most && it.key() < best)) {
                    best = it.key();
                    most = it.value();
                }
            }
        }
        return best;
    }
    QString neutral; // the neutral reading heard most, of any syllable (了 is le5 beside liao3)
    long neutralCount = 0;
    for (auto it = heard.cbegin(); it != heard.cend(); ++it) {
        if (it.key().endsWith(u'5') && it.value() > neutralCount) {
            neutral = it.key();
            neutralCount = it.value();
        }
    }
    return neutralCount >= kFewHearings && neutralCount >= kFarMore * heard.value(customary, 0) ? neutral
                                                                                                : customary;
}

QString firstReadable(const QString& value) {
    for (const QString& item : value.split(u' ', Qt::SkipEmptyParts)) {
        if (const QString syllable = toneDigits(item); !syllable.isEmpty()) {
            return syllable;
        }
    }
    return {};
}

bool isHanCodePoint(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3134F);
}

bool isPause(char32_t c) {
    return QStringView(u"、，；：。？！,;:.?!").contains(QChar(char16_t(c))) && c < 0x10000;
}

bool isStop(char32_t c) {
    return c < 0x10000 && QStringView(u"。？！.?!").contains(QChar(char16_t(c)));
}

bool isSilentMark(char32_t c) {
    return c < 0x10000 &&
           (QChar(char16_t(c)).isSpace() ||
            QStringView(u"“”‘’「」『』《》〈〉（）()【】\"'—…·～~").contains(QChar(char16_t(c))));
}

struct Piece {
    QString syllable; // empty for a pause
    bool stop = false;
};

} // namespace

QString ChineseReader::systemFile() {
    for (const QString& path : {QStringLiteral("/usr/share/unicode/Unihan_Readings.txt"),
                                QStringLiteral("/usr/share/unicode/Unihan_Readings.txt.bz2")}) {
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return QStringLiteral("/usr/share/unicode/Unihan_Readings.txt.bz2");
}

std::optional<ChineseReader> ChineseReader::load(const QString& path, QString* error) {
    QByteArray bytes;
    if (path.endsWith(QLatin1String(".bz2"))) {
        std::optional<QByteArray> unpacked = readBzip2(path, error);
        if (!unpacked) {
            return std::nullopt;
        }
        bytes = std::move(*unpacked);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return failWith<ChineseReader>(
                error, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
        }
        bytes = file.readAll();
    }
    QHash<char32_t, QString> customary;
    QHash<char32_t, QHash<QString, long>> heard;
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.startsWith("U+")) {
            continue;
        }
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3) {
            continue;
        }
        const bool pinlu = fields.at(1) == "kHanyuPinlu";
        if (!pinlu && fields.at(1) != "kMandarin") {
            continue;
        }
        bool ok = false;
        const char32_t code = char32_t(fields.at(0).mid(2).toUInt(&ok, 16));
        if (!ok) {
            continue;
        }
        const QString value = QString::fromUtf8(fields.at(2)).trimmed();
        if (pinlu) {
            heard.insert(code, timesHeard(value));
        } else {
            customary.insert(code, firstReadable(value));
        }
    }
    ChineseReader reader;
    QSet<char32_t> codes(customary.keyBegin(), customary.keyEnd());
    for (auto it = heard.keyBegin(); it != heard.keyEnd(); ++it) {
        codes.insert(*it);
    }
    for (const char32_t code : codes) {
        const QString reading = chooseReading(customary.value(code), heard.value(code));
        if (!reading.isEmpty()) {
            reader.m_readings.insert(code, reading);
        }
    }
    if (reader.m_readings.isEmpty()) {
        return failWith<ChineseReader>(error, QStringLiteral("%1 holds no kMandarin readings").arg(path));
    }
    return reader;
}

const ChineseReader* ChineseReader::system(QString* error) {
    static std::once_flag once;
    static std::unique_ptr<ChineseReader> reader;
    static QString why;
    std::call_once(once, [] {
        if (std::optional<ChineseReader> loaded = load(systemFile(), &why)) {
            reader = std::make_unique<ChineseReader>(std::move(*loaded));
        } else {
            why += QStringLiteral(" (the Unicode Han database of the Debian package unicode-data)");
        }
    });
    if (!reader && error != nullptr) {
        *error = why;
    }
    return reader.get();
}

namespace {

// The text as syllables and pauses: phrases of the table first, then each character's own reading.
std::optional<std::vector<Piece>> read(const QHash<char32_t, QString>& readings, const QString& text,
                                       QString* error) {
    const QList<uint> points = text.toUcs4();
    std::vector<Piece> pieces;
    const PhraseTable& phrases = pinyinPhrases();
    qsizetype i = 0;
    while (i < points.size()) {
        const char32_t c = points.at(i);
        if (isHanCodePoint(c)) {
            bool matched = false;
            for (qsizetype length = std::min<qsizetype>(phrases.longest, points.size() - i); length >= 2;
                 --length) {
                const QString candidate =
                    QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + i), length);
                const auto found = phrases.readings.constFind(candidate);
                if (found != phrases.readings.cend()) {
                    for (const QString& syllable : *found) {
                        pieces.push_back({syllable, false});
                    }
                    i += length;
                    matched = true;
                    break;
                }
            }
            if (matched) {
                continue;
            }
            const QString syllable = readings.value(c);
            if (syllable.isEmpty()) {
                return failWith<std::vector<Piece>>(
                    error, QStringLiteral("the character %1 has no known Mandarin reading")
                               .arg(QString::fromUcs4(&c, 1)));
            }
            pieces.push_back({syllable, false});
        } else if (isPause(c)) {
            if (!pieces.empty()) {
                pieces.push_back({QString(), isStop(c)});
            }
        } else if (!isSilentMark(c)) {
            return failWith<std::vector<Piece>>(
                error,
                QStringLiteral("\"%1\" is not Chinese text that can be read as pinyin: it holds \"%2\"")
                    .arg(text, QString::fromUcs4(&c, 1)));
        }
        ++i;
    }
    if (std::none_of(pieces.begin(), pieces.end(), [](const Piece& p) { return !p.syllable.isEmpty(); })) {
        return failWith<std::vector<Piece>>(
            error, QStringLiteral("\"%1\" has no Chinese characters to read").arg(text));
    }
    return pieces;
}

} // namespace

std::optional<QStringList> ChineseReader::syllables(const QString& text, QString* error) const {
    const std::optional<std::vector<Piece>> pieces = read(m_readings, text, error);
    if (!pieces) {
        return std::nullopt;
    }
    QStringList out;
    for (const Piece& p : *pieces) {
        if (!p.syllable.isEmpty()) {
            out << p.syllable;
        }
    }
    return out;
}

std::optional<QString> ChineseReader::pinyin(const QString& text, QString* error) const {
    const std::optional<QStringList> list = syllables(text, error);
    return list ? std::optional<QString>(list->join(u' ')) : std::nullopt;
}

std::optional<QString> ChineseReader::speakable(const QString& text, QString* error) const {
    const std::optional<std::vector<Piece>> pieces = read(m_readings, text, error);
    if (!pieces) {
        return std::nullopt;
    }
    QStringList out;
    for (const Piece& p : *pieces) {
        if (!p.syllable.isEmpty()) {
            out << p.syllable;
        } else if (!out.isEmpty() && !out.back().endsWith(u',') && !out.back().endsWith(u'.')) {
            out.back() += p.stop ? u'.' : u',';
        } else if (!out.isEmpty() && p.stop) {
            out.back().back() = u'.';
        }
    }
    return out.join(u' ');
}

} // namespace lb::speech
