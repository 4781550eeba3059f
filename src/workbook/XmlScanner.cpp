/*
 * Cuts a document held in memory into start tags, end tags and text, one token for each call of
 * next(). The constructor brings the bytes to UTF-8 and checks the characters in advance, so the
 * later steps look for ASCII marks without decoding. next() moves m_p forward and leaves tags to
 * startTag() and endTag(), which keep the stack of open names. Names, texts and attribute values
 * stay views into m_document; references are checked when a token is read but replaced only when
 * the caller asks for the value. A fault goes through fail(), which makes the Invalid token final.
 */
#include "workbook/XmlScanner.h"

#include <QStringDecoder>

#include <cstring>

namespace lb::workbook {

namespace {

// The four characters XML counts as white space. std::isspace would take others as well and
// depends on the locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A byte with its high bit set passes, so a multi-byte UTF-8 letter is taken whole without
// decoding it. The colon counts too, which keeps a prefix and its name together as one qualified
// name.
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || (c & 0x80) != 0;
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Zero lies outside these ranges, which lets referencedCharacter() return 0 for a refusal.
bool isXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Cuts after the last colon: "x:row" gives "row", and a name without a colon comes back whole. The
// result views the same bytes, so it lives as long as they do.
QByteArrayView localPart(QByteArrayView qualified) {
    const qsizetype colon = qualified.lastIndexOf(':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

// The character a reference (the part between '&' and ';') stands for; 0 when it is not one XML knows.
char32_t referencedCharacter(QByteArrayView ref) {
    if (ref == "amp") {
        return u'&';
    }
    if (ref == "lt") {
        return u'<';
    }
    if (ref == "gt") {
        return u'>';
    }
    if (ref == "quot") {
        return u'"';
    }
    if (ref == "apos") {
        return u'\'';
    }
    if (ref.size() < 2 || ref[0] != '#') {
        return 0;
    }
    const bool hex = ref[1] == 'x';
    const QByteArrayView digits = ref.sliced(hex ? 2 : 1);
    // Eight digits still fit 32 bits, as FFFFFFFF in hex or 99999999 in decimal, so the sum below
    // cannot overflow.
    if (digits.isEmpty() || digits.size() > 8) {
        return 0;
    }
    char32_t value = 0;
    for (const char c : digits) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return 0;
        }
        // For "#x41" the value goes from 0 to 4 and then to 4 * 16 + 1 = 65, the letter A.
        value = value * (hex ? 16 : 10) + char32_t(d);
    }
    // A number XML does not allow, such as 0 or the surrogate half D800, is refused the same way
    // as an unknown name.
    return isXmlCharacter(value) ? value : 0;
}

// The first byte tells the length and each further byte carries six bits. U+20AC is below 0x10000
// and takes three: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, which is E2 82 AC.
void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6))).append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12))).append(char(0x80 | ((c >> 6) & 0x3F))).append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)))
            .append(char(0x80 | ((c >> 12) & 0x3F)))
            .append(char(0x80 | ((c >> 6) & 0x3F)))
            .append(char(0x80 | (c & 0x3F)));
    }
}

// Raw text or attribute value (already checked) as its reader sees it: line ends as "\n" (in an attribute
// value every white-space character as a space), references replaced; none in a CDATA section.
void appendDecoded(QByteArray& out, QByteArrayView raw, bool attribute, bool references) {
    // Start of the bytes not yet copied. Unchanged stretches are copied in one piece, when
    // something to replace turns up or at the end.
    qsizetype from = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r' || (attribute && (c == '\n' || c == '\t')) || (c == '&' && references)) {
            out.append(raw.sliced(from, i - from));
            if (c == '&') {
                // checkReferences() must have passed this text: the code relies on a semicolon
                // being there and on the reference having a character.
                const qsizetype semicolon = raw.indexOf(';', i);
                appendUtf8(out, referencedCharacter(raw.sliced(i + 1, semicolon - i - 1)));
                i = semicolon;
            } else {
                out.append(attribute ? ' ' : '\n');
                // "\r\n" is one line end, so its second half is skipped; otherwise it would give
                // two line feeds or two spaces.
                if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
                    ++i;
                }
            }
            // Reading goes on after the replaced characters, so what a reference yields is not
            // read again: "&amp;lt;" becomes "&lt;", and "&#10;" stays a line feed even in an
            // attribute value.
            from = i + 1;
        }
    }
    out.append(raw.sliced(from));
}

} // namespace

