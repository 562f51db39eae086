#pragma once
// A stand-in for the system's `lp` in front of PATH for the life of the object, so that a queue's
// job meets a print server that never answers or one that refuses, without a real one:
//
//   support::FakeLp lp(support::FakeLp::Hangs);
//   ... hand a job to a queue ...
//   EXPECT_FALSE(lp.StillRunning());   // the hung lp was ended, not left behind
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <cerrno>
#include <sys/types.h>

namespace support {

class FakeLp {
public:
    enum Behaviour { Hangs, Refuses };
    static constexpr char kRefusal[] = "lp: The printer or class does not exist.";

    // Its folder is made under parent (the system's temporary folder when none is given).
    explicit FakeLp(Behaviour behaviour, const QString& parent = QString())
        : dir_((parent.isEmpty() ? QDir::tempPath() : parent) + QStringLiteral("/fakelp-XXXXXX")),
          oldPath_(qgetenv("PATH"))
    {
        const QString script = dir_.filePath(QStringLiteral("lp"));
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return;
        // The shell becomes the waiting program itself (exec), so the process the job started is
        // the one that must be ended.
        f.write("#!/bin/sh\necho $$ > '" + dir_.filePath(QStringLiteral("pid")).toLocal8Bit() + "'\n");
        if (behaviour == Hangs)
            f.write("exec sleep 600\n");
        else
            f.write(QByteArray("echo '") + kRefusal + "' >&2\nexit 1\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir_.path().toLocal8Bit() + ":" + oldPath_);
    }
    // An lp the code under test left behind is not ended here: its process id may be another
    // program's by now. It ends by itself (sleep 600).
    ~FakeLp() { qputenv("PATH", oldPath_); }
    FakeLp(const FakeLp&) = delete;
    FakeLp& operator=(const FakeLp&) = delete;

    // The process id of the lp last started (0 before one started).
    pid_t Pid() const
    {
        QFile f(dir_.filePath(QStringLiteral("pid")));
        return f.open(QIODevice::ReadOnly) ? pid_t(f.readAll().trimmed().toLong()) : 0;
    }
    bool Started() const { return Pid() > 0; }
    // Whether that lp still runs (a child not yet reaped counts as running).
    bool StillRunning() const
    {
        const pid_t pid = Pid();
        return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
    }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

}  // namespace support
