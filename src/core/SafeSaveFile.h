#pragma once
// A file that replaces an older one only when every byte of it is on the disk.
//
// QSaveFile alone does not guarantee that: on Qt 6.4 its commit() returns true after a write that
// failed (a full disk, a file-size limit), and the short file replaces the good one. This class
// checks every write, flushes and syncs the new file and checks that too before the rename; on any
// failure the old file stays as it was and ErrorText() says why in the system's words.
//
//     SafeSaveFile file(path);
//     file.Write(header);                     // as often as needed; after a failure, writes do nothing
//     file.Write(body);
//     if (!file.Commit())
//         report(path, file.ErrorText());     // the old file is untouched
//
// or, for a file written at once:
//     const QString error = SafeSaveFile::Save(path, bytes);   // empty on success
#include <QByteArray>
#include <QSaveFile>
#include <QString>

class SafeSaveFile {
public:
    // Opens the temporary file beside path at once; a failure shows in Write, Commit and ErrorText.
    explicit SafeSaveFile(const QString& path);
    SafeSaveFile(const SafeSaveFile&) = delete;
    SafeSaveFile& operator=(const SafeSaveFile&) = delete;

    // Appends bytes. False when they, or anything before them, could not be written.
    bool Write(const QByteArray& bytes);
    // Puts the new file in place of the old one when everything was written and synced. False: the
    // old file is as it was, the temporary file is gone, and ErrorText() says why.
    bool Commit();
    // Why the file could not be written; empty while everything went well.
    QString ErrorText() const { return error_; }

    // The whole file at once: the empty text on success, else ErrorText().
    static QString Save(const QString& path, const QByteArray& bytes);

private:
    void Fail(const QString& reason);

    QSaveFile file_;
    QString error_;
};
