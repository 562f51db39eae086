#pragma once
// Puts something else at a file's name at the very moment the code under test opens it, as
// someone with write access to the folder could between the code's look at the name and its
// open: a window no test can hit by timing.
//
//   const testsupport::SwapEnd end = testsupport::SwapAtOpen(
//       path, [](int flags) { return (flags & O_ACCMODE) == O_RDONLY; }, 10,
//       [&] { ...put a FIFO at path... },
//       [&] { return ...the code, run as "nobody", did the right thing...; });
//
// The check runs in a forked child as the account "nobody" (file permissions bind it, as in
// Unprivileged.h), whose opens the parent follows (ptrace, seccomp); the first open of path with
// flags that `at` accepts stops it, swap() runs in the parent, and the open then goes on to meet
// what swap() left. The child is ended by SIGALRM after seconds: a wait that nothing ends (a FIFO
// opened without O_NONBLOCK) comes back as TimedOut instead of holding the test.
//
// PutAt is what swap() may put there: a second name of a file, a FIFO, or a symbolic link.
#include "support/KilledChild.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

enum class SwapEnd {
    Passed,       // the name was swapped and the check returned true
    Failed,       // the check returned false, threw or the child died
    TimedOut,     // the child was still at work when its seconds were over
    NotReached,   // the check ended without opening path as `at` asks: nothing was swapped
    Unavailable,  // not root, no account "nobody", or the child's opens cannot be followed: *why
};

namespace detail {

// The file name at address in the stopped child, up to PATH_MAX bytes.
inline QByteArray NameInChild(pid_t child, __u64 address)
{
    QByteArray name;
    char chunk[256];
    while (name.size() < PATH_MAX) {
        iovec local{chunk, sizeof chunk};
        iovec remote{reinterpret_cast<void*>(address + __u64(name.size())), sizeof chunk};
        const ssize_t n = ::process_vm_readv(child, &local, 1, &remote, 1, 0);
        if (n <= 0)
            break;
        const void* end = std::memchr(chunk, '\0', size_t(n));
        if (end != nullptr)
            return name + QByteArray(chunk, int(static_cast<const char*>(end) - chunk));
        name.append(chunk, int(n));
    }
    return QByteArray();
}

// In the child: each openat stops it for the parent, nothing else does.
inline bool TraceOpens() { return TraceSystemCalls({SYS_openat}); }

}  // namespace detail

// What someone may put at a name as it is opened, made beside it under a name of its own and
// renamed over the name in one step: a second name of the file `other` (a hard link), a FIFO, or a
// symbolic link that leads to `other`, a file of the test's own folder (no test plants a link that
// leads out of it). False when it could not be put there.
enum class Put { HardLink, Fifo, SymbolicLink };

inline bool PutAt(const QString& path, Put thing, const QString& other = QString())
{
    const QByteArray at = QFile::encodeName(path);
    const QByteArray aside = at + ".put";
    const QByteArray target = QFile::encodeName(other);
    ::unlink(aside.constData());
    bool made = false;
    switch (thing) {
    case Put::HardLink: made = ::link(target.constData(), aside.constData()) == 0; break;
    case Put::Fifo: made = ::mkfifo(aside.constData(), 0644) == 0; break;
    case Put::SymbolicLink: made = !other.isEmpty() && ::symlink(target.constData(), aside.constData()) == 0; break;
    }
    return made && ::rename(aside.constData(), at.constData()) == 0;
}

inline SwapEnd SwapAtOpen(const QString& path, const std::function<bool(int flags)>& at, unsigned seconds,
                          const std::function<void()>& swap, const std::function<bool()>& check,
                          std::string* why = nullptr)
{
    constexpr int kCannotDrop = 77;
    constexpr int kCannotTrace = 78;
    const auto unavailable = [why](const char* text) {
        if (why != nullptr)
            *why = text;
        return SwapEnd::Unavailable;
    };
    if (::geteuid() != 0)
        return unavailable("not root: no other account to run as");
    const passwd* account = ::getpwnam("nobody");
    if (account == nullptr || account->pw_uid == 0)
        return unavailable("no account \"nobody\" to run as");
    const uid_t uid = account->pw_uid;
    const gid_t gid = account->pw_gid;
    const QByteArray name = QFile::encodeName(path);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return unavailable("no child process could be made");
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0)
            ::_exit(kCannotDrop);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(kCannotTrace);
        ::raise(SIGSTOP);  // the parent follows from here
        if (!detail::TraceOpens())
            ::_exit(kCannotTrace);
        ::alarm(seconds);
        bool passed = false;
        try {
            passed = check();
        } catch (...) {
        }
        std::fflush(nullptr);
        ::_exit(passed ? 0 : 1);
    }
    const auto end = [child](SwapEnd result) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return result;
    };
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return end(SwapEnd::Failed);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop)
        return unavailable("the child could not give up root's rights");
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotTrace)
        return unavailable("the system does not let a process follow its child's opens (ptrace or seccomp refused)");
    if (!WIFSTOPPED(status) || ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL) != 0)
        return end(SwapEnd::Failed);
    bool swapped = false;
    int signal = 0;
    for (;;) {
        if (::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal))) != 0)
            return end(SwapEnd::Failed);
        signal = 0;
        if (::waitpid(child, &status, 0) != child)
            return end(SwapEnd::Failed);
        if (WIFEXITED(status)) {
            if (WEXITSTATUS(status) == kCannotTrace)
                return unavailable("the system does not let a process filter its system calls (seccomp refused)");
            if (WEXITSTATUS(status) != 0)
                return SwapEnd::Failed;
            return swapped ? SwapEnd::Passed : SwapEnd::NotReached;
        }
        if (WIFSIGNALED(status))
            return WTERMSIG(status) == SIGALRM ? SwapEnd::TimedOut : SwapEnd::Failed;
        if (!WIFSTOPPED(status))
            continue;
        if (status >> 8 != (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
            signal = WSTOPSIG(status);  // a signal of the child's own (the alarm): delivered
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) <= 0
            || info.op != PTRACE_SYSCALL_INFO_SECCOMP)
            return end(SwapEnd::Failed);
        if (!swapped && at(static_cast<int>(info.seccomp.args[2]))
            && detail::NameInChild(child, info.seccomp.args[1]) == name) {
            swap();
            swapped = true;
        }
    }
}

}  // namespace testsupport
