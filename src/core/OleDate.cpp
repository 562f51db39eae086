/*
 * Converts day-count values (the whole part is days since the epoch and the fraction is the time
 * of day) to and from whole seconds, calendar parts, QDateTime and database text. Every builder
 * works out a count of seconds and ends in OleDateFromSeconds. Every calendar reader passes
 * through OleDateToDaySeconds. Invalid input gives kNoDate on the way in, and false, an invalid
 * QDateTime or an empty text on the way out.
 */
#include "core/OleDate.h"

#include <cmath>

namespace {

// 1899-12-30 as a constant, so that values built during static initialisation elsewhere are right.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
constexpr qint64 kSecondsPerDay = 86400;

}  // namespace

// For -1.25 the days are -1 and the fraction is 0.25, which is 21600 seconds of the day, so the
// result is -86400 + 21600 = -64800.
qint64 OleDateToSeconds(OleDate value)
{
    // Before the epoch the whole days are negative while the time fraction still counts forward
    // (-1.25 is 1899-12-29 06:00), so the two parts are taken apart.
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    qint64 secondsOfDay = std::llround(fraction * kSecondsPerDay);
    qint64 whole = static_cast<qint64>(days);
    if (secondsOfDay >= kSecondsPerDay) {  // rounding reached the next midnight
        secondsOfDay -= kSecondsPerDay;
        whole += value < 0 ? -1 : 1;
    }
    return whole * kSecondsPerDay + secondsOfDay;
}

// This is the inverse of OleDateToSeconds. The day is floored so the remainder is never negative.
// For -64800, the division gives days 0 and rest -64800, which becomes days -1 and rest 21600, and
// the value is -1 - 0.25 = -1.25.
OleDate OleDateFromSeconds(qint64 seconds)
{
    qint64 days = seconds / kSecondsPerDay;
    qint64 rest = seconds % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const double fraction = static_cast<double>(rest) / kSecondsPerDay;
    return days < 0 ? static_cast<double>(days) - fraction : static_cast<double>(days) + fraction;
}

// QDate checks only the date, so the time parts are checked by hand. Two days after the epoch at
// 12:00:00 is 172800 + 43200 = 216000 seconds, which is 2.5.
OleDate OleDateFromParts(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return kNoDate;
    const qint64 seconds = kEpoch.daysTo(date) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    return OleDateFromSeconds(seconds);
}

OleDate OleDateFromQDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return kNoDate;
    // The value is taken in local time first, so the stored value is the local wall time whatever
    // zone the caller's QDateTime had.
    const QDateTime local = dateTime.timeSpec() == Qt::LocalTime ? dateTime : dateTime.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // The division drops the milliseconds and the next step rounds them, so 12:00:00.600 gives
    // 43200 + 1 seconds.
    qint64 seconds = kEpoch.daysTo(date) * kSecondsPerDay + time.msecsSinceStartOfDay() / 1000;
    if (time.msec() >= 500)
        ++seconds;
    return OleDateFromSeconds(seconds);
}

bool OleDateToDaySeconds(OleDate value, qint64& day, int& secondsOfDay)
{
    // kNoDate, NaN, infinities and magnitudes above 3.0e6 days are refused before the conversion
    // to whole seconds.
    if (value == kNoDate || !std::isfinite(value) || std::fabs(value) > 3.0e6)
        return false;
    const qint64 seconds = OleDateToSeconds(value);
    // This is the same floored split as in OleDateFromSeconds: -64800 seconds gives day -1 and
    // 21600 seconds of the day, not day 0 and -64800.
    qint64 days = seconds / kSecondsPerDay;
    qint64 rest = seconds % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    day = days;
    secondsOfDay = static_cast<int>(rest);
    return true;
}

QDate OleDayToDate(qint64 day) { return kEpoch.addDays(day); }

bool OleDateToParts(OleDate value, QDate& date, QTime& time)
{
    qint64 day = 0;
    int rest = 0;
    if (!OleDateToDaySeconds(value, day, rest))
        return false;
    date = OleDayToDate(day);
    time = QTime::fromMSecsSinceStartOfDay(rest * 1000);
    return date.isValid();
}

QDateTime OleDateToQDateTime(OleDate value)
{
    QDate date;
    QTime time;
    if (!OleDateToParts(value, date, time))
        return {};
    return QDateTime(date, time);
}

QString OleDateToDbText(OleDate value)
{
    QDate d;
    QTime t;
    if (!OleDateToParts(value, d, t))
        return {};
    // Every field is zero-padded to a fixed width, which gives the 19-character shape that the
    // fast path of OleDateFromDbText checks for.
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year(), 4, 10, QChar('0'))
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'))
        .arg(t.hour(), 2, 10, QChar('0'))
        .arg(t.minute(), 2, 10, QChar('0'))
        .arg(t.second(), 2, 10, QChar('0'));
}

namespace {

// The digits of text[at, at + count) as a number; -1 when any is not a digit.
int Digits(const QString& text, qsizetype at, int count)
{
    int n = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

}  // namespace

OleDate OleDateFromDbText(const QString& text)
{
    // The form every stored date has, read without making texts: 'YYYY-MM-DD HH:MM:SS'.
    if (text.size() == 19 && text[4] == u'-' && text[7] == u'-' && text[10] == u' ' && text[13] == u':'
        && text[16] == u':') {
        const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2),
                  hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
        // A non-digit in the fast path is not final: the text falls through to the looser parse
        // below.
        if (year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0)
            return OleDateFromParts(year, month, day, hour, minute, second);
    }
    const QString s = text.trimmed();
    // YYYY-MM-DD, optionally followed by ' ' or 'T' and HH:MM[:SS]
    if (s.size() < 10 || s[4] != '-' || s[7] != '-')
        return kNoDate;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int year = s.mid(0, 4).toInt(&ok1);
    const int month = s.mid(5, 2).toInt(&ok2);
    const int day = s.mid(8, 2).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return kNoDate;
    int hour = 0, minute = 0, second = 0;
    // A date alone, 10 characters after trimming, means midnight. A longer text needs ' ' or 'T'
    // at index 10 and then two or three colon-separated fields; the seconds default to 0.
    if (s.size() > 10) {
        if (s[10] != ' ' && s[10] != 'T')
            return kNoDate;
        const QStringList parts = s.mid(11).split(':');
        if (parts.size() < 2 || parts.size() > 3)
            return kNoDate;
        bool okH = false, okM = false, okS = true;
        hour = parts[0].toInt(&okH);
        minute = parts[1].toInt(&okM);
        if (parts.size() == 3)
            second = parts[2].toInt(&okS);
        if (!okH || !okM || !okS)
            return kNoDate;
    }
    // The range of each part is left to OleDateFromParts, so a month of 13 or a minute of 60 still
    // ends as kNoDate.
    return OleDateFromParts(year, month, day, hour, minute, second);
}

OleDate OleNow()
{
    return OleDateFromQDateTime(QDateTime::currentDateTime());
}
