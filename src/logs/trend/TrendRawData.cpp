/*
 * Writes a loaded interval or alarm trend as a CSV file in the application folder, named from the
 * log name made safe for a file name. Each line is a general date-time text followed by three
 * comma-joined fields. For an interval log, its event rows, whose codes become status texts, come
 * after all of its sample rows. The whole text is built in memory and saved as UTF-8 through
 * SafeSaveFile.
 */
#include "logs/trend/TrendRawData.h"

#include "core/SafeSaveFile.h"
#include "core/Vb.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "logs/TextNumbers.h"
#include "logs/modTrendFile.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"

#include <QDir>

namespace TrendRawData {

namespace {

QString Line(OleDate time, const QStringList& fields)
{
    return vb::GeneralDateText(time) + QLatin1Char(',') + fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

bool Save(const QString& path, const QString& text, QString* error)
{
    const QString reason = SafeSaveFile::Save(path, text.toUtf8());
    // The error text is made only when the caller gave somewhere to put it; the return value
    // reports the failure either way.
    if (!reason.isEmpty() && error)
        *error = modMain::LoadReason(logs::kTextRawDataNotWritten, {path, reason});
    return reason.isEmpty();
}

}  // namespace

QString RawDataPath(const QString& appFolder, const QString& names)
{
    return QDir(appFolder).filePath(modTrendFile::SafeFileName(names) + QStringLiteral(".csv"));
}

bool WriteRawDataFile(const QString& appFolder, const clsInterval& r, QString* error)
{
    QString text;
    for (int32_t n = 0; n < r.DataCount(); ++n) {
        QStringList values;
        for (int c = 0; c < 3; ++c)
            values << vb::CStr(r.GasValue(c, n).toFloat());
        text += Line(r.DateTimes(n), values);
    }
    for (int32_t n = 0; n < r.EventCount(); ++n) {
        QStringList codes;
        for (int c = 0; c < 3; ++c)
            codes << modGasCommon::StatusText(r.GasEvent(c, n).toFloat(), 0);
        text += Line(r.EventDateTimes(n), codes);
    }
    return Save(RawDataPath(appFolder, r.Head().Names), text, error);
}

bool WriteRawDataFile(const QString& appFolder, const clsAlarm& r, QString* error)
{
    QString text;
    for (int n = 0; n < r.DataCount(); ++n) {
        QStringList values;
        for (int c = 0; c < 3; ++c)
            values << vb::CStr(r.Value(c, n));
        text += Line(r.DateTimes(n), values);
    }
    return Save(RawDataPath(appFolder, r.Head().Names), text, error);
}

}  // namespace TrendRawData
