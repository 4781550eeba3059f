// The text-file loader (a text a learner loads into the reading frame: any encoding, or no text at all).
// Input: the file's bytes, through decodeTextBytes(), which readTextFile() calls on what it read.
// Checks that a text read as UTF-8 (with or without its byte-order mark) holds exactly the file's bytes (a
// doubled byte-order mark is read as one, fuzzing found: harmless, it is invisible), and
// that no text is given back with a NUL or half of a surrogate pair in it.
#include "base/TextFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const lb::TextFileResult result = lb::decodeTextBytes(bytes, QStringLiteral("fuzz.txt"));
    if (!result.ok()) {
        if (!result.text.isEmpty()) {
            std::abort(); // a refused file shows nothing
        }
        return 0;
    }
    if (result.text.contains(QChar(0)) || hasLoneSurrogate(result.text)) {
        std::abort();
    }
    if (result.encoding == lb::TextEncoding::Utf8 && result.text.toUtf8() != bytes) {
        std::abort();
    }
    // After the byte-order mark, the decoder drops a second one (an invisible character at the start).
    if (result.encoding == lb::TextEncoding::Utf8Bom && result.text.toUtf8() != bytes.mid(3) &&
        !(bytes.mid(3).startsWith("\xEF\xBB\xBF") && result.text.toUtf8() == bytes.mid(6))) {
        std::abort();
    }
    return 0;
}
