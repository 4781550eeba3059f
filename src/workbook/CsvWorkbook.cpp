// Text workbooks: comma- or tab-separated values (.csv, .tsv, .txt), one sheet named after the file.
// The text is UTF-8 or UTF-16 (with or without a byte-order mark) or GB18030 (the code page Chinese
// spreadsheet programs save text in), found from the bytes. Fields follow the usual rules: a field in double
// quotes may hold separators, line breaks and doubled quotes; a quote anywhere else is an error, not a guess.
#include "workbook/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <iconv.h>

#include <optional>

namespace lb::workbook {

namespace {

using Opened = Outcome<std::unique_ptr<Workbook>>;

// Goes through UTF-8 to a QString. The whole input must convert: an invalid sequence, or a
// character cut off at the end, gives nullopt, as does an iconv without this encoding.
std::optional<QString> fromGb18030(const QByteArray& bytes) {
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // The buffer is not grown later, so it must hold the worst case: two-byte characters become up
    // to three bytes of UTF-8, and one- and four-byte ones do not exceed double their size.
    QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);
    // iconv's signature wants a non-const pointer, though it only reads the input.
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    // The second call, with no input, flushes what the converter still holds. Both have to
    // succeed.
    const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1) &&
                    iconv(cd, nullptr, nullptr, &o, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (!ok) {
        return std::nullopt;
    }
    // outLeft is the unused tail of the buffer, which was never initialised.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

std::optional<QString> decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    // Stateless makes an incomplete sequence at the end an error instead of keeping it for a next
    // call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // Stored as a QString before hasError is asked, because the decoding happens in that
    // conversion.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// The text of the file, and the name of its encoding for the log.
std::optional<QString> decodeText(const QByteArray& bytes, QString& encoding) {
    // A byte-order mark settles the encoding: if the rest does not decode, no other one is tried.
    // encoding is set before each attempt, as openCsv names it in the error.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = QStringLiteral("UTF-8");
        return decodeWith(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringLiteral("UTF-16LE");
        return decodeWith(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringLiteral("UTF-16BE");
        return decodeWith(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    }
    // UTF-16 without a mark: the zero bytes of ASCII characters sit at odd places (little-endian) or even
    // ones.
    qsizetype zerosEven = 0, zerosOdd = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 4096); ++i) {
        if (bytes.at(i) == 0) {
            ++(i % 2 ? zerosOdd : zerosEven);
        }
    }
    if (zerosOdd + zerosEven > 0) {
        // "A," is 41 00 2C 00 in little-endian order, with its zeros at places 1 and 3. Equal
        // counts are taken as big-endian.
        const bool little = zerosOdd > zerosEven;
        encoding = little ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE");
        return decodeWith(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, bytes);
    }
    // UTF-8 goes before GB18030 because its rules are stricter: Chinese text in GB18030 seldom
    // passes as UTF-8, while UTF-8 bytes can pass as GB18030 and give wrong characters.
    if (std::optional<QString> utf8 = decodeWith(QStringConverter::Utf8, bytes)) {
        encoding = QStringLiteral("UTF-8");
        return utf8;
    }
    encoding = QStringLiteral("GB18030");
    return fromGb18030(bytes);
}

// The separator: tab for .tsv; otherwise whichever of comma, tab and semicolon the first line has most of
// outside quotes (comma when it has none).
QChar separatorOf(const QString& text, const QString& path) {
    if (QFileInfo(path).suffix().compare(QLatin1String("tsv"), Qt::CaseInsensitive) == 0) {
        return u'\t';
    }
    int comma = 0, tab = 0, semicolon = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') {
            // A doubled quote flips this twice and changes nothing. Line breaks inside quotes do
            // not end the first line.
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            break;
        } else if (!quoted) {
            comma += c == u',';
            tab += c == u'\t';
            semicolon += c == u';';
        }
    }
    // On a tie comma beats both others, and tab beats semicolon: 1 comma, 2 tabs and 2 semicolons
    // give tab.
    if (tab > comma && tab >= semicolon) {
        return u'\t';
    }
    if (semicolon > comma && semicolon > tab) {
        return u';';
    }
    return u',';
}

// Holds its single sheet in memory. parse must succeed before the sheet is asked for; openCsv
// hands the workbook out only then.
class CsvWorkbook : public Workbook {
public:
    explicit CsvWorkbook(const QString& path) : Workbook(Format::Csv, path) {}
    Outcome<> parse(const QString& text);
    Outcome<Sheet> sheet(int index) const override {
        if (index != 0) {
            return badSheet(index);
        }
        return m_sheet;
    }

private:
    Sheet m_sheet;
};

