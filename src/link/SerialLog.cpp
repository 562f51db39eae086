#include "link/SerialLog.h"

#include <QDir>
#include <QFile>
#include <QTime>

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
    // Unbuffered: every line reaches the file at once, as when the file is closed after it.
    if (file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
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
        if (held_->write(bytes) != bytes.size())
            return Failed(held_->errorString());
    } else {
        // Unbuffered, so that a full disk fails the write itself and not a close nobody checks.
        QFile file(Path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return Failed(file.errorString());
        if (file.write(bytes) != bytes.size())
            return Failed(file.errorString());
    }
    failing_ = false;
    return true;
}

bool SerialLog::Failed(const QString& reason) const
{
    if (!failing_ && onFailure_)
        onFailure_(QStringLiteral("The communication log %1 cannot be written: %2")
                       .arg(QDir::toNativeSeparators(Path()), reason));
    failing_ = true;
    return false;
}
