// The record side of the text-record import: one line of fixed columns at a time. In check mode
// (testOnly) a line is only judged; otherwise its values go into the record.
//
// Every event line adds the next entry, dated with the record's date as the events of a block
// are, and a date line dates every entry already there; the serial line's event count is only
// checked, so it never turns entries that no line filled into events.
#include "logs/events/EventRecord.h"

#include "core/DatabaseQuery.h"
#include "core/Vb.h"
#include "core/modGasCommon.h"
#include "core/modMainText.h"

namespace {

// Characters from 1-based column `from` to column `to`, padded with blanks past the line's end.
QString Columns(const QString& line, int from, int to)
{
    return line.mid(from - 1, to - from + 1).leftJustified(to - from + 1, QLatin1Char(' '));
}

// A two-digit field as a number, or -1.
int TwoDigits(const QString& line, int from)
{
    const QString text = Columns(line, from, from + 1);
    return modMain::IsAllDigits(text) ? text.toInt() : -1;
}

// The date of columns 5-10 (yymmdd, year within 2000..2099), or kNoDate.
OleDate DateOf(const QString& line)
{
    const int y = TwoDigits(line, 5), m = TwoDigits(line, 7), d = TwoDigits(line, 9);
    return y < 0 || m < 0 || d < 0 ? kNoDate : OleDateFromParts(2000 + y, m, d);
}

// The time of day of columns 11-16 (hhnnss) in seconds, or -1.
qint64 SecondsOf(const QString& line)
{
    const int h = TwoDigits(line, 11), n = TwoDigits(line, 13), s = TwoDigits(line, 15);
    if (h < 0 || n < 0 || s < 0 || h > 23 || n > 59 || s > 59)
        return -1;
    return h * 3600 + n * 60 + s;
}

OleDate PlusSeconds(OleDate date, qint64 seconds) { return OleDateFromSeconds(OleDateToSeconds(date) + seconds); }

}  // namespace

bool clsEventRecord::SetDataDateLine(const QString& line, bool testOnly)
{
    const OleDate date = DateOf(line);
    if (date == kNoDate) {
        error_ = true;
        return true;
    }
    OleDate when = date;
    const qint64 seconds = SecondsOf(line);
    if (seconds < 0)
        error_ = true;
    else
        when = PlusSeconds(date, seconds);
    if (!testOnly) {
        SetRecordDate(when);
        head_.Names = QString::fromLatin1(Info().namePrefix) + OleDateToQDateTime(when).toString(QStringLiteral("ddHHmmss"));
        head_.FolderID = logs::FolderIdOf(when);
    }
    return true;
}

bool clsEventRecord::SetDataEventLine(const QString& line, bool testOnly)
{
    const QChar digit = Columns(line, 4, 4).at(0);
    if (!digit.isDigit() || digit == QLatin1Char('0'))
        return false;
    const int16_t code = modGasCommon::StatusNumberToCode(Columns(line, 5, 6));
    if (testOnly)
        return dataCount_ < kEntries;
    EventEntry* e = NextEntry();
    if (!e)
        return false;  // the record holds all the events it can
    e->GasNo = static_cast<int16_t>(digit.digitValue() - 1);
    e->Events = code;
    e->Dates = head_.Dates;
    ++dataCount_;
    return true;
}

bool clsEventRecord::SetDataGasLine(const QString& line, bool testOnly)
{
    if (line.size() < 69)
        return false;
    struct Group {
        QString name;
        bool absent;
        QString full, desit;
    };
    const QString nameA = Columns(line, 5, 7), nameB = Columns(line, 57, 60);
    const Group groups[2] = {
        {(nameA + Columns(line, 18, 20) + Columns(line, 31, 33) + Columns(line, 44, 46)).trimmed(),
         nameA == QLatin1String("***") || nameA.trimmed().isEmpty(), Columns(line, 47, 51), Columns(line, 52, 56)},
        {nameB.trimmed(), nameB == QLatin1String("****") || nameB.trimmed().isEmpty(), Columns(line, 61, 65),
         Columns(line, 66, 70)},
    };
    for (const Group& g : groups) {
        if (!g.absent && !(vb::IsNumeric(g.full) && vb::IsNumeric(g.desit)))
            return false;
    }
    if (testOnly)
        return true;
    for (size_t n = 0; n < 2; ++n) {
        const Group& src = groups[n];
        LogGas& g = head_.Gas[n];
        g.Enable = !src.absent;
        if (src.absent)
            continue;
        g.Name = src.name;
        g.Full = modGasCommon::ParseReadingText(src.full);
        g.Desit = modGasCommon::ParseReadingText(src.desit);
        g.Point = modGasCommon::DecimalsOfText(src.desit);
    }
    return true;
}

bool clsEventRecord::SetDataSerialLine(const QString& line, bool testOnly)
{
    if (!testOnly)
        head_.SerialNo = modMain::EmptyIdPlaceholder(Columns(line, 5, 16), 2);
    return vb::IsNumeric(Columns(line, 18, 21));
}

bool clsEventRecord::SetDataPowerLine(const QString& line, bool testOnly, bool* improper)
{
    if (improper)
        *improper = false;
    if (testOnly)
        return true;
    EventEntry* e = NextEntry();
    if (!e)
        return false;  // the record holds all the events it can
    OleDate when = DateOf(line);
    const qint64 seconds = SecondsOf(line);
    if (when == kNoDate || seconds < 0) {
        error_ = true;
        when = 0.0;
        if (improper)
            *improper = true;
    } else {
        when = PlusSeconds(when, seconds);
    }
    e->Dates = when;
    e->Flags = Columns(line, 17, 20) == QLatin1String("1111");
    ++dataCount_;
    return true;
}
