// The communication log's files in the application folder: "SerialLog.log" of this run,
// nine older generations "SerialLog1.log" (newest) to "SerialLog9.log", and archived logs
// in "ErrorLogs".
//
// They are files of the program's own (SerialLog::FileKind()), and anybody who can write the
// folder may put something else at their names. So a log is moved, replaced or removed only where
// it is a regular file (whatever its link count: a second name keeps its file); a link, a FIFO, a
// folder or a device at one of these names stays as it is, and is told with its reason. Nothing
// waits for a name to vanish: a removal or a rename is done when the call returns.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace seriallog {

constexpr int kGenerations = 9;

QString CurrentName();              // "SerialLog.log"
QString GenerationName(int n);      // "SerialLog<n>.log"

// Shifts the logs by one generation: 8 -> 9, ..., 1 -> 2, then the current log -> 1; each move
// replaces the older generation at its new name in one step. Gaps are not closed. Stops at the
// first generation that cannot move and returns the line that says why (empty on success): what
// is at its name or at the name it goes to that is no file of the program's own (told as a log
// that cannot be deleted when it stands at the name to take), or the system's words; the
// generations stay as far as they were shifted. What is at the current log's name and is no
// file is no log to keep: it is not moved, and RemoveCurrentLog, which follows at the start,
// tells it.
QString RotateSerialLogs(const QString& folder);

// Clears the current log's name so that this run's log starts empty. "" when nothing is at the
// name any more, else the line that tells what stays there and why.
QString RemoveCurrentLog(const QString& folder);

// The start of a run's log: the older logs shift by a generation when they are kept
// (keepGenerations), and this run's log starts empty. A rotation that stopped leaves the last
// run's log at its name, and this run's lines follow it: clearing the name then would lose the one
// log the rotation could not keep. The lines that tell what could not be done, in order.
QStringList StartRunLog(const QString& folder, bool keepGenerations);

// Moves the current log into folder/ErrorLogs as "SerialLog_yyyymmdd_hhnnss.log". A second
// archive within the same second gets "_2", "_3", ... before ".log": whatever is at a name
// already (a link leading nowhere as well) keeps it, so no log is lost or overwritten. Creates
// the folder when missing. Returns the archive's path, or the empty text when there was no log
// to move or it could not be moved; then *failure, when given, is the line that says why (empty
// when there was nothing at the log's name).
QString ArchiveSerialLog(const QString& folder, const QDateTime& now = QDateTime::currentDateTime(),
                         QString* failure = nullptr);

}  // namespace seriallog