// A constructor has no result to return, so a fault found here is kept as the Invalid token:
// hasError() is true at once and the first next() returns Invalid.
XmlScanner::XmlScanner(const QByteArray& document) : m_document(document) {
    const char* failure = nullptr;
    qsizetype start = 0;
    // The encoding: a byte-order mark, UTF-16 or UTF-32 without one, or what the XML declaration names.
    const std::optional<QStringConverter::Encoding> detected =
        QStringConverter::encodingForData(document, u'<');
    // A document that is already UTF-8, or whose first bytes tell nothing, goes to the other
    // branch, where the declaration is consulted. Once converted here, the encoding the
    // declaration names no longer matters.
    if (detected && *detected != QStringConverter::Utf8) {
        QStringDecoder decode(*detected);
        const QString text = decode(document);
        if (decode.hasError()) {
            failure = "the text is not valid in its encoding";
        } else {
            m_document = text.toUtf8();
        }
    } else {
        if (document.startsWith("\xEF\xBB\xBF")) {
            // Steps over the byte-order mark, which next() would otherwise refuse as text before
            // the document's element.
            start = 3;
        }
        const QByteArrayView rest = QByteArrayView(document).sliced(start);
        if (rest.startsWith("<?xml")) {
            // Without a "?>" the declaration is taken as empty and no encoding is looked for;
            // next() reports the unclosed instruction later.
            const QByteArrayView declaration = rest.first(std::max<qsizetype>(0, rest.indexOf("?>")));
            const qsizetype at = declaration.indexOf("encoding");
            // Both a missing "encoding" (-1) and a missing '=' (-1 + 1 = 0) give a value that is
            // not positive, so the tests q > 0 below cover the two cases.
            const qsizetype open = at < 0 ? -1 : declaration.indexOf('=', at) + 1;
            qsizetype q = open;
            while (q > 0 && q < declaration.size() && isSpace(declaration[q])) {
                ++q;
            }
            if (q > 0 && q < declaration.size() && (declaration[q] == '"' || declaration[q] == '\'')) {
                const qsizetype close = declaration.indexOf(declaration[q], q + 1);
                const QByteArray name =
                    declaration.sliced(q + 1, (close < 0 ? declaration.size() : close) - q - 1).toByteArray();
                // UTF-8 needs no conversion: the caller's bytes are kept, shared rather than
                // copied, and checkCharacters() finds out whether they are valid.
                if (name.compare("UTF-8", Qt::CaseInsensitive) != 0 &&
                    name.compare("UTF8", Qt::CaseInsensitive) != 0) {
                    QStringDecoder decode(name.constData());
                    if (!decode.isValid()) {
                        failure = "the document's encoding is not known";
                    } else {
                        const QString text = decode(rest);
                        if (decode.hasError()) {
                            failure = "the text is not valid in its encoding";
                        } else {
                            m_document = text.toUtf8();
                            // The converted text was made from the bytes after the mark, so
                            // reading begins at its first byte.
                            start = 0;
                        }
                    }
                }
            }
        }
    }
    // The pointers are taken only now, since the steps above may have replaced m_document. It must
    // not change afterwards: the name, text and attribute views point into its buffer too.
    m_begin = m_document.constData();
    m_p = m_begin + start;
    m_end = m_begin + m_document.size();
    if (failure) {
        fail(QString::fromLatin1(failure), m_p);
    } else {
        checkCharacters();
    }
}

// Records the fault and returns Invalid, so that a caller can leave with "return fail(...)". The
// position may be any address in the document; errorString() works out the line from it.
XmlScanner::Token XmlScanner::fail(const QString& why, const char* at) {
    m_token = Invalid;
    m_error = why;
    m_errorAt = at;
    return Invalid;
}

QString XmlScanner::errorString() const {
    if (m_token != Invalid) {
        return {};
    }
    const qsizetype line =
        1 + QByteArrayView(m_begin, std::max(m_begin, std::min(m_errorAt, m_end))).count('\n');
    return QStringLiteral("line %1: %2").arg(line).arg(m_error);
}

