#pragma once
// What a sample-file journal and its marks look like, shared by the store that writes journals
// (FileJournal.cpp) and the start that reads them back and settles them (JournalSettle.cpp).
// A journal read back is outside input: ReadJournal acts on nothing the store did not write
// itself, and gives one reason for what it refuses.
#include "logs/FileJournal.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace logs::journal {

inline const QString kJournalTag = QStringLiteral("-files-");
// What a journal is to the rule for files of the program's own, when it is read back or removed.
inline constexpr ownfiles::Kind kJournal{"journal", "the store", FileJournal::kMaxJournalBytes, reasons::kTextJournal,
                                         reasons::kTextTheStore};
// Removes the journal at path by that rule: a regular file goes; anything else put at its name
// meanwhile (a link, a FIFO) stays as it is, for the next start to name.
inline void RemoveJournal(const QString& path) { ownfiles::RemovalFailure(path, kJournal); }
// The kind of the journal's first line, which names the database it belongs to, the journal's
// token, the database file it was made beside and the counter its transaction found.
inline constexpr char kDatabaseTag = 'D';
// The program's own table of journal marks: the tokens of journals whose transaction committed.
inline const QString kMarks = QStringLiteral("FileJournalMarks");
// The program's own counter of journalled transactions, beside the marks: one row, raised by
// each of them inside itself, so that the state a journal was made in is told from others of the
// same file (an older copy put back has a lower value, a later state a higher one).
inline const QString kCounter = QStringLiteral("FileJournalCounter");
// The line a journal ends with once its transaction has committed, before any file is final.
inline constexpr char kCommittedLine[] = "C";
// The kind of the line a start adds at the end of a journal whose transaction it found rolled
// back and which it could not settle, with why (the first of its reasons, percent-encoded). The
// proof of the rollback is the counter, which the next journalled transaction raises: from then
// on, the start can tell no more than that the journal is of an unknown state, and this line says
// what happened to it.
inline constexpr char kUnfinishedTag = 'U';

// The device and inode of the file at path ("<device>:<inode>"), "" when it cannot be read.
QByteArray FileIdOf(const QString& path);

// The statements that make the tables of journal marks and the counter where they are missing
// (the counter at 0, as a missing one reads to a journal's first line).
QString JournalTablesText();

// The counter of journalled transactions; nothing when it is missing or cannot be read.
std::optional<int64_t> ReadCounter(db::Connection& conn);

// A journal's entries, or why none of them may be acted on.
struct JournalReading {
    std::vector<FileJournal::Entry> entries;
    QString token;          // none: written before journals had tokens (or not read)
    QByteArray databaseId;  // the database file it was made beside: FileIdOf
    std::optional<int64_t> count;  // the counter before its transaction: none in a journal of the earlier form
    QString suspect;
    // What the user can do about a suspect journal that no start settles as it stands: every
    // start names it again until then. Empty where a later start may read it.
    QString advice;
    bool otherDatabase = false;  // it names another database: no mark of it is in this one
    // Its last line says that its transaction committed (kCommittedLine): whatever database is in
    // place, the files it names are those of a committed store or delete.
    bool committed = false;
    // An earlier start found its transaction rolled back and could not settle it (kUnfinishedTag):
    // the reason it gave then.
    std::optional<QString> unfinished;
    qint64 size = 0;  // the bytes read
};

// Reads the journal at path as the store writes it, for the database of that identity and its
// data folder.
JournalReading ReadJournal(const QString& path, const QString& identity, const QString& dataFolder);

// Adds to the journal at path, read as reading (of a transaction found rolled back), the line
// saying that its settling could not finish, and why. Only where the file is still the regular
// file of one name that was read, of the size read; nothing when the line is there already.
void NoteUnfinished(const QString& path, const JournalReading& reading, const QString& why);

}  // namespace logs::journal
