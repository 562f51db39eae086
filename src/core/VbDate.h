#pragma once
// Date texts as the stored logs, grids and reports show them: date patterns ("yyyy/mm/dd hh:nn:ss"),
// the named "General Date" and the reading of a date text in the user's locale.
#include "core/OleDate.h"

#include <QHash>
#include <QLocale>
#include <QString>

namespace vb {

// A date pattern: "yyyy" and "yy" the year, "mm"/"m" the month (the minutes right after an hour
// token or right before a seconds token), "dd"/"d" the day, "hh"/"h" the hour 0-23, "nn"/"n" the
// minutes, "ss"/"s" the seconds; "/" and ":" the user's date and time separators; anything else as
// it stands. kNoDate gives the empty text.
QString FormatDate(OleDate value, const QString& pattern);
// The same with "/" and ":" written as they stand (texts for files and the instrument).
QString FormatDateInvariant(OleDate value, const QString& pattern);

// Named formats of the user's locale. The short date always shows four year digits.
QString ShortDateText(OleDate value);
QString LongDateText(OleDate value);
QString LongTimeText(OleDate value);
// "Medium Date": the day, the locale's short month name and the year's two last digits
// ("dd-MMM-yy", 05-Mar-20).
QString MediumDateText(OleDate value);
// "General Date": the short date (four year digits) and the long time; the date alone at
// midnight, the time alone on day 0. Every general date the program shows or writes is this one.
QString GeneralDateText(OleDate value);
// "General Date" of many values in a row (a list's column): the texts of GeneralDateText, with the
// locale's formats looked up once and each day's and each time of day's text made once.
class GeneralDateTexts {
public:
    GeneralDateTexts();
    QString Text(OleDate value);

private:
    QLocale locale_;
    QString dateFormat_;
    QString timeFormat_;
    QHash<qint64, QString> days_;  // by day number
    QHash<int, QString> times_;    // by second of the day
};
// The current date and time as "General Date".
QString NowText();
// An elapsed time in whole seconds as "hh:nn:ss" (more hour digits past 99 hours; a negative
// time, a clock set back meanwhile, reads as 00:00:00).
QString ElapsedText(qint64 seconds);

// A date text read in the user's locale (the general, short and long forms above, with or without
// the time) or in the forms "yyyy/mm/dd hh:nn:ss" and "yyyy-mm-dd hh:nn:ss"; kNoDate when it is
// not a date.
OleDate CDate(const QString& text);

}  // namespace vb
