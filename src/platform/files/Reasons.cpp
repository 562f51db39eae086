/*
 * Turns a reason's number and arguments into the text shown to the user. Say first asks the source
 * installed through InstallSource, which is held in an atomic pointer so any thread can read it.
 * When no source is installed, or the source returns empty text, Say falls back to the built-in
 * English table and expands it with Expand. SystemTextNumber picks the case for an SQLite result
 * code, or else for an errno value. WithCaseText and SystemReason then put the system's or
 * SQLite's own words in brackets after the sentence for that case.
 */
#include "platform/files/Reasons.h"

#include <QHash>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace reasons {

namespace {

// Null until InstallSource runs; Say loads it atomically, so installing a source never tears a
// read made on another thread.
std::atomic<Source> g_source{nullptr};

// The English texts of this module's numbers, as the table holds them.
const QHash<int, QString>& Fallback()
{
    // A function-local static, so it is built once on the first call, and that first build is
    // thread-safe under C++11 rules.
    static const QHash<int, QString> texts{
        {kTextDiskFull, QStringLiteral("The disk is full. (~1)")},
        {kTextReadOnly, QStringLiteral("It is read-only. (~1)")},
        {kTextNoPermission, QStringLiteral("There is no permission to access it. (~1)")},
        {kTextNoSuchFile, QStringLiteral("The file or folder does not exist. (~1)")},
        {kTextIoError, QStringLiteral("An input/output error occurred. (~1)")},
        {kTextDatabaseBusy, QStringLiteral("The database is in use. (~1)")},
        {kTextDatabaseBroken, QStringLiteral("The database is damaged. (~1)")},
        {kTextCannotOpenFile, QStringLiteral("A file of the database cannot be opened. (~1)")},
        {kTextIsLink, QStringLiteral("it is a link, not a ~1 ~2 wrote")},
        {kTextTooLarge, QStringLiteral("it is larger than any ~1 ~2 writes (over ~3~_bytes)")},
        {kTextIsFifo, QStringLiteral("it is a FIFO, not a file")},
        {kTextIsFolder, QStringLiteral("it is a folder, not a file")},
        {kTextIsSocket, QStringLiteral("it is a socket, not a file")},
        {kTextIsDevice, QStringLiteral("it is a device, not a file")},
        {kTextPartWritten, QStringLiteral("only ~1 of ~2~_bytes could be written")},
        {kTextCannotRemove, QStringLiteral("cannot be removed: ~1")},
        {kTextCannotRead, QStringLiteral("it cannot be read (~1)")},
        {kTextHasOtherName,
         QStringLiteral("it is a hard link: it has another name as well, and writing into it would change the file under that name too")},
        {kTextJournal, QStringLiteral("journal")},
        {kTextSampleFile, QStringLiteral("sample file")},
        {kTextMemoryImage, QStringLiteral("memory image")},
        {kTextLockFile, QStringLiteral("lock file")},
        {kTextCommunicationLog, QStringLiteral("communication log")},
        {kTextTheStore, QStringLiteral("the store")},
        {kTextTheProgram, QStringLiteral("the program")},
        {kTextFile, QStringLiteral("file")},
        {kTextCannotOpenDatabase, QStringLiteral("cannot open the database")},
        {kTextNoDatabaseFile, QStringLiteral("the database file does not exist")},
        {kTextNotADatabaseFile, QStringLiteral("not a database file")},
        {kTextNotSqliteLeftUnchanged, QStringLiteral("the file is not an SQLite database; it was left unchanged")},
        {kTextCannotCreateDatabase, QStringLiteral("cannot create the database file")},
        {kTextDatabaseNotOpen, QStringLiteral("the database is not open")},
        {kTextCannotPrepare, QStringLiteral("cannot prepare a statement")},
        {kTextEmptyStatement, QStringLiteral("empty statement")},
        {kTextOneStatementExpected, QStringLiteral("one statement expected")},
        {kTextStatementFailed, QStringLiteral("statement failed")},
        {kTextCannotBind, QStringLiteral("cannot bind parameter ~1")},
        {kTextNoParameterNamed, QStringLiteral("no parameter named ~1")},
        {kTextUnexpectedRows, QStringLiteral("statement returned rows where none were expected")},
        {kTextNoResultColumn, QStringLiteral("no result column ~1")},
        {kTextNoResultColumnNamed, QStringLiteral("no result column named ~1")},
        {kTextNoTransaction, QStringLiteral("no transaction to commit")},
        {kTextDatabaseWord, QStringLiteral("database")},
        {kTextNoDeviceGiven, QStringLiteral("no device given")},
        {kTextRemoveFromBesideDatabase,
         QStringLiteral("~1: ~2. The database cannot be used while it is there: remove it.")},
    };
    return texts;
}

}  // namespace

