/*
 * Turns OleDate values into texts and reads texts back. Patterns of y, m, d, h, n and s letters
 * are split into tokens by Tokenise and written by FormatWith, which maps '/' and ':' to the given
 * separators. The named forms use the user's locale formats, with the short date widened to four
 * year digits and the long time stripped of its zone. GeneralDateTexts keeps those formats from
 * its construction and caches texts by day and by second, and CDate tries locale and fixed formats
 * in turn.
 */
#include "core/VbDate.h"

#include "core/Vb.h"
#include "core/modMainText.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace vb {

namespace {

// Pads to at least two digits; a larger number is written whole.
QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

struct Token {
    QChar letter;  // y m d h n s, or 0 for a literal
    int count = 0;
    QString literal;
};

QList<Token> Tokenise(const QString& pattern)
{
    QList<Token> tokens;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        // Letters match in either case and a run of one letter is one token; any other character
        // joins the literal before it, so "dd/MM/yyyy" gives d, "/", m, "/", y.
        if (QStringLiteral("ymdhns").contains(c)) {
            qsizetype j = i;
            while (j < pattern.size() && pattern[j].toLower() == c)
                ++j;
            tokens.append({c, static_cast<int>(j - i), {}});
            i = j;
        } else {
            if (tokens.isEmpty() || tokens.last().letter != QChar())
                tokens.append({QChar(), 0, {}});
            tokens.last().literal += pattern[i];
            ++i;
        }
    }
    // "m" means minutes right after an hour token or right before a seconds token.
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        if (tokens[k].letter != 'm')
            continue;
        // The nearest letter token on that side, literals skipped, so "hh:mm:ss" turns its m into
        // minutes while "dd/mm/yy" keeps a month.
        auto neighbour = [&](qsizetype from, int step) -> QChar {
            for (qsizetype q = from + step; q >= 0 && q < tokens.size(); q += step) {
                if (tokens[q].letter != QChar())
                    return tokens[q].letter;
            }
            return QChar();
        };
        if (neighbour(k, -1) == 'h' || neighbour(k, +1) == 's')
            tokens[k].letter = 'n';
    }
    return tokens;
}

QString FormatWith(OleDate value, const QString& pattern, const QString& dateSep, const QString& timeSep)
{
    QDate d;
    QTime t;
    // A value OleDateToParts cannot split gives an empty text, here and in each named form below.
    if (!OleDateToParts(value, d, t))
        return {};
    QString out;
    for (const Token& tok : Tokenise(pattern)) {
        const bool two = tok.count >= 2;
        switch (tok.letter.unicode()) {
        case 'y':
            // Three or more y's give four year digits and one or two the last two, so "y" and "yy"
            // write the same; a single m, d, h, n or s is unpadded.
            out += tok.count >= 3 ? QStringLiteral("%1").arg(d.year(), 4, 10, QChar('0')) : Two(d.year() % 100);
            break;
        case 'm': out += two ? Two(d.month()) : QString::number(d.month()); break;
        case 'd': out += two ? Two(d.day()) : QString::number(d.day()); break;
        case 'h': out += two ? Two(t.hour()) : QString::number(t.hour()); break;
        case 'n': out += two ? Two(t.minute()) : QString::number(t.minute()); break;
        case 's': out += two ? Two(t.second()) : QString::number(t.second()); break;
        default:
            for (const QChar c : tok.literal) {
                if (c == '/')
                    out += dateSep;
                else if (c == ':')
                    out += timeSep;
                else
                    out += c;
            }
        }
    }
    return out;
}

// Qt's short date format with four year digits.
QString ShortDateFormat()
{
    QString f = UserLocale().dateFormat(QLocale::ShortFormat);
    // Only a format without "yyyy" changes, so "M/d/yy" becomes "M/d/yyyy".
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

// Qt's long time format without the time zone.
QString LongTimeFormat()
{
    QString f = UserLocale().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : f) {
        // A quote flips the quoted state and is kept itself, so a quoted 't' stays; the trim drops
        // the blank before the zone, as "HH:mm:ss t" becomes "HH:mm:ss".
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && c == 't')
            continue;
        out += c;
    }
    return out.trimmed();
}

}  // namespace

QString FormatDate(OleDate value, const QString& pattern)
{
    return FormatWith(value, pattern, modMain::DateSeparator(), modMain::TimeSeparator());
}

QString FormatDateInvariant(OleDate value, const QString& pattern)
{
    return FormatWith(value, pattern, QStringLiteral("/"), QStringLiteral(":"));
}

QString ShortDateText(OleDate value)
{
    QDate d;
    QTime t;
    if (!OleDateToParts(value, d, t))
        return {};
    return UserLocale().toString(d, ShortDateFormat());
}

