#pragma once

#include <QString>
#include <QStringView>

namespace lb::workbook {

// How a cell reads as text, the same for every format:
//  - a boolean is "True" or "False";
//  - a number is written as a person types it: 3 (not 3.0), 2.5, -0.125; very large or very small numbers
//    in exponent form (1.5e+20), at most 15 significant digits, as spreadsheets keep them;
//  - a date is yyyy-MM-dd; a date with a time of day "yyyy-MM-dd H:mm" (":ss" when the seconds are not 0);
//    a time alone "H:mm" or "H:mm:ss";
//  - text is the text.
QString booleanText(bool value);
// "H:mm", or "H:mm:ss" when the seconds are not 0.
QString timeOfDayText(int hours, int minutes, int seconds);
QString numberText(double value);

// How a spreadsheet's number format shows a number.
enum class NumberKind { Number, Date, DateTime, Time };

// A serial day number (days since the 1900 or 1904 epoch of spreadsheets, the fraction being the time of
// day) as the kind says. Serial numbers of the 1900 system count the day 1900-02-29 that never was, as
// every spreadsheet does.
QString serialText(double serial, NumberKind kind, bool epoch1904 = false);

// The kind of a number format code ("yyyy-mm-dd", "0.00", "h:mm", "[$-804]yyyy\"年\"m\"月\"d\"日\"", ...):
// a date when it shows a year or a day, a time when it shows hours or seconds without a date.
NumberKind kindOfFormatCode(QStringView code);
// The kind of a built-in number format of the .xlsx and .xls formats (ids 14-22 and 45-47, and the ids
// 27-36 and 50-58 the Chinese and Japanese editions use for their dates and times).
NumberKind kindOfBuiltInFormat(int id);

// An ISO 8601 date or date-time ("2026-12-02", "2026-12-02T10:30:00", "2026-12-02 10:30:00") in the form
// above; the text itself when it is not one.
QString isoDateText(const QString& iso);
// An ISO 8601 duration of a time of day ("PT09H30M00S") as a time; the text itself when it is not one.
QString isoTimeText(const QString& duration);

} // namespace lb::workbook
