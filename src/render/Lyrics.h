#pragma once

#include "render/VoiceOutOptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lb {

// A time in a made file as the lyrics show it: minutes of the hour and seconds, two digits each. Hours
// are dropped, so past an hour the stamps begin again at 00:00.
QString lrcStamp(qint64 ms);
// The time since rendering began as the elapsed-time label shows it: "hh:mm:ss".
QString elapsedText(qint64 ms);

// The lyrics (LRC) of a made file: a header naming the lesson and the book, one line per Japanese clip
// at the moment it starts, and three credit lines after the end.
class LyricsSheet {
public:
    // "[ti:lesson]", "[ar:]", "[al:book]", "[by:灵鸟日语]", "[by:明川软件工作室]", "[by:home page]", "".
    void begin(const QString& lesson, const QString& book, const QString& homePage);
    // "[mm:ss]text".
    void addLine(qint64 ms, const QString& text);
    // "灵鸟日语" one second after the end, "明川软件工作室" two seconds after, the home page three.
    void addCredits(qint64 endMs, const QString& homePage);

    const QStringList& lines() const { return m_lines; }
    // The file's bytes, lines ended by CR LF: UTF-8 after a byte-order mark, or code page 932 where a
    // character it has no place for becomes "?".
    QByteArray encoded(LyricsEncoding encoding) const;

private:
    QStringList m_lines;
};

} // namespace lb