// Reads the text in one pass, moving i by hand because a doubled quote or \r\n takes two
// characters. row and column count from 0 and place the fields; line counts from 1 for error
// messages and also grows at breaks inside quotes, so it can run ahead of row.
Outcome<> CsvWorkbook::parse(const QString& text) {
    const QString name = QFileInfo(m_path).completeBaseName();
    SheetBuilder builder(name);
    const QChar separator = separatorOf(text, m_path);
    const qsizetype n = text.size();
    int row = 0, column = 0, line = 1;
    QString field;
    const auto stray = [&](int atLine) {
        return Outcome<>::failure(messages::strayQuote(m_path, atLine),
                                  QStringLiteral("a stray quote on line %1").arg(atLine));
    };
    // Stores the finished field and empties it for the next one. False means the builder did not
    // take that position, which the callers report as a file too large.
    const auto put = [&]() {
        const bool placed = builder.set(row, column, field);
        field.clear();
        return placed;
    };
    qsizetype i = 0;
    // A quote opens a quoted field only while this is true; later in a field, as in a"b, it is
    // stray.
    bool atFieldStart = true;
    while (i < n) {
        const QChar c = text.at(i);
        if (atFieldStart && c == u'"') {
            // A quoted field: to the closing quote, with "" as a quote and line breaks kept (as \n).
            const int opened = line;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar q = text.at(i);
                if (q == u'"') {
                    // The field "a""b" in the file becomes a"b.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (q == u'\r') {
                    ++line;
                    field += u'\n';
                    // \r\n and a lone \r both become one \n in the field and count as one line.
                    i += (i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
                    continue;
                }
                if (q == u'\n') {
                    ++line;
                }
                field += q;
                ++i;
            }
            if (!closed) {
                // Names the line where the quote was opened, since the text ran out without
                // showing where it should close.
                return stray(opened);
            }
            // After the closing quote only a separator, a line break or the end may follow, so
            // even a space there is an error.
            if (i < n && text.at(i) != separator && text.at(i) != u'\r' && text.at(i) != u'\n') {
                return stray(line);
            }
            // The field is not stored yet: the separator, line break or end of text that follows
            // does it, as for unquoted fields.
            atFieldStart = false;
            continue;
        }
        if (c == separator) {
            if (!put()) {
                return Outcome<>::failure(messages::tooLarge(m_path), QStringLiteral("too many columns"));
            }
            ++column;
            atFieldStart = true;
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            // A line break ends the last field of its row too, so an empty line places one empty
            // field.
            if (!put()) {
                return Outcome<>::failure(messages::tooLarge(m_path), QStringLiteral("too many rows"));
            }
            ++row;
            column = 0;
            ++line;
            atFieldStart = true;
            i += (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
        } else if (c == u'"') {
            return stray(line);
        } else {
            field += c;
            atFieldStart = false;
            ++i;
        }
    }
    // The last field has no separator or break after it to store it.
    if (!put()) {
        return Outcome<>::failure(messages::tooLarge(m_path), QStringLiteral("too many rows"));
    }
    // Names and sheet are set only here, so a failed parse leaves both untouched.
    m_sheetNames << name;
    m_sheet = std::move(builder).finish();
    return {};
}

} // namespace

Opened openCsv(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Opened::failure(messages::unreadable(path),
                               QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // Refused here, because decoding would accept zero bytes as valid empty text.
    if (bytes.isEmpty()) {
        return Opened::failure(messages::empty(path), QStringLiteral("%1 has 0 bytes").arg(path));
    }
    QString encoding;
    const std::optional<QString> text = decodeText(bytes, encoding);
    if (!text) {
        return Opened::failure(
            QStringLiteral("无法识别文件“%1”的文字编码。请在电子表格程序中把它另存为 UTF-8 编码的 CSV 文件。")
                .arg(QFileInfo(path).fileName()),
            QStringLiteral("the text is not valid %1").arg(encoding));
    }
    auto workbook = std::make_unique<CsvWorkbook>(path);
    if (Outcome<> parsed = workbook->parse(*text); !parsed) {
        return parsed.problem();
    }
    return std::unique_ptr<Workbook>(std::move(workbook));
}

} // namespace lb::workbook
