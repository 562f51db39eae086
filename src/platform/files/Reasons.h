#pragma once
// The reasons the program gives in its own words, by their numbers in the string table.
//
// The string table is read by the core (modMain::LoadMessage), which lies above the file and
// database modules. So these modules name a reason by its number and its arguments, and the text
// comes from the source the core installs; a program or test without the core (this module's own
// tests) gets the English text of the table, which Say keeps for the numbers of this module.
//
// A system error keeps the system's or SQLite's words, in brackets after a sentence of the table
// for each case the program knows (a full disk, a read-only file system, a file SQLite cannot
// open...): SystemTextNumber is the one place that maps them.
#include <QString>
#include <QStringList>

namespace reasons {

// The texts of the table that the platform modules use.
inline constexpr int kTextDiskFull = 20200;        // "The disk is full. (~1)"
inline constexpr int kTextReadOnly = 20201;        // "It is read-only. (~1)"
inline constexpr int kTextNoPermission = 20202;    // "There is no permission to access it. (~1)"
inline constexpr int kTextNoSuchFile = 20203;      // "The file or folder does not exist. (~1)"
inline constexpr int kTextIoError = 20204;         // "An input/output error occurred. (~1)"
inline constexpr int kTextDatabaseBusy = 20205;    // "The database is in use. (~1)"
inline constexpr int kTextDatabaseBroken = 20206;  // "The database is damaged. (~1)"
inline constexpr int kTextCannotOpenFile = 20207;  // "A file of the database cannot be opened. (~1)"
inline constexpr int kTextIsLink = 20210;          // "it is a link, not a ~1 ~2 wrote"
inline constexpr int kTextTooLarge = 20211;        // "it is larger than any ~1 ~2 writes (over ~3 bytes)"
inline constexpr int kTextIsFifo = 20212;          // "it is a FIFO, not a file"
inline constexpr int kTextIsFolder = 20213;        // "it is a folder, not a file"
inline constexpr int kTextIsSocket = 20214;        // "it is a socket, not a file"
inline constexpr int kTextIsDevice = 20215;        // "it is a device, not a file"
inline constexpr int kTextPartWritten = 20216;     // "only ~1 of ~2 bytes could be written"
inline constexpr int kTextCannotRemove = 20217;    // "cannot be removed: ~1"
inline constexpr int kTextCannotRead = 20218;      // "it cannot be read (~1)"
inline constexpr int kTextHasOtherName = 20720;    // "it is a hard link: it has another name as well, and writing ..."
// The kinds of file and their writers, for the reasons above.
inline constexpr int kTextJournal = 20220;         // "journal"
inline constexpr int kTextSampleFile = 20221;      // "sample file"
inline constexpr int kTextMemoryImage = 20222;     // "memory image"
inline constexpr int kTextLockFile = 20223;        // "lock file"
inline constexpr int kTextCommunicationLog = 20224;  // "communication log"
inline constexpr int kTextTheStore = 20225;        // "the store"
inline constexpr int kTextTheProgram = 20226;      // "the program"
inline constexpr int kTextFile = 20227;            // "file"

// What the database module could not do, before SQLite's or the system's words.
inline constexpr int kTextCannotOpenDatabase = 20500;  // "cannot open the database"
inline constexpr int kTextNoDatabaseFile = 20501;  // "the database file does not exist"
inline constexpr int kTextNotADatabaseFile = 20502;  // "not a database file"
inline constexpr int kTextNotSqliteLeftUnchanged = 20503;  // "the file is not an SQLite database; it was left unchanged"
inline constexpr int kTextCannotCreateDatabase = 20504;  // "cannot create the database file"
inline constexpr int kTextDatabaseNotOpen = 20505;  // "the database is not open"
inline constexpr int kTextCannotPrepare = 20506;  // "cannot prepare a statement"
inline constexpr int kTextEmptyStatement = 20507;  // "empty statement"
inline constexpr int kTextOneStatementExpected = 20508;  // "one statement expected"
inline constexpr int kTextStatementFailed = 20509;  // "statement failed"
inline constexpr int kTextCannotBind = 20510;  // "cannot bind parameter ~1"
inline constexpr int kTextNoParameterNamed = 20511;  // "no parameter named ~1"
inline constexpr int kTextUnexpectedRows = 20512;  // "statement returned rows where none were expected"
inline constexpr int kTextNoResultColumn = 20513;  // "no result column ~1"
inline constexpr int kTextNoResultColumnNamed = 20514;  // "no result column named ~1"
inline constexpr int kTextNoTransaction = 20515;  // "no transaction to commit"
inline constexpr int kTextDatabaseWord = 20516;  // "database"
// Why the serial module could not open a port.
inline constexpr int kTextNoDeviceGiven = 20517;  // "no device given"
// What the database module refuses to open beside the database (its journals).
inline constexpr int kTextRemoveFromBesideDatabase = 20700;  // "~1: ~2. The database cannot be used while it is there: remove it."

// SQLite's primary result codes that name a case a user can act on. They are SQLite's stable
// values, written here because this module does not use SQLite; the database module checks them.
inline constexpr int kSqlitePerm = 3;
inline constexpr int kSqliteBusy = 5;
inline constexpr int kSqliteLocked = 6;
inline constexpr int kSqliteReadOnly = 8;
inline constexpr int kSqliteIoErr = 10;
inline constexpr int kSqliteCorrupt = 11;
inline constexpr int kSqliteFull = 13;
inline constexpr int kSqliteCantOpen = 14;
inline constexpr int kSqliteNotADb = 26;

// Gives the text `number` of the table in use with "~1".."~9" replaced by args; "" when the table
// has no such text. The core installs it where a program starts (its main), before any reason is
// made; until then, and in a program without the core, Say gives the English texts below.
using Source = QString (*)(int number, const QStringList& args);
void InstallSource(Source source);

// The sequences of a stored text of the table replaced in one pass, left to right: "~1".."~9" by
// args (the empty text when fewer are given), "~c" or "~C" by CR LF, "~t" or "~T" by a tab, "~_"
// by a no-break space (between a number and its unit, so that a box never breaks the line between
// them); "~0" and "~" before any other character (a second "~" included) vanish, and a "~" that
// ends the text stays as it stands (no text of the table ends so; a text that did would keep its last character).
// An argument is inserted as it stands, so a "~" it brings in is never expanded. The one expander
// of the program: the core's texts and this module's fallback alike.
QString Expand(const QString& stored, const QStringList& args = {});

// The text `number` with its arguments, from the installed source, or else the English text of
// this module's numbers.
QString Say(int number, const QStringList& args = {});

// The English texts Say falls back on, by number (for the test that keeps them the table's).
QList<int> FallbackNumbers();
QString FallbackText(int number);

// The number of the text for a system error: SQLite's primary result code sqlite when one is given
// (SQLite's words are what stands in the brackets, so its code names the case, whatever errno the
// call left), else errno err. 0 when no text names the case.
int SystemTextNumber(int err, int sqlite = 0);

// The system's words for errno err, in brackets after the text of its case when one names it.
QString SystemReason(int err);

// The text of their case with words (the system's or SQLite's) in brackets after it, or words alone
// when no text names the case (number 0).
QString WithCaseText(int number, const QString& words);

}  // namespace reasons
