#pragma once
// The files the program owns on the disk: journals, sample files and their temporary names,
// safe-save temporaries, memory images. Two rules hold for every one of them, and
// live here so that each caller follows them the same way:
//
// - A file made under a name of its own is made new (O_CREAT|O_EXCL|O_NOFOLLOW): never opened
//   over what is already there, so a link planted at the name cannot lead the bytes elsewhere and
//   a FIFO there cannot hold the program. A leftover is removed only when it is a regular file.
// - A file read back is outside input: only a regular file, never reached through a link, opened
//   without waiting for a writer, and read up to a bound far above anything the program writes.
//
// - A name of its own holds nothing, a file of its own, or something else: a file of its own is a
//   regular file with this one name, as the program makes every file (new, then renamed) and never
//   links one. Only such a file is removed, set aside or replaced; anything else at the name (a
//   link, a FIFO, a folder, a device, a file with another name as well) is refused with the
//   reason and left as it is, as the leftovers of killed processes are (Leftovers.h).
//
// Reasons are the system's words or a short clause ("it is a FIFO, not a file") that the caller
// puts after the file's name, in the language of the string table (see Reasons.h). Every `why`
// may be nullptr: the caller then does not want the reason.
#include <QByteArray>
#include <QString>

#include <cerrno>

#include <sys/stat.h>
#include <sys/types.h>

namespace ownfiles {

// A kind of file of the program's own: what it is called and who writes it, for the reasons
// ("a journal", "the store"), and the most bytes it may hold when read back. The noun and the
// writer are texts of the string table when their numbers are given, else the words as they stand.
struct Kind {
    const char* noun;
    const char* writer;
    qint64 maxBytes;
    int nounText = 0;
    int writerText = 0;
};

// The system's words for err, after the string table's text for the case when one names it
// ("The disk is full." in Japanese before "No space left on device").
QString ErrnoText(int err = errno);

// The path as the system takes it.
QByteArray Native(const QString& path);

// Why what st describes (from lstat or fstat) is no file of the kind to read or to replace, or
// "" when it is one: a link, anything that is not a regular file, a file over the kind's bound.
QString Refusal(const struct stat& st, const Kind& kind);

// Why the file st describes may not be opened to be emptied, written over or removed where it
// stands, or "" when it may: a Refusal, or a file with another name as well (a hard link), whose
// other name may be someone's file that the program would empty or take away with it.
QString RefusalInPlace(const struct stat& st, const Kind& kind);

// Makes the file at path new for writing, with mode (less the umask): -1 with errno when anything
// is at the name already (EEXIST, a link or a FIFO as well) or it cannot be made.
int MakeNew(const QString& path, mode_t mode);
int MakeNew(const QByteArray& nativePath, mode_t mode);

// Writes all of bytes to fd at its position. False with *why (the system's words, or how much
// could be written when the system gives none); errno is the failing write's.
bool WriteAll(int fd, const QByteArray& bytes, QString* why);

// Makes the file at path new, writes bytes whole and syncs it. False with *why, and then nothing
// of it is left at path; what was at the name already is left untouched.
bool WriteNewFile(const QString& path, const QByteArray& bytes, QString* why);

// Why what st describes (from lstat) is no file of the program's own to remove or replace, or ""
// when it is one: a Refusal but for the bound (a removal reads nothing), or a file with another
// name as well.
QString RemovalRefusal(const struct stat& st, const Kind& kind);

// Removes the file of the program's own at path (see above). True when nothing is at path any
// more: it was removed, or nothing was there. False with *why ("<path>: cannot be removed:
// <refusal or the system's words>") when anything else is there, which stays as it is, or the
// file cannot be removed.
bool RemoveOwnFile(const QString& path, const Kind& kind, QString* why);

// Clears a name of the program's own for a new file: the rule of RemoveOwnFile, for a leftover of
// an earlier run.
inline bool ClearLeftover(const QString& path, const Kind& kind, QString* why) { return RemoveOwnFile(path, kind, why); }

// Whether something is at path that is no file of the program's own (a link, a FIFO, a
// folder, a file with another name...), with *why ("<path>: <refusal>"); false when nothing or a
// file of its own is there.
bool HoldsOther(const QString& path, const Kind& kind, QString* why);

// Opens the file at path to append to, making it when it is not there: only a regular file with no
// other name, never through a link, and without waiting for a reader of a FIFO (a file the program
// keeps adding to, such as its communication log). -1 with *why (the system's words, or a Refusal) otherwise.
int OpenToAppend(const QString& path, const Kind& kind, QString* why);

// Reads the file at path whole into bytes (emptied first): "" when read, else why not
// ("it cannot be read (No such file or directory)", a Refusal). Only a regular file of its own
// is read, up to kind.maxBytes; a file that grows past it meanwhile is refused as well.
// *unreadable, when given, tells a file that could not be opened or read (CannotRead), which a
// later attempt may read, from every other refusal, which stays.
QString ReadOwnFile(const QString& path, const Kind& kind, QByteArray& bytes, bool* unreadable = nullptr);

// The reason ReadOwnFile gives for a file that cannot be opened or read: "it cannot be read" and
// the system's words in brackets.
QString CannotRead(int err = errno);

}  // namespace ownfiles
