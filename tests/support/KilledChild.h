#pragma once
// Code run in a forked child that is killed (SIGKILL), as a crash or a power loss ends the
// program at that point; the test then looks at what the child left behind, as the next start
// finds it.
//
//   testsupport::KilledAfter([&] { ...work... });          // killed once the work is done
//
//   // Killed at every file operation of the work in turn: before the first, before the second ...
//   const int points = testsupport::ForEachKillPoint(
//       [&] { ...make the state before... },
//       [&] { ...the work, in the child... },
//       [&](int n, bool finished) { ...restart, then check what is left... });
//
// The work runs in the child only: it reports nothing back but how the child ended, so checks
// belong in the parent's callbacks.
#include "support/MustRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The number of a process that has ended, as what a killed process left beside its files names.
inline pid_t EndedProcess()
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Runs work in a forked child that is then killed.
inline void KilledAfter(const std::function<void()>& work)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            work();
        } catch (...) {
            ::_exit(3);
        }
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early: " << status;
}

enum class ChildEnd {
    Killed,       // killed before its n-th file operation
    Finished,     // made fewer operations and ended by itself
    Failed,       // threw, or ended in another way
    Untraceable,  // the system does not let the parent follow the child's system calls
};

namespace detail {

// How the child tells that it cannot be followed, before its work starts.
constexpr int kTraceRefused = 5;   // the system refused to let the parent trace it
constexpr int kFilterRefused = 6;  // the system refused its system-call filter

// The system calls that change a file or a folder, or put one on the disk (an open only when it
// writes, creates or truncates).
inline const std::vector<long>& FileOperations()
{
    static const std::vector<long> operations = {
        SYS_openat, SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_ftruncate, SYS_truncate, SYS_fsync,
        SYS_fdatasync, SYS_renameat, SYS_linkat, SYS_unlinkat, SYS_mkdirat, SYS_symlinkat,
#ifdef SYS_renameat2
        SYS_renameat2,
#endif
#ifdef SYS_open
        SYS_open, SYS_creat, SYS_rename, SYS_link, SYS_unlink, SYS_mkdir, SYS_rmdir, SYS_symlink,
#endif
    };
    return operations;
}

inline bool IsFileOperation(long nr, const __uint64_t* args)
{
    const auto writes = [](__uint64_t flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; };
#ifdef SYS_open
    if (nr == SYS_open)
        return writes(args[1]);
#endif
    if (nr == SYS_openat)
        return writes(args[2]);
    return true;  // the filter lets the others through untraced
}

// In the calling process: each of these system calls stops it for the tracing parent (seccomp's
// trace action), nothing else does, so that following it costs little.
inline bool TraceSystemCalls(const std::vector<long>& calls)
{
    std::vector<sock_filter> filter;
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (long nr : calls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(nr), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

// In the child: every file operation stops it for the parent.
inline bool TraceFileOperations() { return TraceSystemCalls(FileOperations()); }

}  // namespace detail

// Runs work in a forked child whose file operations the parent follows, and kills the child as it
// is about to make its n-th file operation (from 1): a file opened for writing, written, synced,
// truncated, renamed, linked or removed, a folder made or removed. The operation is not made.
// When the child cannot be followed, why is put in untraceable.
inline ChildEnd KilledAtFileOperation(int n, const std::function<void()>& work, std::string* untraceable = nullptr)
{
    const auto refused = [untraceable](const char* why) {
        if (untraceable != nullptr)
            *untraceable = why;
        return ChildEnd::Untraceable;
    };
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return ChildEnd::Failed;
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(detail::kTraceRefused);
        ::raise(SIGSTOP);  // the parent follows from here
        if (!detail::TraceFileOperations())
            ::_exit(detail::kFilterRefused);
        try {
            work();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return ChildEnd::Failed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == detail::kTraceRefused)
        return refused("the system does not let a process trace its child (ptrace refused)");
    if (!WIFSTOPPED(status))
        return ChildEnd::Failed;
    if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL) != 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return refused("the system does not let a process follow its child's system calls (ptrace options refused)");
    }
    int count = 0;
    int signal = 0;
    for (;;) {
        if (::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal))) != 0)
            break;
        signal = 0;
        if (::waitpid(child, &status, 0) != child)
            break;
        if (WIFEXITED(status)) {
            if (WEXITSTATUS(status) == detail::kFilterRefused)
                return refused("the system does not let a process filter its system calls (seccomp refused)");
            return WEXITSTATUS(status) == 0 ? ChildEnd::Finished : ChildEnd::Failed;
        }
        if (WIFSIGNALED(status))
            return ChildEnd::Failed;
        if (!WIFSTOPPED(status))
            continue;
        if (status >> 8 != (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
            signal = WSTOPSIG(status);  // a signal of the child's own: delivered
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) <= 0
            || info.op != PTRACE_SYSCALL_INFO_SECCOMP) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return refused("the system does not tell which system call a followed child makes");
        }
        if (detail::IsFileOperation(static_cast<long>(info.seccomp.nr), info.seccomp.args) && ++count == n) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) == child && !WIFSIGNALED(status) && !WIFEXITED(status)) {
            }
            return ChildEnd::Killed;
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return ChildEnd::Failed;
}

// For n = 1, 2, ...: prepare() makes the state before, work runs in a child killed before its
// n-th file operation, then check(n, false) looks at what is left; the first run in which work
// ends by itself is checked with check(n, true) and ends the loop. Returns how many kill points
// the work has; 0 when the child cannot be followed here, with the test marked skipped (under CI:
// failed) and the reason given. A child that fails is a test failure.
inline int ForEachKillPoint(const std::function<void()>& prepare, const std::function<void()>& work,
                            const std::function<void(int n, bool finished)>& check, int limit = 20000)
{
    for (int n = 1; n <= limit; ++n) {
        prepare();
        std::string untraceable;
        switch (KilledAtFileOperation(n, work, &untraceable)) {
        case ChildEnd::Killed:
            check(n, false);
            break;
        case ChildEnd::Finished:
            check(n, true);
            return n - 1;
        case ChildEnd::Untraceable:
            [&untraceable] { ZL4_CANNOT_RUN_HERE("no kill points here: " + untraceable); }();
            return 0;
        case ChildEnd::Failed:
            ADD_FAILURE() << "the work failed in the child killed at operation " << n;
            return n - 1;
        }
        if (::testing::Test::HasFatalFailure())
            return n;
    }
    ADD_FAILURE() << "the work did not end within " << limit << " file operations";
    return limit;
}

}  // namespace testsupport
