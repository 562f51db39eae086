#pragma once
// The program's database ZL4.mdb: where it lives, creating and upgrading it, its identity and the
// lock that keeps a second copy of the program away.
//
// Every code that stores or reads logs gets its connection from modMain::OpenDatabase():
//     db::Connection conn = modMain::OpenDatabase();   // throws db::Error when there is none
//     db::Transaction tx(conn);
//     ... bound statements ...
//     tx.Commit();
// and checks modMain::DatabaseAvailable() first where "no database" is an ordinary state
// (the Data page shows an empty tree then).
#include "platform/db/Sqlite.h"

#include <QString>
#include <QStringList>

namespace modMain {

// The folder given on the command line ("-D:"); empty when none. Takes precedence over DataLocation.
inline QString CmdLineDataPath;
// Set by OpenDatabaseAndLock: the base folder's "Data" subfolder (sample files) and the database
// file. Empty while there is no usable database (no folder, no lock, a file that cannot be opened).
inline QString DataFolder;
inline QString DatabasePath;
// The database's identity (36 lower-case characters), the first part of every certificate number.
// Empty when it could neither be read nor stored.
inline QString DatabaseGuid;

// Creates the database file with all its tables when nothing exists at path or only an empty
// file (a 0-byte file is what a crash during creation left; a file with content is never touched).
// The file is built as path + ".new" and renamed to path once its tables are committed, so a
// crash leaves no ZL4.mdb or a whole one. Returns the empty text when the file exists afterwards
// with every table, else the error text to show. A failed creation leaves no file behind.
QString CreateDatabaseFile(const QString& path);

// Adds what an older database lacks: missing tables, then missing columns (one ALTER each) with the
// fills of existing rows that the schema names. Each table is upgraded in one transaction, so a
// failure leaves that table as it was and the next start tries again. Missing indexes are added
// last. Returns the error texts.
QStringList UpgradeDatabase(db::Connection& conn);

// Reads the identity; when the database has none, makes one and stores it together with the
// certificate counter. Returns the identity, or the empty text when it could not be stored
// (an identity that is not stored would change at every start). error receives why.
QString ReadOrCreateDatabaseGuid(db::Connection& conn, QString* error = nullptr);

struct DatabaseOpening {
    enum class Outcome {
        Opened,         // database and lock ready; problems may still hold warnings
        HeldByOther,    // another copy holds the lock: show message (text 300) and end the program
        NoDatabase,     // no usable database this run: problems say why; storing code sees none
    };
    Outcome outcome = Outcome::NoDatabase;
    QString message;       // text 300 with the holder's names, for HeldByOther
    QStringList problems;  // texts to show the user, in order
};

// Chooses the base folder (CmdLineDataPath, else the DataLocation setting, else the current
// folder), creates it and its "Data" folder, takes the lock file ZL4.LCK, creates the database when
// missing, upgrades it and reads its identity. Sets DataFolder, DatabasePath and DatabaseGuid.
// dataLocation is the DataLocation setting.
DatabaseOpening OpenDatabaseAndLock(const QString& dataLocation);

// True after OpenDatabaseAndLock succeeded and until CloseDatabase.
bool DatabaseAvailable();
// A connection to the current database. Throws db::Error with a clear text when there is none.
db::Connection OpenDatabase();

// At exit: releases the lock (the file is deleted only when this process holds it) and marks the
// database as gone. Also used by tests between cases.
void CloseDatabase();

// The lock file path of the current database (empty when none).
QString LockFilePath();

}  // namespace modMain
