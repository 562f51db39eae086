#include "link/SerialLog.h"

#include <QDir>
#include <QFile>
#include <QTime>

QString SerialLog::Path() const
{
    const QString folder = folder_.isEmpty() ? QDir::currentPath() : folder_;
    return QDir(folder).filePath(QLatin1String(FileName));
}

bool SerialLog::Write(const QString& text) const
{
    QFile file(Path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))
                         + QLatin1Char(' ') + text + QLatin1String("\r\n");
    const QByteArray bytes = line.toUtf8();
    return file.write(bytes) == bytes.size();
}