// Valid UTF-8 of characters XML allows, the whole document in one pass (eight ASCII bytes at a time).
bool XmlScanner::checkCharacters() {
    const auto* s = reinterpret_cast<const unsigned char*>(m_p);
    const auto* e = reinterpret_cast<const unsigned char*>(m_end);
    while (s < e) {
        if (e - s >= 8) {
            quint64 w;
            std::memcpy(&w, s, 8);
            constexpr quint64 high = 0x8080808080808080ULL;
            // No byte with its high bit set, and none below 0x20.
            if ((w & high) == 0 && ((w - 0x2020202020202020ULL) & ~w & high) == 0) {
                s += 8;
                continue;
            }
        }
        const unsigned c = *s;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                fail(QStringLiteral("a control character (%1) XML does not allow").arg(c),
                     reinterpret_cast<const char*>(s));
                return false;
            }
            ++s;
            continue;
        }
        int more;
        char32_t code;
        // The lead byte gives the number of bytes that follow and the top bits of the character. A
        // continuation byte (10xxxxxx) or anything from 0xF8 on cannot lead and leaves more at -1.
        if ((c & 0xE0) == 0xC0) {
            more = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            code = c & 0x07;
        } else {
            more = -1;
            code = 0;
        }
        // The lead byte and all that follow must lie before the end: with more = 2 at least three
        // bytes must be left. The test comes first so that the loop does not read past the end.
        bool ok = more > 0 && e - s > more;
        for (int i = 1; ok && i <= more; ++i) {
            ok = (s[i] & 0xC0) == 0x80;
            // E2 82 AC starts with 2, becomes 2 * 64 + 2 = 0x82 and then 0x82 * 64 + 0x2C =
            // 0x20AC.
            code = (code << 6) | (s[i] & 0x3F);
        }
        // Not shorter than it could be, and a character XML allows (no surrogate halves, no U+FFFE/FFFF).
        ok = ok && !(more == 1 && code < 0x80) && !(more == 2 && code < 0x800) &&
             !(more == 3 && code < 0x10000) && isXmlCharacter(code);
        if (!ok) {
            fail(QStringLiteral("bytes that are not UTF-8 or not a character XML allows"),
                 reinterpret_cast<const char*>(s));
            return false;
        }
        s += more + 1;
    }
    return true;
}

// Checks each reference without decoding anything, so that appendDecoded() can later do without
// error handling. 'at' is where raw begins in the document and turns an index into a position for
// the error.
bool XmlScanner::checkReferences(QByteArrayView raw, const char* at) {
    for (qsizetype i = raw.indexOf('&'); i >= 0; i = raw.indexOf('&', i + 1)) {
        const qsizetype semicolon = raw.indexOf(';', i);
        if (semicolon < 0) {
            fail(QStringLiteral("'&' that starts no reference"), at + i);
            return false;
        }
        const QByteArrayView ref = raw.sliced(i + 1, semicolon - i - 1);
        if (referencedCharacter(ref) == 0) {
            // Quotes at most 20 bytes, since the next semicolon may be far from a stray '&'.
            fail(QStringLiteral("the reference \"&%1;\" stands for nothing XML knows")
                     .arg(QString::fromUtf8(ref.first(std::min<qsizetype>(ref.size(), 20)))),
                 at + i);
            return false;
        }
    }
    return true;
}

