#pragma once
// How the database layer tells a failure (within src/platform/db only): the text of a db::Error,
// SQLite's words after the text of their case, and the error after which SQLite rolled
// a connection's transaction back by itself.
#include <QString>

struct sqlite3;

namespace db::errors {

// "<file>: <what>[: <message>][ [<statement>]]": the file's name (or the word for the database
// when there is none), what the layer could not do, why, and the statement last (WithoutStatement).
QString ErrorText(const QString& path, const QString& what, const QString& message, const QString& sql);

// SQLite's words (message, or else the handle's last) after the text of their case (a full disk, a
// locked database...); the system's reason, when there is one, names the case itself.
QString SqliteMessage(sqlite3* db, int rc, const char* message = nullptr);

// A statement that failed inside a transaction and left none open: SQLite rolled it back, and
// reason is why (the first such reason is kept until ForgetRollback).
void NoteRollback(sqlite3* db, bool wasInTransaction, const QString& reason);
void ForgetRollback(sqlite3* db);
// The reason noted for db, or "".
QString RollbackNote(sqlite3* db);

}  // namespace db::errors