// Works in one pass over stored: each "~" uses up the character after it. So "~~1" gives "1",
// because the first "~" swallows the second and the "1" is then copied. "only ~1 of ~2~_bytes"
// with {"3","10"} gives "only 3 of 10", a no-break space, then "bytes".
QString Expand(const QString& stored, const QStringList& args)
{
    QString out;
    out.reserve(stored.size() + 32);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        // A "~" at the last index fails the bounds check and is copied as it stands, so
        // stored[++i] below never reads past the end.
        if (c != u'~' || i + 1 >= stored.size()) {
            out += c;
            continue;
        }
        const QChar code = stored[++i];
        if (code == u'c' || code == u'C') {
            out += QStringLiteral("\r\n");
        } else if (code == u't' || code == u'T') {
            out += u'\t';
        } else if (code == u'_') {
            out += QChar(0x00A0);
        } else if (code >= u'1' && code <= u'9') {
            const int n = code.digitValue();
            // n runs from 1 to 9. When args has fewer entries, nothing is appended: "~3" with two
            // arguments becomes empty text.
            if (n <= args.size())
                out += args[n - 1];
        }
        // "~0" and "~" before any other character vanish.
    }
    return out;
}

// Storing nullptr brings Say back to the English fallback.
void InstallSource(Source source) { g_source.store(source); }

QString Say(int number, const QStringList& args)
{
    // Callers read errno after a reason is made, as they did when it was the system's words alone.
    const int err = errno;
    QString text;
    if (const Source source = g_source.load())
        text = source(number, args);
    // Empty text from the source means the source does not know this number. A number missing from
    // the fallback as well gives an empty QString, because QHash::value returns a default value.
    if (text.isEmpty())
        text = Expand(Fallback().value(number), args);
    errno = err;
    return text;
}

// QHash::keys comes in no set order, so callers must not rely on the order of these numbers.
QList<int> FallbackNumbers() { return Fallback().keys(); }

QString FallbackText(int number) { return Fallback().value(number); }

int SystemTextNumber(int err, int sqlite)
{
    // A nonzero sqlite decides alone, and errno is ignored. For example, (ENOSPC, kSqliteBusy)
    // gives kTextDatabaseBusy, and an SQLite code not listed here returns 0 without looking at
    // err.
    switch (sqlite) {
    case 0: break;
    case kSqliteFull: return kTextDiskFull;
    case kSqliteReadOnly: return kTextReadOnly;
    case kSqlitePerm: return kTextNoPermission;
    case kSqliteIoErr: return kTextIoError;
    case kSqliteBusy:
    case kSqliteLocked: return kTextDatabaseBusy;
    case kSqliteCorrupt:
    case kSqliteNotADb: return kTextDatabaseBroken;
    // SQLite says only that it could not open a file: the system's error, told after it, says why.
    case kSqliteCantOpen: return kTextCannotOpenFile;
    default: return 0;
    }
    // Reached only when sqlite is 0. Codes that lead to the same advice share a case: EDQUOT reads
    // as a full disk, and ENOTDIR as a missing file.
    switch (err) {
    case ENOSPC:
    case EDQUOT: return kTextDiskFull;
    case EROFS: return kTextReadOnly;
    case EACCES:
    case EPERM: return kTextNoPermission;
    case ENOENT:
    case ENOTDIR: return kTextNoSuchFile;
    case EIO: return kTextIoError;
    default: return 0;
    }
}

// Number 0 returns words untouched; otherwise words become "~1" of that text. For example,
// kTextReadOnly with "Read-only file system" gives "It is read-only. (Read-only file system)" from
// the fallback table.
QString WithCaseText(int number, const QString& words) { return number == 0 ? words : Say(number, {words}); }

QString SystemReason(int err)
{
    // The strerror text is decoded from the local 8-bit encoding, and it becomes the bracketed
    // part, or the whole result when errno maps to no case.
    return WithCaseText(SystemTextNumber(err), QString::fromLocal8Bit(std::strerror(err)));
}

}  // namespace reasons