XmlScanner::Token XmlScanner::next() {
    // Tested before anything else: m_p is left where it was at a fault, and reading on from there
    // would give tokens again.
    if (m_token == Invalid) {
        return Invalid;
    }
    // The second half of a self-closing element. Nothing is read, and m_localName still holds its
    // name from startTag().
    if (m_closePending) {
        m_closePending = false;
        m_open.pop_back();
        return m_token = EndElement;
    }
    for (;;) {
        // m_p stays at the end, so further calls give EndDocument again.
        if (m_p >= m_end) {
            if (!m_open.empty()) {
                return fail(QStringLiteral("the document ends inside <%1>")
                                .arg(QString::fromUtf8(m_open.back())),
                            m_end);
            }
            if (!m_rootSeen) {
                return fail(QStringLiteral("the document has no element"), m_end);
            }
            return m_token = EndDocument;
        }
        if (*m_p != '<') {
            const auto* lt = static_cast<const char*>(std::memchr(m_p, '<', size_t(m_end - m_p)));
            const QByteArrayView run(m_p, lt ? lt : m_end);
            // Around the document's element only white space may stand. It is passed over without
            // a token.
            if (m_open.empty()) {
                for (const char* c = run.begin(); c != run.end(); ++c) {
                    if (!isSpace(*c)) {
                        return fail(QStringLiteral("text outside the document's element"), c);
                    }
                }
                m_p = run.end();
                continue;
            }
            // Comments, instructions and CDATA sections cut text in pieces: "a<!--x-->b" gives two
            // Text tokens, "a" and "b". A caller that wants the whole text has to append them all.
            m_text = run;
            m_cdata = false;
            m_textHasReference = run.contains('&');
            m_textHasCarriageReturn = run.contains('\r');
            if (m_textHasReference && !checkReferences(run, m_p)) {
                return Invalid;
            }
            m_p = run.end();
            return m_token = Text;
        }
        if (m_p + 1 < m_end && m_p[1] != '/' && m_p[1] != '?' && m_p[1] != '!') {
            return startTag(); // the usual case first
        }
        const QByteArrayView rest(m_p, m_end);
        if (rest.startsWith("</")) {
            return endTag();
        }
        if (rest.startsWith("<?")) {
            // Searched from behind the opening, so that the '?' of "<?>" does not serve for both
            // ends. An XML declaration is passed over here as well.
            const qsizetype close = rest.indexOf("?>", 2);
            if (close < 0) {
                return fail(QStringLiteral("a processing instruction that is not closed"), m_p);
            }
            m_p += close + 2;
            continue;
        }
        if (rest.startsWith("<!--")) {
            // Starts after the four opening characters; from the beginning, "<!-->" would count as
            // a closed comment.
            const qsizetype close = rest.indexOf("-->", 4);
            if (close < 0) {
                return fail(QStringLiteral("a comment that is not closed"), m_p);
            }
            m_p += close + 3;
            continue;
        }
        if (rest.startsWith("<![CDATA[")) {
            const qsizetype close = rest.indexOf("]]>", 9);
            if (m_open.empty() || close < 0) {
                return fail(m_open.empty() ? QStringLiteral("a CDATA section outside the document's element")
                                           : QStringLiteral("a CDATA section that is not closed"),
                            m_p);
            }
            // In "<![CDATA[a<b]]>" the end is found at 12, so 12 - 9 = 3 characters from position
            // 9 are the text "a<b".
            m_text = rest.sliced(9, close - 9);
            m_cdata = true;
            // An '&' in a CDATA section is an ordinary character, so there is no reference to
            // check or replace.
            m_textHasReference = false;
            m_textHasCarriageReturn = m_text.contains('\r');
            m_p += close + 3;
            return m_token = Text;
        }
        if (rest.startsWith("<!DOCTYPE")) {
            return fail(QStringLiteral("a document type declaration, which a workbook does not have"), m_p);
        }
        if (rest.startsWith("<!")) {
            return fail(QStringLiteral("\"<!\" that starts nothing XML knows"), m_p);
        }
        // Reached when '<' is the last byte of the document; startTag() reports it.
        return startTag();
    }
}

