#pragma once
// What SQLite opens for the database layer (within src/platform/db only).
//
// SQLite opens the database and the files it keeps beside it ("<database>-journal", "-wal",
// "-shm") by name, and anybody who may write the database's folder may put anything at those
// names. Every open of SQLite's own system layer goes through one check from the first connection
// on, which knows the names of the databases open in this process:
//
// - the database file is the user's: it opens as SQLite finds it, but for what an open waits on or
//   acts on (a FIFO, a device) or a socket (ownfiles::Use::AsFound);
// - a file beside it is SQLite's, written in place: only a regular file with one name, never
//   through a link, whatever SQLite opens it for (ownfiles::Use::WriteInPlace). What is refused is
//   left as it is, and the refusal, with what to do, is the reason the statement that met it gives;
// - anything else SQLite opens (its source of randomness, the null device it fills a closed
//   standard descriptor with, the folder it syncs, temporary files) it meets as it is.
//
// The names of the open databases are the process's, guarded for connections on any thread; the
// notes of failed opens are the thread's that made the call into SQLite.
#include <QString>

#include <string>

struct sqlite3;

namespace db::files {

// Sends SQLite's opens through the check (once for the process; later calls do nothing).
void CheckOpens();

// At the start of every call into SQLite that may open a file: forgets this thread's notes of
// opens that failed or were refused.
void ForgetFailedOpens();

// ": " and the reason for a file SQLite could not open or write, or nothing: a refused open's
// refusal with what to do, else the system's error of the first open that failed since
// ForgetFailedOpens(), else SQLite's note of the system's error. rc is SQLite's result code.
QString SystemReason(sqlite3* db, int rc);

// While it lives, the first file SQLite opens on this thread is a database's (sqlite3_open_v2
// opens the database file before anything else), and its names beside it are side files.
class OpeningDatabase {
public:
    OpeningDatabase();
    ~OpeningDatabase();
    OpeningDatabase(const OpeningDatabase&) = delete;
    OpeningDatabase& operator=(const OpeningDatabase&) = delete;
};

// The full name SQLite keeps for the database db has open (from which it derives the names
// beside it), "" for none.
std::string DatabaseName(sqlite3* db);

// The database of that name is one of the process's databases, and the names SQLite derives from
// it are side files, until as many ForgetDatabase calls were made for it as NoteDatabase calls
// (several connections may open one file). "" notes nothing.
void NoteDatabase(const std::string& name);
void ForgetDatabase(const std::string& name);

// Removes the file Connection::Create made at path when it could not become a database, by the
// rule for files of the program's own: "" when nothing is at path any more, else what is there
// (put at the name meanwhile: a link, a FIFO...), which stays, and what to do.
QString RemoveMadeFile(const QString& path);

}  // namespace db::files
