#include "link/SerialLog.h"

#include "core/modMain.h"
#include "link/TextNumbers.h"

#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"

#include <QDir>
#include <QFile>
#include <QTime>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const ownfiles::Kind kSerialLog{"communication log", "the program", std::numeric_limits<qint64>::max(),
                                reasons::kTextCommunicationLog, reasons::kTextTheProgram};

// The system's reason, or the refusal, when the log cannot be opened.
QString OpenLog(QFile& file)
{
    QString why;
    const int fd = ownfiles::OpenToAppend(file.fileName(), kSerialLog, &why);
    if (fd < 0)
        return why;
    // Unbuffered: every line reaches the file at once, as when the file is closed after it.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return QString();
}

}  // namespace

const ownfiles::Kind& SerialLog::FileKind() { return kSerialLog; }

SerialLog::SerialLog(QString folder) : folder_(std::move(folder)) {}

SerialLog::~SerialLog() = default;

void SerialLog::SetFolder(const QString& folder)
{
    Release();
    folder_ = folder;
    cut_.clear();
}

QString SerialLog::Path() const
{
    const QString folder = folder_.isEmpty() ? QDir::currentPath() : folder_;
    return QDir(folder).filePath(QLatin1String(FileName));
}

void SerialLog::Hold()
{
    if (held_)
        return;
    auto file = std::make_unique<QFile>(Path());
    if (OpenLog(*file).isNull())
        held_ = std::move(file);
}

void SerialLog::Release()
{
    held_.reset();
}

namespace {

QByteArray Entry(const QString& text)
{
    return (QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + text
            + QLatin1String("\r\n"))
        .toUtf8();
}

}  // namespace

bool SerialLog::Write(const QString& text) const
{
    const QByteArray bytes = Entry(text);
    if (held_) {
        if (const QString why = WriteLine(held_->handle(), bytes); !why.isNull())
            return Failed(why);
    } else {
        // Unbuffered, so that a full disk fails the write itself and not a close nobody checks.
        QFile file(Path());
        if (const QString why = OpenLog(file); !why.isNull())
            return Failed(why);
        if (const QString why = WriteLine(file.handle(), bytes); !why.isNull())
            return Failed(why);
    }
    failing_ = false;
    return true;
}

QString SerialLog::WriteLine(int fd, const QByteArray& line) const
{
    struct stat before {};
    const bool known = ::fstat(fd, &before) == 0;
    QByteArray bytes = line;
    // Only while the file still ends where the cut line ended: not a file made anew meanwhile.
    if (!cut_.isNull() && known && before.st_dev == cutFile_.device && before.st_ino == cutFile_.inode
        && before.st_size == cutFile_.size)
        bytes.prepend("\r\n" + Entry(modMain::LoadFileLine(kTextLineCutShort, {cut_})));
    QString why;
    if (ownfiles::WriteAll(fd, bytes, &why)) {
        cut_.clear();
        return QString();
    }
    // Part of it reached the file: the next line that can be written ends this one first.
    struct stat after {};
    if (known && ::fstat(fd, &after) == 0 && after.st_size > before.st_size) {
        cut_ = why;
        cutFile_ = {after.st_dev, after.st_ino, after.st_size};
    }
    return why;
}

bool SerialLog::Failed(const QString& reason) const
{
    if (!failing_ && onFailure_)
        onFailure_(modMain::LoadReason(kTextSerialLogNotWritten, {QDir::toNativeSeparators(Path()), reason}));
    failing_ = true;
    return false;
}