// Reads a whole tag with a pointer of its own. m_p, the open names and the element's name change
// only once the tag has proved complete.
XmlScanner::Token XmlScanner::startTag() {
    const char* tag = m_p;
    if (m_open.empty() && m_rootSeen) {
        return fail(QStringLiteral("a second document element"), tag);
    }
    const char* p = tag + 1;
    const char* const e = m_end;
    if (p >= e || !isNameStart(*p)) {
        return fail(QStringLiteral("'<' that starts no element"), tag);
    }
    const char* nameBegin = p;
    while (p < e && isNameChar(*p)) {
        ++p;
    }
    const QByteArrayView qualified(nameBegin, p);
    // The only place where the attributes are cleared: they stay readable through the tokens that
    // follow, until the next start tag.
    m_attributes.clear();
    bool selfClosing = false;
    for (;;) {
        // Remembers where the name or the last value ended. If p has not moved past it when an
        // attribute begins, white space is missing, as in a="1"b="2". The ends of a tag are tested
        // first because they need none before them.
        const char* afterName = p;
        while (p < e && isSpace(*p)) {
            ++p;
        }
        if (p >= e || *p == '<') {
            return fail(QStringLiteral("a tag that is not closed"), tag);
        }
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 < e && p[1] == '>') {
                p += 2;
                selfClosing = true;
                break;
            }
            return fail(QStringLiteral("'/' inside a tag"), p);
        }
        if (p == afterName || !isNameStart(*p)) {
            return fail(QStringLiteral("an attribute without white space before it or without a name"), p);
        }
        const char* attributeBegin = p;
        while (p < e && isNameChar(*p)) {
            ++p;
        }
        const QByteArrayView name(attributeBegin, p);
        while (p < e && isSpace(*p)) {
            ++p;
        }
        if (p >= e || *p != '=') {
            return fail(QStringLiteral("an attribute without a value"), attributeBegin);
        }
        ++p;
        while (p < e && isSpace(*p)) {
            ++p;
        }
        if (p >= e || (*p != '"' && *p != '\'')) {
            return fail(QStringLiteral("an attribute value without quotes"), attributeBegin);
        }
        const char quote = *p++;
        // Only the same kind of quote closes the value, so "it's" in double quotes is one value.
        const auto* close = static_cast<const char*>(std::memchr(p, quote, size_t(e - p)));
        if (!close) {
            return fail(QStringLiteral("an attribute value that is not closed"), attributeBegin);
        }
        const QByteArrayView raw(p, close);
        bool special = false;
        for (const char c : raw) {
            if (c == '<') {
                return fail(QStringLiteral("'<' in an attribute value"), attributeBegin);
            }
            // Noted once here, so that attribute() can give out a value with nothing to replace
            // without copying it.
            special = special || c == '&' || c == '\t' || c == '\n' || c == '\r';
        }
        if (raw.contains('&') && !checkReferences(raw, p)) {
            return Invalid;
        }
        // Compares qualified names, so "id" and "r:id" may stand in one tag. Going through the
        // list is enough for the few attributes a tag usually has.
        for (const Attribute& a : m_attributes) {
            if (a.name == name) {
                return fail(QStringLiteral("the attribute %1 twice").arg(QString::fromUtf8(name)), attributeBegin);
            }
        }
        m_attributes.push_back({name, raw, special});
        p = close + 1;
    }
    m_p = p;
    // A self-closing element is pushed too; next() takes it off again when it gives the
    // EndElement.
    m_open.push_back(qualified);
    m_rootSeen = true;
    m_localName = localPart(qualified);
    m_closePending = selfClosing;
    return m_token = StartElement;
}

XmlScanner::Token XmlScanner::endTag() {
    const char* tag = m_p;
    const char* p = tag + 2;
    const char* nameBegin = p;
    while (p < m_end && isNameChar(*p)) {
        ++p;
    }
    const QByteArrayView qualified(nameBegin, p);
    while (p < m_end && isSpace(*p)) {
        ++p;
    }
    if (p >= m_end || *p != '>') {
        return fail(QStringLiteral("an end tag that is not closed"), tag);
    }
    // Compares the names with their prefixes: "</x:c>" does not close "<c>", although name() gives
    // "c" for both.
    if (m_open.empty() || m_open.back() != qualified) {
        return fail(m_open.empty() ? QStringLiteral("</%1> closes nothing").arg(QString::fromUtf8(qualified))
                                   : QStringLiteral("</%1> where <%2> is to be closed")
                                         .arg(QString::fromUtf8(qualified), QString::fromUtf8(m_open.back())),
                    tag);
    }
    m_open.pop_back();
    m_p = p + 1;
    m_localName = localPart(qualified);
    return m_token = EndElement;
}

QByteArray XmlScanner::attribute(QByteArrayView qualifiedName) const {
    for (const Attribute& a : m_attributes) {
        if (a.name == qualifiedName) {
            if (!a.special) {
                // Points into m_document without a copy. The byte after the value is its closing
                // quote, not a zero, so the data must be used with its size.
                return QByteArray::fromRawData(a.raw.data(), a.raw.size());
            }
            QByteArray value;
            appendDecoded(value, a.raw, true, true);
            return value;
        }
    }
    return {};
}

void XmlScanner::appendText(QByteArray& utf8) const {
    // Most text needs no change and is appended in one piece. Appending, rather than assigning,
    // lets a caller join the pieces of a divided text.
    if (!m_textHasReference && !m_textHasCarriageReturn) {
        utf8.append(m_text);
    } else {
        appendDecoded(utf8, m_text, false, !m_cdata);
    }
}

// Must be called while the StartElement is the current token, since the count starts with that
// element open. For "<a><b/></a>" it goes 1, 2, 1, 0, and the current token is then the EndElement
// of a.
bool XmlScanner::skipElement() {
    for (int depth = 1; depth > 0;) {
        switch (next()) {
        case StartElement:
            ++depth;
            break;
        case EndElement:
            --depth;
            break;
        case Text:
            break;
        case EndDocument:
        case Invalid:
            return false;
        }
    }
    return true;
}

} // namespace lb::workbook
