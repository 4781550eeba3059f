#include "base/IniText.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

namespace lb {

namespace {

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");

// Bytes of code page 936 as text; a byte sequence the code page does not have becomes U+FFFD.
QString fromCodePage936(const QByteArray& raw) {
    iconv_t cd = ::iconv_open("UTF-8", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return QString::fromUtf8(raw);
    }
    QByteArray out;
    out.reserve(raw.size() * 2);
    char* in = const_cast<char*>(raw.constData());
    size_t inLeft = size_t(raw.size());
    char buffer[256];
    while (inLeft > 0) {
        char* to = buffer;
        size_t toLeft = sizeof buffer;
        const size_t rc = ::iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(buffer, qsizetype(sizeof buffer - toLeft));
        if (rc == size_t(-1) && errno != E2BIG) {
            out.append("\xEF\xBF\xBD"); // a byte the code page has no character for
            ++in;
            --inLeft;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    ::iconv_close(cd);
    return QString::fromUtf8(out);
}

QString decodeLine(const QByteArray& raw) {
    // A byte-order mark is the file's business (parse() takes it off the start); inside a line it is a character.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8(raw);
    if (!utf8.hasError()) {
        return text;
    }
    return fromCodePage936(raw);
}

QString sectionNameOf(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.size() >= 2 && trimmed.front() == u'[') {
        const qsizetype close = trimmed.indexOf(u']');
        if (close > 0) {
            return trimmed.mid(1, close - 1).trimmed();
        }
    }
    return {};
}

bool isSectionLine(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(u'[') && trimmed.indexOf(u']') > 0;
}

bool isCommentLine(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(u';');
}

// "key=value" -> key; lines without '=' are kept as they are but hold no key.
std::optional<QString> keyNameOf(const QString& line) {
    if (isCommentLine(line) || isSectionLine(line)) {
        return std::nullopt;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) {
        return std::nullopt;
    }
    const QString key = line.left(eq).trimmed();
    if (key.isEmpty()) {
        return std::nullopt;
    }
    return key;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasLineBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

} // namespace

IniText IniText::parse(const QByteArray& bytes) {
    IniText ini;
    QByteArrayView rest(bytes);
    if (rest.startsWith(kBom)) {
        ini.m_bom = kBom;
        rest = rest.sliced(kBom.size());
    }
    while (!rest.isEmpty()) {
        const qsizetype newline = rest.indexOf('\n');
        Line line;
        QByteArrayView raw = newline < 0 ? rest : rest.first(newline);
        if (newline >= 0) {
            line.end = QByteArrayLiteral("\n");
            if (raw.endsWith('\r')) {
                raw.chop(1);
                line.end = QByteArrayLiteral("\r\n");
            }
        }
        line.raw = raw.toByteArray();
        line.text = decodeLine(line.raw);
        ini.m_lines.push_back(std::move(line));
        rest = newline < 0 ? QByteArrayView() : rest.sliced(newline + 1);
    }
    return ini;
}

QByteArray IniText::bytes() const {
    QByteArray out = m_bom;
    for (const Line& line : m_lines) {
        out += line.raw;
        out += line.end;
    }
    return out;
}

IniText::Location IniText::locate(const QString& sectionName, const QString& keyName) const {
    // Names are read from the file without the blanks around them, so they are looked up the same way.
    const QString section = sectionName.trimmed();
    const QString key = keyName.trimmed();
    Location where;
    bool inSection = false;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const QString& line = m_lines[size_t(i)].text;
        if (isSectionLine(line)) {
            if (inSection) {
                break; // the section ended; keep the first occurrence only, as the Windows routines do
            }
            if (sameName(sectionNameOf(line), section)) {
                inSection = true;
                where.sectionLine = i;
                where.insertLine = i + 1;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (!line.trimmed().isEmpty()) {
            where.insertLine = i + 1;
        }
        if (const auto name = keyNameOf(line); name && sameName(*name, key)) {
            where.keyLine = i;
            return where;
        }
    }
    return where;
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const {
    const Location where = locate(section, key);
    if (where.keyLine < 0) {
        return std::nullopt;
    }
    const QString& line = m_lines[size_t(where.keyLine)].text;
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

bool IniText::isValidName(const QString& section, const QString& key) {
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    return !s.isEmpty() && !s.contains(u']') && !hasLineBreak(section) && !k.isEmpty() && !k.contains(u'=') &&
           !k.startsWith(u';') && !k.startsWith(u'[') && !hasLineBreak(key);
}

bool IniText::isValidValue(const QString& value) { return !hasLineBreak(value); }

void IniText::insertLine(int at, const QString& text) {
    if (at > 0 && m_lines[size_t(at - 1)].end.isEmpty()) {
        m_lines[size_t(at - 1)].end = QByteArrayLiteral("\r\n"); // the file's last line had no line end
    }
    Line line{text.toUtf8(), QByteArrayLiteral("\r\n"), text};
    m_lines.insert(m_lines.begin() + at, std::move(line));
}

bool IniText::set(const QString& section, const QString& key, const QString& value) {
    if (!isValidName(section, key) || !isValidValue(value)) {
        return false;
    }
    const Location where = locate(section, key);
    if (where.keyLine >= 0) {
        // Keep the key's spelling as it stands in the file.
        Line& line = m_lines[size_t(where.keyLine)];
        line.text = line.text.left(line.text.indexOf(u'=')) + u'=' + value;
        line.raw = line.text.toUtf8();
        return true;
    }
    const QString entry = key.trimmed() + u'=' + value;
    if (where.sectionLine >= 0) {
        insertLine(where.insertLine, entry);
        return true;
    }
    if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty()) {
        insertLine(int(m_lines.size()), QString());
    }
    insertLine(int(m_lines.size()), u'[' + section.trimmed() + u']');
    insertLine(int(m_lines.size()), entry);
    return true;
}

void IniText::remove(const QString& section, const QString& key) {
    const Location where = locate(section, key);
    if (where.keyLine >= 0) {
        m_lines.erase(m_lines.begin() + where.keyLine);
    }
}

} // namespace lb
