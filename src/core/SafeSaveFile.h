#pragma once
// A file that replaces an older one only when every byte of it is on the disk.
//
// QSaveFile alone does not guarantee that: on Qt 6.4 its commit() returns true after a write that
// failed (a full disk, a file-size limit), and the short file replaces the good one. This class
// checks every write, syncs the new file and checks that too before the rename; on any failure the
// old file stays as it was and ErrorText() says why in the system's words.
//
//     SafeSaveFile file(path);
//     file.Write(header);                     // as often as needed; after a failure, writes do nothing
//     file.Write(body);
//     if (!file.Commit())
//         report(path, file.ErrorText());     // the old file is untouched
//
// or, for a file written at once:
//     const QString error = SafeSaveFile::Save(path, bytes);   // empty on success
//
// The new file has no name until it is complete (an unnamed file of the folder where the system
// offers one). To replace an older file it is then named "<name>.zl4-<pid>-<6 letters>.tmp" and
// renamed over it; a kill between the two leaves that name behind. The next save of the same file
// (and the start, for the program's own files) removes such a file, but only one of exactly that
// shape, a plain file of this user with no other name, whose process (by the number in its name)
// has ended and which no process holds locked: the saving process locks its file until the rename,
// so a save in progress, even one of another system sharing the folder, is never disturbed.
// Anything else beside the file stays.
//
// A path that is a symbolic link is written where the link leads (the link stays a link), as
// QSaveFile does. A file of the program's own (given its kind) is saved at its name alone: only
// nothing or a regular file there is replaced, never what a link leads to; a link, a FIFO, a
// folder or a device at the name is refused with the reason and stays as it is.
#include <QByteArray>
#include <QString>

namespace ownfiles {
struct Kind;
}

class SafeSaveFile {
public:
    // Opens the new file beside path at once; a failure shows in Write, Commit and ErrorText.
    // Removes the leftovers of earlier saves of path first. own: the kind of a file of the
    // program's own, saved at its name alone (see above).
    explicit SafeSaveFile(const QString& path, const ownfiles::Kind* own = nullptr);
    // Without a Commit the new file is dropped and the old one stays.
    ~SafeSaveFile();
    SafeSaveFile(const SafeSaveFile&) = delete;
    SafeSaveFile& operator=(const SafeSaveFile&) = delete;

    // Appends bytes. False when they, or anything before them, could not be written.
    bool Write(const QByteArray& bytes);
    // Puts the new file in place of the old one when everything was written and synced. False: the
    // old file is as it was, the new file is gone, and ErrorText() says why.
    bool Commit();
    // Why the file could not be written; empty while everything went well.
    QString ErrorText() const { return error_; }

    // The whole file at once: the empty text on success, else ErrorText().
    static QString Save(const QString& path, const QByteArray& bytes, const ownfiles::Kind* own = nullptr);

    // Removes what saves of path that were killed before they ended left beside it (see above):
    // beside where a link at path leads, or, for a file of the program's own (own), beside the
    // name itself. Nothing is said about a leftover that cannot be removed: it only takes room.
    static void RemoveLeftovers(const QString& path, bool own = false);

private:
    void Fail(const QString& reason);
    void Drop();

    QString target_;     // where the file goes: path, or where its links lead
    QByteArray named_;   // the new file's name while it has one (no unnamed file here)
    int fd_ = -1;
    QString error_;
};
