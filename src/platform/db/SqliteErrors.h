#pragma once
// How the database layer tells a failure (within src/platform/db only): the text of a db::Error,
// SQLite's words in brackets after the text of their case, and the error after which SQLite rolled
// a connection's transaction back by itself.
#include <QString>

struct sqlite3;

namespace db::errors {

// "<file>: <what>[: <message>][ [<statement>]]": the file's name (or the word for the database
// when there is none), what the layer could not do, why, and the statement last (WithoutStatement).
QString ErrorText(const QString& path, const QString& what, const QString& message, const QString& sql);

// SQLite's words for result code rc (message, or else the handle's last) in brackets after the text
// of their case when the program knows it (a full disk, a locked database, a file it cannot open...),
// then ": " and the system's reason or the refusal of an open when there is one.
QString SqliteMessage(sqlite3* db, int rc, const char* message = nullptr);

// A statement that failed inside a transaction and left none open: SQLite rolled it back, and
// reason is why (the first such reason is kept until ForgetRollback).
void NoteRollback(sqlite3* db, bool wasInTransaction, const QString& reason);
void ForgetRollback(sqlite3* db);
// The reason noted for db, or "".
QString RollbackNote(sqlite3* db);

}  // namespace db::errors
