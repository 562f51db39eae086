#pragma once
// The lock file ZL4.LCK beside ZL4.mdb: it keeps a second copy of the program (on this or another
// computer sharing the folder) away from the same database.
//
// The file is held with an OS lock on its open file description (fcntl OFD lock) for as long as
// the DatabaseLock object holds it; the lock ends when the process ends, however it ends, so a
// file left by a crashed run holds nothing. The holder's computer and user names are written into
// the file only after the lock is held, and only the holder deletes the file.
#include <QString>

#include <optional>

namespace modMain {

class DatabaseLock {
public:
    enum class Result {
        Held,         // this object holds the lock and wrote its names
        HeldByOther,  // another process holds it: HolderComputer()/HolderUser() name it
        Failed,       // no lock could be taken (the folder or file cannot be written): ErrorText()
    };

    DatabaseLock() = default;
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;
    ~DatabaseLock();  // releases (and deletes the file) when held

    // Takes the lock on the file at path, creating the file when missing, and writes computer and
    // user as two lines ended by CR LF. Never changes a file that another process holds. A file
    // that nobody holds but that cannot be written where it stands (left by another account's run
    // that did not end normally, or one with another name as well) has its name replaced when the
    // folder allows it: its other names keep their bytes. Only a regular file with no other name
    // is opened to be emptied and written, and only a regular file is read or replaced: anything
    // else at path (a link, a FIFO, a device, a folder, a socket) is a failure with its reason,
    // and is left as it is.
    Result Acquire(const QString& path, const QString& computer, const QString& user);
    // Closes the file and deletes it, but only when this object holds the lock and the path still
    // names the file it locked. Does nothing otherwise.
    void Release();

    bool IsHeld() const { return fd_ >= 0; }
    QString Path() const { return path_; }
    QString HolderComputer() const { return holderComputer_; }
    QString HolderUser() const { return holderUser_; }
    QString ErrorText() const { return errorText_; }

    // The lock file of a database: its path without the last four characters, then ".LCK".
    static QString LockPathFor(const QString& databasePath);
    // This computer's and user's names as the lock file records them (host name, $USER).
    static QString ComputerName();
    static QString UserName();

private:
    void ReadHolder(int fd);
    // One try at the lock: its result, or nothing when the file changed under the try and the
    // next one starts again.
    std::optional<Result> TryOnce(const QString& path, const QString& computer, const QString& user);
    // The file could not be opened to be written (notWritten says why): who holds it, or its name
    // is replaced.
    std::optional<Result> TakeOverUnwritable(const QString& path, const QString& notWritten);
    Result Fail(int text, const QString& path, const QString& why);

    int fd_ = -1;
    QString path_;
    QString holderComputer_;
    QString holderUser_;
    QString errorText_;
};

}  // namespace modMain
