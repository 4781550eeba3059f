#pragma once

#include <QByteArray>
#include <QString>

namespace lb {

// The encodings a text file a learner loads may come in. Files made on Chinese systems are usually
// GB18030 (or its subsets GBK and GB2312), files made on Japanese systems Shift-JIS as Windows has it
// (code page 932), newer files UTF-8 or UTF-16.
enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Gb18030, ShiftJis };

QString textEncodingName(TextEncoding encoding);

struct TextFileResult {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    QString error; // empty when the text was read; otherwise a message for the learner
    bool ok() const { return error.isEmpty(); }
};

// Reads a whole text file and finds its encoding:
//  1. a byte-order mark names it (UTF-8, UTF-16 little or big endian);
//  2. without one, bytes that are valid UTF-8 are UTF-8, unless they then read as rare letters of other
//     scripts (old Cyrillic, Hebrew, ...; not Greek or Russian) and as Chinese or Japanese in one of the
//     two encodings below;
//  3. otherwise the bytes are read as GB18030 and as code page 932, and the reading that looks like
//     the language of its encoding wins (kana for Japanese, the common Chinese characters for Chinese).
// A file with NUL bytes or many control characters (a picture, a program, a document of a word
// processor) is refused, as is a file neither encoding can read: the text is never shown garbled.
TextFileResult readTextFile(const QString& path);
// The same for bytes already read (a file name for messages is given separately).
TextFileResult decodeTextBytes(const QByteArray& bytes, const QString& shownName = {});

} // namespace lb
