/*
 * Turns cell values into one uniform set of texts, whatever form the spreadsheet stores them in.
 * The two kindOf functions find the NumberKind that serialText needs to read a day number as a
 * date, a time or both; what cannot be a date falls back on numberText. Dates and durations
 * already stored as ISO text have their own two functions. Times of day all pass through
 * timeOfDayText, so they look alike from every source.
 */
#include "workbook/CellText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace lb::workbook {

// Hours are neither padded nor wrapped at 24: 9, 5, 0 gives 9:05, and 26, 0, 7 gives 26:00:07.
QString timeOfDayText(int hours, int minutes, int seconds) {
    QString text = QString::number(hours) + u':' + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'));
    if (seconds != 0) {
        text += u':' + QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QString booleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString numberText(double value) {
    // Infinity and NaN must leave here, since converting them to qint64 below would be undefined.
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    if (value == 0) {
        return QStringLiteral("0"); // also -0
    }
    // Below 1e15 a whole number fits qint64 exactly; 1e15 itself takes the last line and reads
    // 1e+15.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        return QString::number(qint64(value));
    }
    // Fifteen digits hide the binary remainder, so 0.1 + 0.2 reads 0.3.
    return QString::number(value, 'g', 15);
}

QString serialText(double serial, NumberKind kind, bool epoch1904) {
    if (kind == NumberKind::Number || !std::isfinite(serial) || serial < 0 || serial > 2958466) {
        return numberText(serial);
    }
    // Round to the second first, so 0.99999999 of a day becomes the next midnight, not 23:59:59.
    const qint64 totalSeconds = qint64(std::llround(serial * 86400.0));
    // Serial 45000.5 gives 3888043200 seconds, which is day 45000 and second 43200: 2023-03-15
    // 12:00.
    const qint64 day = totalSeconds / 86400;
    const int secondOfDay = int(totalSeconds % 86400);
    const QString time = timeOfDayText(secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    // Whole days are dropped here: 1.25 as a time is 6:00.
    if (kind == NumberKind::Time) {
        return time;
    }
    QString date;
    if (epoch1904) {
        date = QDate(1904, 1, 1).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (day == 60) {
        // Written out by hand because QDate has no such day. Its neighbours come from the two
        // bases below: 59 is 1900-02-28 and 61 is 1900-03-01.
        date = QStringLiteral("1900-02-29");
    } else {
        // Day 1 is 1900-01-01; after the day that never was, one day less.
        date = QDate(1899, 12, day < 60 ? 31 : 30).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Midnight is left out, so a date-time without a time of day reads as a plain date.
    if (kind == NumberKind::DateTime && secondOfDay != 0) {
        return date + u' ' + time;
    }
    return date;
}

NumberKind kindOfFormatCode(QStringView code) {
    // Only the first section (positive numbers) decides. Quoted text, escaped characters and bracketed
    // parts (colours, locales, conditions) say nothing about the kind; [h] [m] [s] are elapsed times.
    bool date = false;
    bool time = false;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is (or is padding)
        } else if (c == u';') {
            break;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QStringView inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1);
            if (!inside.isEmpty() && QStringLiteral("hHmMsS").contains(inside.front())) {
                time = true;
            }
            if (end < 0) {
                break;
            }
            i = end;
        } else {
            // The letter m is passed over because it means month or minute: yyyy-mm is a date by
            // its y, mm:ss a time by its s.
            const char16_t l = c.toLower().unicode();
            if (l == u'y' || l == u'd') {
                date = true;
            } else if (l == u'h' || l == u's') {
                time = true;
            }
        }
    }
    if (date) {
        return time ? NumberKind::DateTime : NumberKind::Date;
    }
    return time ? NumberKind::Time : NumberKind::Number;
}

NumberKind kindOfBuiltInFormat(int id) {
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 ||
        id == 58) {
        return NumberKind::Date;
    }
    if (id == 22) {
        return NumberKind::DateTime;
    }
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) ||
        (id >= 55 && id <= 56)) {
        return NumberKind::Time;
    }
    // Also the answer for ids not listed above, custom formats among them; those need
    // kindOfFormatCode.
    return NumberKind::Number;
}

QString isoDateText(const QString& iso) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[T "
                       "](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,]\\d+)?)?)?(?:Z|[+-]\\d{2}:?\\d{2})?$"));
    const QRegularExpressionMatch m = form.match(iso.trimmed());
    // The pattern checks only the shape; QDate then refuses days that do not exist, so 2026-02-30
    // comes back unchanged.
    if (!m.hasMatch() || !QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")).isValid()) {
        return iso;
    }
    // Groups that matched nothing convert to 0, so a date alone counts as midnight and keeps no
    // time. A zone suffix is accepted but shifts nothing.
    const int h = m.captured(2).toInt();
    const int min = m.captured(3).toInt();
    const int s = m.captured(4).toInt();
    if (h == 0 && min == 0 && s == 0) {
        return m.captured(1);
    }
    return m.captured(1) + u' ' + timeOfDayText(h, min, s);
}

QString isoTimeText(const QString& duration) {
    static const QRegularExpression form(
        QStringLiteral("^-?P(?:(\\d+)D)?T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)(?:[.,]\\d+)?S)?$"));
    const QRegularExpressionMatch m = form.match(duration.trimmed());
    if (!m.hasMatch()) {
        return duration;
    }
    // Days are folded into the hours: P1DT2H5M reads 26:05.
    const int hours = m.captured(1).toInt() * 24 + m.captured(2).toInt();
    return timeOfDayText(hours, m.captured(3).toInt(), m.captured(4).toInt());
}

} // namespace lb::workbook
