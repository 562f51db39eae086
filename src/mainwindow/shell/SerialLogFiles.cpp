#include "mainwindow/shell/SerialLogFiles.h"

#include "core/modMain.h"
#include "mainwindow/shell/TextNumbers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace seriallog {

QString CurrentName()
{
    return QStringLiteral("SerialLog.log");
}

QString GenerationName(int n)
{
    return QStringLiteral("SerialLog%1.log").arg(n);
}

bool DeleteAndWait(const QString& path, int timeoutMs)
{
    QFile::remove(path);
    QDeadlineTimer deadline(timeoutMs);
    while (QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

QString RotateSerialLogs(const QString& folder)
{
    const QDir dir(folder);
    auto path = [&](const QString& name) { return dir.filePath(name); };
    auto shift = [&](const QString& from, const QString& to) -> QString {
        if (!QFileInfo::exists(path(from)))
            return {};
        if (QFileInfo::exists(path(to)) && !DeleteAndWait(path(to)))
            return modMain::LoadReason(kTextCannotDelete, {path(to)});
        if (!QFile::rename(path(from), path(to)))
            return modMain::LoadReason(kTextCannotRename, {path(from), path(to)});
        return {};
    };
    for (int n = kGenerations - 1; n >= 1; --n) {
        const QString error = shift(GenerationName(n), GenerationName(n + 1));
        if (!error.isEmpty())
            return error;
    }
    return shift(CurrentName(), GenerationName(1));
}

QString ArchiveSerialLog(const QString& folder, const QDateTime& now)
{
    const QDir dir(folder);
    const QString archive = dir.filePath(QStringLiteral("ErrorLogs"));
    if (!QFileInfo::exists(archive))
        dir.mkpath(QStringLiteral("ErrorLogs"));
    const QString current = dir.filePath(CurrentName());
    if (!QFileInfo::exists(current))
        return {};
    const QString stem = QStringLiteral("SerialLog_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString target = QDir(archive).filePath(stem + QStringLiteral(".log"));
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QDir(archive).filePath(QStringLiteral("%1_%2.log").arg(stem).arg(n));
    // QFile::rename never replaces an existing file, and the name is free.
    if (!QFile::rename(current, target))
        return {};
    return target;
}

}  // namespace seriallog
