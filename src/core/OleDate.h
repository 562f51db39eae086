#pragma once
// Dates as the stored logs and the database carry them: days since 1899-12-30, the time of day
// as the fraction. Converted to QDateTime only at the edges.
#include <QDateTime>
#include <QString>

using OleDate = double;

// The "no date" value.
inline constexpr OleDate kNoDate = -101.0;

// kNoDate when the parts do not form a valid date and time (month 13, 31 February, hour 24 ...).
OleDate OleDateFromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// An invalid QDateTime gives kNoDate. The value is rounded to the whole second.
OleDate OleDateFromQDateTime(const QDateTime& dateTime);
// Local wall time without zone conversion; an invalid QDateTime for kNoDate or a value out of range.
QDateTime OleDateToQDateTime(OleDate value);
// The calendar date and the time of day (to the second) of a value, with no time zone involved, so a
// wall time that the local zone skips (a daylight-saving gap) is kept as it stands. False for kNoDate
// or a value out of range.
bool OleDateToParts(OleDate value, QDate& date, QTime& time);
// The same as a day number (days since 1899-12-30) and the seconds of that day, for writers of many
// dates that convert a day to a calendar date only when it changes. False as above.
bool OleDateToDaySeconds(OleDate value, qint64& day, int& secondsOfDay);
// The calendar date of such a day number.
QDate OleDayToDate(qint64 day);
// 'YYYY-MM-DD HH:MM:SS', exact to the second; an empty text for a value that is not a date.
QString OleDateToDbText(OleDate value);
// The inverse of OleDateToDbText; also accepts a 'T' between date and time and a date alone.
// kNoDate for anything else.
OleDate OleDateFromDbText(const QString& text);
// The current local time, to the second.
OleDate OleNow();

// Whole seconds since 1899-12-30 00:00:00 (negative before), for comparisons to the second.
qint64 OleDateToSeconds(OleDate value);
OleDate OleDateFromSeconds(qint64 seconds);