QString LongDateText(OleDate value)
{
    QDate d;
    QTime t;
    if (!OleDateToParts(value, d, t))
        return {};
    return UserLocale().toString(d, QLocale::LongFormat);
}

QString MediumDateText(OleDate value)
{
    QDate d;
    QTime t;
    if (!OleDateToParts(value, d, t))
        return {};
    // Two-digit day, the locale's short month name and two-digit year, joined by '-'.
    return QStringLiteral("%1-%2-%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(UserLocale().monthName(d.month(), QLocale::ShortFormat))
        .arg(d.year() % 100, 2, 10, QLatin1Char('0'));
}

QString LongTimeText(OleDate value)
{
    QDate d;
    QTime t;
    if (!OleDateToParts(value, d, t))
        return {};
    return UserLocale().toString(t, LongTimeFormat());
}

// A new cache on each call, so nothing is kept between calls; a caller writing many dates can keep
// one GeneralDateTexts instead.
QString GeneralDateText(OleDate value) { return GeneralDateTexts().Text(value); }

// The locale and both formats are read once here, so a later locale change does not reach this
// object.
GeneralDateTexts::GeneralDateTexts() : locale_(UserLocale()), dateFormat_(ShortDateFormat()), timeFormat_(LongTimeFormat())
{
}

QString GeneralDateTexts::Text(OleDate value)
{
    QDate d;
    QTime t;
    if (!OleDateToParts(value, d, t))
        return {};
    // The cache key is the whole second of the day with milliseconds dropped; the text kept for a
    // second is the first one formatted.
    const int second = t.msecsSinceStartOfDay() / 1000;
    auto timeText = [&] {
        auto found = times_.constFind(second);
        if (found == times_.cend())
            found = times_.insert(second, locale_.toString(t, timeFormat_));
        return *found;
    };
    const qint64 seconds = OleDateToSeconds(value);
    // A value on day 0 is a time alone and is written without a date.
    if (seconds >= 0 && seconds < 86400)  // day 0: the time alone
        return timeText();
    auto day = days_.constFind(d.toJulianDay());
    if (day == days_.cend())
        day = days_.insert(d.toJulianDay(), locale_.toString(d, dateFormat_));
    // At exactly midnight only the date is written.
    if (second == 0)
        return *day;
    return *day + u' ' + timeText();
}

QString NowText() { return GeneralDateText(OleNow()); }

QString ElapsedText(qint64 seconds)
{
    // Negative spans show as zero and hours do not wrap: 90061 seconds gives "25:01:01".
    const qint64 s = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar('0'))
        .arg(s / 60 % 60, 2, 10, QChar('0'))
        .arg(s % 60, 2, 10, QChar('0'));
}

OleDate CDate(const QString& text)
{
    // simplified trims and turns each run of whitespace into one blank, so the split below only
    // meets single blanks.
    const QString s = text.simplified();
    if (s.isEmpty())
        return kNoDate;
    const QLocale locale = UserLocale();
    const QString shortDate = ShortDateFormat();
    const QString longTime = LongTimeFormat();
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    // The four-digit short date comes before the locale's own short format, and the fixed
    // year-first forms come last.
    const QStringList dateFormats{shortDate, locale.dateFormat(QLocale::ShortFormat),
                                  locale.dateFormat(QLocale::LongFormat), QStringLiteral("yyyy/M/d"),
                                  QStringLiteral("yyyy-M-d")};
    const QStringList timeFormats{longTime, shortTime, QStringLiteral("H:m:s"), QStringLiteral("H:m")};
    for (const QString& df : dateFormats) {
        const QDate d = locale.toDate(s, df);
        // A date read from the whole text wins before any split into date and time.
        if (d.isValid())
            return OleDateFromParts(d.year(), d.month(), d.day());
        // Date and time are read apart (at each blank in turn), so no time zone can shift or
        // refuse a wall time.
        for (qsizetype blank = s.indexOf(' '); blank > 0; blank = s.indexOf(' ', blank + 1)) {
            const QDate day = locale.toDate(s.left(blank), df);
            if (!day.isValid())
                continue;
            for (const QString& tf : timeFormats) {
                const QTime t = locale.toTime(s.mid(blank + 1), tf);
                if (t.isValid())
                    return OleDateFromParts(day.year(), day.month(), day.day(), t.hour(), t.minute(), t.second());
            }
        }
    }
    // With no date found, a time alone is put on day 0.
    for (const QString& tf : timeFormats) {
        const QTime t = locale.toTime(s, tf);
        if (t.isValid())
            return OleDateFromParts(1899, 12, 30, t.hour(), t.minute(), t.second());
    }
    return kNoDate;
}

}  // namespace vb
