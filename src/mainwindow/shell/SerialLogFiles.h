// The communication log's files in the application folder: "SerialLog.log" of this run,
// nine older generations "SerialLog1.log" (newest) to "SerialLog9.log", and archived logs
// in "ErrorLogs".
#pragma once

#include <QDateTime>
#include <QString>

namespace seriallog {

constexpr int kGenerations = 9;
// How long a wait for a deleted file to vanish may take before it is reported.
constexpr int kVanishWaitMs = 2000;

QString CurrentName();              // "SerialLog.log"
QString GenerationName(int n);      // "SerialLog<n>.log"

// Deletes the file and waits (bounded) until it is gone. Returns false when the file is still
// there after the wait; the caller reports it instead of hanging.
bool DeleteAndWait(const QString& path, int timeoutMs = kVanishWaitMs);

// Shifts the logs by one generation: 8 -> 9, ..., 1 -> 2, then the current log -> 1. Gaps are
// not closed. Stops at the first deletion or rename that fails and returns its error text
// (empty on success); the generations stay as far as they were shifted.
QString RotateSerialLogs(const QString& folder);

// Moves the current log into folder/ErrorLogs as "SerialLog_yyyymmdd_hhnnss.log". A second
// archive within the same second gets "_2", "_3", ... before ".log", so no log is lost or
// overwritten. Creates the folder when missing. Returns the archive's path, or the empty text
// when there was no log to move or the move failed.
QString ArchiveSerialLog(const QString& folder, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace seriallog
