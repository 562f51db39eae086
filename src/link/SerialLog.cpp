#include "link/SerialLog.h"

#include "core/modMain.h"
#include "link/TextNumbers.h"

#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"

#include <QDir>
#include <QFile>
#include <QTime>

#include <limits>

#include <unistd.h>

namespace {

// Writes all of bytes to the file, open unbuffered; the system's reason when it cannot. A write
// cut short (the disk filled in the middle of the line) sets no error of its own: writing the
// rest again gets the system's reason from the write that fails.
QString WriteAll(QFile& file, const QByteArray& bytes)
{
    QString why;
    return ownfiles::WriteAll(file.handle(), bytes, &why) ? QString() : why;
}

// The communication log is only ever a regular file: a link or a FIFO planted at its name is
// neither followed nor waited on. The system's reason, or the refusal, when it cannot be opened.
const ownfiles::Kind kSerialLog{"communication log", "the program", std::numeric_limits<qint64>::max(),
                                reasons::kTextCommunicationLog, reasons::kTextTheProgram};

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

SerialLog::SerialLog(QString folder) : folder_(std::move(folder)) {}

SerialLog::~SerialLog() = default;

void SerialLog::SetFolder(const QString& folder)
{
    Release();
    folder_ = folder;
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

bool SerialLog::Write(const QString& text) const
{
    const QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))
                         + QLatin1Char(' ') + text + QLatin1String("\r\n");
    const QByteArray bytes = line.toUtf8();
    if (held_) {
        if (const QString why = WriteAll(*held_, bytes); !why.isNull())
            return Failed(why);
    } else {
        // Unbuffered, so that a full disk fails the write itself and not a close nobody checks.
        QFile file(Path());
        if (const QString why = OpenLog(file); !why.isNull())
            return Failed(why);
        if (const QString why = WriteAll(file, bytes); !why.isNull())
            return Failed(why);
    }
    failing_ = false;
    return true;
}

bool SerialLog::Failed(const QString& reason) const
{
    if (!failing_ && onFailure_)
        onFailure_(modMain::LoadReason(kTextSerialLogNotWritten, {QDir::toNativeSeparators(Path()), reason}));
    failing_ = true;
    return false;
}
