#include "core/SafeSaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// The system's reason for the call that just failed; Qt 6.4 reports a short write or a failed
// flush as "Unknown error".
QString SystemReason(const QString& fallback)
{
    const int err = errno;
    return err != 0 ? QString::fromLocal8Bit(std::strerror(err)) : fallback;
}

}  // namespace

SafeSaveFile::SafeSaveFile(const QString& path) : file_(path)
{
    // Unbuffered: every write reaches the file at once, so a short write shows where it happens,
    // with the system's reason still in errno.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail(file_.errorString());
}

void SafeSaveFile::Fail(const QString& reason)
{
    if (error_.isEmpty())
        error_ = reason.isEmpty() ? QStringLiteral("the file could not be written") : reason;
}

bool SafeSaveFile::Write(const QByteArray& bytes)
{
    if (!error_.isEmpty())
        return false;
    errno = 0;
    const qint64 written = file_.write(bytes);
    if (written != bytes.size()) {
        Fail(SystemReason(QStringLiteral("only %1 of %2 bytes could be written")
                              .arg(std::max<qint64>(written, 0))
                              .arg(bytes.size())));
        return false;
    }
    return true;
}

bool SafeSaveFile::Commit()
{
    if (error_.isEmpty()) {
        errno = 0;
        if (!file_.flush())
            Fail(SystemReason(file_.errorString()));
        // A file system that allots space only when the data goes to the disk reports a full disk
        // here. EINVAL: a file that cannot be synced at all, which loses nothing.
        else if (::fsync(file_.handle()) != 0 && errno != EINVAL)
            Fail(SystemReason(file_.errorString()));
    }
    if (!error_.isEmpty()) {
        file_.cancelWriting();
        file_.commit();  // removes the temporary file; the old one stays
        return false;
    }
    if (!file_.commit()) {
        Fail(file_.errorString());
        return false;
    }
    return true;
}

QString SafeSaveFile::Save(const QString& path, const QByteArray& bytes)
{
    SafeSaveFile file(path);
    file.Write(bytes);
    file.Commit();
    return file.ErrorText();
}
