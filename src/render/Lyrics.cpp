/*
 * Builds an LRC sheet in memory as a list of lines and turns it into bytes at the end. begin()
 * replaces the list, so it has to come before the lines that addLine() and addCredits() append;
 * they stay in call order, and nothing is sorted by time. encoded() only reads the list.
 */
#include "render/Lyrics.h"

#include "storage/CodePage.h"

namespace lb {

QString lrcStamp(qint64 ms) {
    // A negative time counts as zero and part seconds are cut off: 3725999 ms is 3725 s or 62
    // minutes, and 62 % 60 leaves "02:05".
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString elapsedText(qint64 ms) {
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    // The width 2 is a minimum, so long times keep all their hours: 360000000 ms gives
    // "100:00:00".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

namespace {
const QString kProgramName = QStringLiteral("灵鸟日语");
const QString kMakerName = QStringLiteral("明川软件工作室");
} // namespace

void LyricsSheet::begin(const QString& lesson, const QString& book, const QString& homePage) {
    // The assignment drops the lines of an earlier lesson. The closing empty string becomes a
    // blank line after the header.
    m_lines = {QStringLiteral("[ti:%1]").arg(lesson),
               QStringLiteral("[ar:]"),
               QStringLiteral("[al:%1]").arg(book),
               QStringLiteral("[by:%1]").arg(kProgramName),
               QStringLiteral("[by:%1]").arg(kMakerName),
               QStringLiteral("[by:%1]").arg(homePage),
               QString()};
}

void LyricsSheet::addLine(qint64 ms, const QString& text) {
    m_lines << QStringLiteral("[%1]%2").arg(lrcStamp(ms), text);
}

void LyricsSheet::addCredits(qint64 endMs, const QString& homePage) {
    // The offset is added before lrcStamp() cuts to whole seconds: an end at 59500 ms gives 01:00,
    // 01:01 and 01:02.
    addLine(endMs + 1000, kProgramName);
    addLine(endMs + 2000, kMakerName);
    addLine(endMs + 3000, homePage);
}

QByteArray LyricsSheet::encoded(LyricsEncoding encoding) const {
    const QString text = m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (encoding == LyricsEncoding::Utf8Bom) {
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    }
    if (const auto whole = encodeCodePage(text, CodePage::Japanese932)) {
        return *whole;
    }
    // Character by character: what code page 932 cannot hold (the simplified Chinese of a credit line,
    // for one) becomes "?", as Windows writes it, and the rest stays readable.
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is passed on as one piece, so a character without a place gives one "?"
        // and not two.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const auto bytes = encodeCodePage(text.mid(i, length), CodePage::Japanese932);
        out += bytes ? *bytes : QByteArray("?");
        i += length - 1;
    }
    return out;
}

} // namespace lb
