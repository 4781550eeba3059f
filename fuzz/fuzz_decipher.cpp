// The stored-text decipher: hexadecimal text from a database field, DES, then code page 932 or 936.
// Input: byte 0 picks the code page, bytes up to the first newline are the key text, the rest is the stored
// value. Also checks that any text that enciphers deciphers back to itself.
#include "storage/CodePage.h"
#include "storage/TextCipher.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const lb::CodePage page = (data[0] & 1) ? lb::CodePage::Chinese936 : lb::CodePage::Japanese932;
    const QByteArrayView rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype newline = rest.indexOf('\n');
    const QByteArrayView key = newline < 0 ? QByteArrayView() : rest.first(newline);
    const QByteArrayView stored = newline < 0 ? rest : rest.sliced(newline + 1);
    const lb::TextCipher cipher(key);

    const std::string_view hex(stored.data(), size_t(stored.size()));
    (void)cipher.decipherBytes(hex);
    (void)cipher.decipherToUtf8(hex, page);
    const QString text = cipher.decipher(QString::fromLatin1(stored), page);

    // The other way: the value read as text, enciphered, must come back as the code page gives it back (a
    // text without a zero character; an empty result of encipher() means the code page has no place for it).
    const QString plain = QString::fromUtf8(stored).remove(QChar(0));
    const QString enciphered = cipher.encipher(plain, page);
    if (!enciphered.isEmpty()) {
        const std::optional<QByteArray> encoded = lb::encodeCodePage(plain, page);
        const std::optional<QString> expected =
            encoded ? lb::decodeCodePage(std::string_view(encoded->constData(), size_t(encoded->size())), page)
                    : std::nullopt;
        if (!expected || cipher.decipher(enciphered, page) != *expected) {
            std::abort();
        }
    }
    (void)text;
    return 0;
}
