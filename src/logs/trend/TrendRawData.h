#pragma once
// The raw-data file a reload writes when the Data page's "Export Raw Data" box is ticked:
// <application folder>/<log name>.csv, one line per sample row (date-time, three values) and,
// for an interval trend, one line per event row (date-time, three event texts); "," always
// separates the fields, lines end in CR LF.
#include <QString>

class clsInterval;
class clsAlarm;

namespace TrendRawData {

// The file's path for a log name.
QString RawDataPath(const QString& appFolder, const QString& names);
// Writes the loaded rows of the record; false (and *error) when the file cannot be written.
bool WriteRawDataFile(const QString& appFolder, const clsInterval& record, QString* error);
bool WriteRawDataFile(const QString& appFolder, const clsAlarm& record, QString* error);

}  // namespace TrendRawData
