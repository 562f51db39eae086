#pragma once
// The files the program owns on the disk: journals, sample files and their temporary names,
// safe-save temporaries, memory images, the lock file, the communication log, the database's side
// files. Anybody who can write a folder may put anything at one of their names (a link, a FIFO, a
// device, a hard link to a file of their own), so the rule for what may be done to what is found
// there lives here, once, and every open of such a file goes through Open below:
//
// - Making a file: made new (O_CREAT|O_EXCL|O_NOFOLLOW), never opened over what is there. A file
//   the program goes on writing where it stands (the communication log and a journal it appends
//   to, the lock file it empties, the memory image whose blocks it writes, the database's side
//   files SQLite opens) is the exception: it is opened as it is found, or made when nothing is
//   there, but only by the rule for writing in place below.
// - Writing into a file in place (appending, emptying, writing at an offset): only into a regular
//   file with one name. A second name means someone keeps that file (a hard link to a file of the
//   user's, a copy made with `cp -al`), and what is written would change it under that name too.
// - Removing or replacing a name (unlink, rename over it) changes no other name's content: a
//   regular file goes, or is replaced, whatever its link count. What is not a regular file (a link,
//   a FIFO, a folder, a device, a socket) stays as it is and is named with the reason, as the
//   leftovers of killed processes are (Leftovers.h). A move (rename) is both: it takes a regular
//   file from its name, to a name that holds nothing or a regular file (MoveOwnFile).
// - Reading: a regular file, within the kind's bound; never a FIFO or a device, whose open may wait
//   for a writer or do something already.
//
// An open looks at the name first (opening a device may do something already), opens it without
// following a link and without waiting, looks again at what it opened (the name may have been
// taken meanwhile) and then lets it block as any file does. What follows a link on purpose (the
// settings file, which the user may keep elsewhere) says so.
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

// The system's words for err, in brackets after the string table's text for the case when one
// names it ("The disk is full. (No space left on device)").
QString ErrnoText(int err = errno);

// The path as the system takes it.
QByteArray Native(const QString& path);

// Why what st describes (from lstat or fstat) is no file of the kind to read or to replace, or
// "" when it is one: a link, anything that is not a regular file, a file over the kind's bound.
QString Refusal(const struct stat& st, const Kind& kind);

// Why the file st describes may not be written into where it stands (appended to, emptied,
// written at an offset), or "" when it may: a Refusal, or a file with another name as well (a hard
// link), whose content would change under that name too.
QString RefusalInPlace(const struct stat& st, const Kind& kind);

// What an open is for, and so the rule it follows (see above).
enum class Use {
    Read,          // a regular file within the kind's bound
    WriteInPlace,  // a regular file with one name, within the kind's bound
    AsFound,       // anything but what an open waits on or acts on: a FIFO, a device, a socket
};

// Whether the open follows a link at the name on purpose, or refuses it.
enum class Links { Refuse, Follow };

// Why what st describes may not be opened for use, or "".
QString RefusalFor(const struct stat& st, const Kind& kind, Use use);

// The system's open, or a stand-in for it with the same arguments (SQLite's layer hands its own).
using SystemOpen = int (*)(const char* path, int flags, int mode);

// Opens the file at name with flags (the access and O_CREAT, O_APPEND...; O_NOFOLLOW, O_NONBLOCK
// and O_CLOEXEC are the rule's) by the rule for use, through open (the system's when null). The
// descriptor, blocking as any file's; -1 with *why (a refusal, or the system's words) and errno
// (ENXIO for a refusal) otherwise, and *refused telling the two apart. What is refused is left as
// it is.
int Open(const QByteArray& name, int flags, mode_t mode, const Kind& kind, Use use, QString* why,
         Links links = Links::Refuse, SystemOpen open = nullptr, bool* refused = nullptr);
int Open(const QString& path, int flags, const Kind& kind, Use use, QString* why, Links links = Links::Refuse);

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

// Whether what st describes (from lstat) may be removed or replaced by name: a regular file,
// whatever other names it has (a removal reads nothing, so the bound does not count, and a second
// name loses nothing when this one goes).
bool MayRemove(const struct stat& st);

// Why what st describes (from lstat) may not be removed or replaced by name, or "" when it may
// (MayRemove).
QString RemovalRefusal(const struct stat& st, const Kind& kind);

// Removes the file of the program's own at path (see above). True when nothing is at path any
// more: it was removed, or nothing was there. False with *why ("<path>: cannot be removed:
// <refusal or the system's words>") when anything else is there, which stays as it is, or the
// file cannot be removed.
bool RemoveOwnFile(const QString& path, const Kind& kind, QString* why);

// RemoveOwnFile's reason alone, without the path: "" when nothing is at path any more, else why
// it is still there (the refusal, or the system's words).
QString RemovalFailure(const QString& path, const Kind& kind);

// What stopped a move of a file of the program's own (MoveOwnFile).
enum class MoveStop {
    None,    // it moved
    Source,  // what is at the name it was to leave: nothing, or no regular file
    Target,  // what is at the name it was to take: no regular file, or anything when it may not replace
    System,  // the system refused the move itself
};

// Whether a move may take the place of a regular file at the name it goes to.
enum class Replace { Yes, No };

// Moves the file of the program's own at from to the name to, in one rename, by the rule for
// replacing a name (above): from holds a regular file, whatever its link count, and to holds
// nothing or (with Replace::Yes) a regular file, which goes. rename(2) takes the two names
// themselves and follows a link at neither. "" when moved, else why not: the refusal of what
// is at the name *stop tells, or the system's words; both names then stay as they were.
QString MoveOwnFile(const QString& from, const QString& to, const Kind& kind, MoveStop* stop = nullptr,
                    Replace replace = Replace::Yes);

// Clears a name of the program's own for a new file: the rule of RemoveOwnFile, for a leftover of
// an earlier run.
inline bool ClearLeftover(const QString& path, const Kind& kind, QString* why) { return RemoveOwnFile(path, kind, why); }

// Whether something is at path that is no file of the program's own to remove or replace (a link,
// a FIFO, a folder...), with *why ("<path>: <refusal>"); false when nothing or a regular file is
// there.
bool HoldsOther(const QString& path, const Kind& kind, QString* why);

// Opens the file at path to append to, making it when it is not there (a file the program keeps
// adding to, such as its communication log): Open for Use::WriteInPlace.
int OpenToAppend(const QString& path, const Kind& kind, QString* why);

// Reads the file at path whole into bytes (emptied first): "" when read, else why not
// ("it cannot be read (No such file or directory)", a Refusal). Open for Use::Read, up to
// kind.maxBytes; a file that grows past it meanwhile is refused as well.
// *unreadable, when given, tells a file that could not be opened or read (CannotRead), which a
// later attempt may read, from every other refusal, which stays. *read, when given, describes the
// file that was read (fstat), so that a caller can tell it from what is at the name later.
QString ReadOwnFile(const QString& path, const Kind& kind, QByteArray& bytes, bool* unreadable = nullptr,
                    Links links = Links::Refuse, struct stat* read = nullptr);

// The reason ReadOwnFile gives for a file that cannot be opened or read: "it cannot be read" and
// the system's words in brackets.
QString CannotRead(int err = errno);

}  // namespace ownfiles
