#include "mainwindow/shell/SerialLogFiles.h"

#include "core/modMain.h"
#include "link/SerialLog.h"
#include "mainwindow/shell/TextNumbers.h"
#include "platform/files/OwnFiles.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace seriallog {

namespace {

const ownfiles::Kind& Kind() { return SerialLog::FileKind(); }

// What lstat tells of the name, or nothing there (a link that leads nowhere is there).
bool IsThere(const QString& path, struct stat* st = nullptr)
{
    struct stat own{};
    return ::lstat(ownfiles::Native(path).constData(), st ? st : &own) == 0;
}

// The line for a log that could not move from `from` to `to`: what stood at the name to take is
// told as a log that cannot be deleted, as the older generation there is, else the move.
QString CannotMove(const QString& from, const QString& to, ownfiles::MoveStop stop, const QString& why)
{
    if (stop == ownfiles::MoveStop::Target)
        return modMain::LoadReason(kTextCannotDelete, {to, why});
    return modMain::LoadReason(kTextCannotRename, {from, to, why});
}

}  // namespace

QString CurrentName()
{
    return QStringLiteral("SerialLog.log");
}

QString GenerationName(int n)
{
    return QStringLiteral("SerialLog%1.log").arg(n);
}

QString RotateSerialLogs(const QString& folder)
{
    const QDir dir(folder);
    auto shift = [&](const QString& fromName, const QString& toName) -> QString {
        const QString from = dir.filePath(fromName);
        const QString to = dir.filePath(toName);
        if (!IsThere(from))
            return {};
        ownfiles::MoveStop stop = ownfiles::MoveStop::None;
        const QString why = ownfiles::MoveOwnFile(from, to, Kind(), &stop);
        return why.isEmpty() ? QString() : CannotMove(from, to, stop, why);
    };
    for (int n = kGenerations - 1; n >= 1; --n) {
        const QString error = shift(GenerationName(n), GenerationName(n + 1));
        if (!error.isEmpty())
            return error;
    }
    struct stat st{};
    if (IsThere(dir.filePath(CurrentName()), &st) && !ownfiles::MayRemove(st))
        return {};  // no log: RemoveCurrentLog tells what it is
    return shift(CurrentName(), GenerationName(1));
}

QString RemoveCurrentLog(const QString& folder)
{
    const QString log = QDir(folder).filePath(CurrentName());
    const QString why = ownfiles::RemovalFailure(log, Kind());
    return why.isEmpty() ? QString() : modMain::LoadReason(kTextLogNotDeleted, {log, why});
}

QStringList StartRunLog(const QString& folder, bool keepGenerations)
{
    if (keepGenerations) {
        if (const QString stopped = RotateSerialLogs(folder); !stopped.isEmpty())
            return {stopped};
    }
    if (const QString line = RemoveCurrentLog(folder); !line.isEmpty())
        return {line};
    return {};
}

QString ArchiveSerialLog(const QString& folder, const QDateTime& now, QString* failure)
{
    if (failure)
        failure->clear();
    const QDir dir(folder);
    const QString archive = dir.filePath(QStringLiteral("ErrorLogs"));
    if (!QFileInfo::exists(archive))
        dir.mkpath(QStringLiteral("ErrorLogs"));
    const QString current = dir.filePath(CurrentName());
    if (!IsThere(current))
        return {};
    const QString stem = QStringLiteral("SerialLog_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const auto name = [&](int n) {
        return QDir(archive).filePath(n < 2 ? stem + QStringLiteral(".log") : QStringLiteral("%1_%2.log").arg(stem).arg(n));
    };
    int n = 1;
    while (IsThere(name(n)))
        ++n;
    // A name taken between the look and the move is never replaced: the next one is tried, a
    // bounded number of times.
    QString why;
    ownfiles::MoveStop stop = ownfiles::MoveStop::Target;
    for (const int last = n + 100; stop == ownfiles::MoveStop::Target && n <= last; ++n) {
        why = ownfiles::MoveOwnFile(current, name(n), Kind(), &stop, ownfiles::Replace::No);
        if (why.isEmpty())
            return name(n);
    }
    if (failure)
        *failure = modMain::LoadReason(kTextCannotRename, {current, name(n - 1), why});
    return {};
}

}  // namespace seriallog
