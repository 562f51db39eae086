#pragma once
// Runs code as on a disk that fills up: in a forked child whose files may not grow beyond a given
// size (RLIMIT_FSIZE, with SIGXFSZ ignored), so a write past it fails with EFBIG exactly as a
// write to a full disk fails with ENOSPC, and the file written so far stays short. The test
// process's own files are not limited.
//
//   const QString error = testsupport::WithFileSizeLimit(100, [&] { return modMain::WriteSettingsFile(path, s); });
//   EXPECT_FALSE(error.isEmpty());   // what the child's code returned, back through a pipe
//
// WithMemoryLimit runs code the same way in a child that may take only so much more memory, so
// that code reading without bound fails there (std::bad_alloc, or the child dies) instead of
// taking the machine's memory.
//
// WithSmallDisk runs code the same way on a small disk of its own (below).
//
// WithFailingSync runs code the same way in a child whose every fsync and fdatasync fails with a
// given errno, as on a disk that takes the bytes written but cannot keep them (EIO: the data could
// not be written back; ENOSPC: a file system that allots space only then).
//
// WithinSeconds runs code the same way in a child that is ended when it has not finished within
// its bound (kTimedOut), so that a test of code that would hang without its mend fails at once
// instead of at the test runner's time-out.
//
// The code runs in the child only: it reports through the text it returns, not EXPECT_* macros.
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <iterator>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

inline constexpr char kChildFailed[] = "<the child failed>";
inline constexpr char kTimedOut[] = "<the child did not end within its bound>";

namespace detail {

// Runs work in a forked child once limit() has set the child's limit (kChildFailed when it cannot).
inline QString InLimitedChild(const std::function<bool()>& limit, const std::function<QString()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return QString::fromLatin1(kChildFailed);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return QString::fromLatin1(kChildFailed);
    }
    if (child == 0) {
        ::close(channel[0]);
        QByteArray answer = kChildFailed;
        if (limit()) {
            try {
                answer = work().toUtf8();
            } catch (const std::exception& e) {
                answer += e.what();
            }
        }
        for (qsizetype done = 0; done < answer.size();) {
            const ssize_t n = ::write(channel[1], answer.constData() + done, size_t(answer.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno != EINTR)
            break;
        if (n > 0)
            answer.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return QString::fromLatin1(kTimedOut);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QString::fromLatin1(kChildFailed);
    return QString::fromUtf8(answer);
}

}  // namespace detail

inline QString WithFileSizeLimit(rlim_t maxBytes, const std::function<QString()>& work)
{
    return detail::InLimitedChild(
        [maxBytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{maxBytes, maxBytes};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        work);
}

namespace detail {

// Lets the calling child map at most moreBytes beyond what it has mapped now (RLIMIT_AS).
inline bool LimitMemory(rlim_t moreBytes)
{
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    const bool read = statm && std::fscanf(statm, "%lu", &pages) == 1;
    if (statm)
        std::fclose(statm);
    const rlim_t most = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + moreBytes;
    const rlimit limit{most, most};
    return read && ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// Ends the calling child by SIGALRM once seconds have passed.
inline bool LimitSeconds(unsigned seconds)
{
    std::signal(SIGALRM, SIG_DFL);
    ::alarm(seconds);
    return true;
}

}  // namespace detail

// The child may map at most moreBytes beyond what it has mapped when it starts (RLIMIT_AS).
inline QString WithMemoryLimit(rlim_t moreBytes, const std::function<QString()>& work)
{
    return detail::InLimitedChild([moreBytes] { return detail::LimitMemory(moreBytes); }, work);
}

// The child is ended by SIGALRM once seconds have passed: a wait that nothing ends (a FIFO opened
// for reading, a loop that never leaves) fails the test with kTimedOut.
inline QString WithinSeconds(unsigned seconds, const std::function<QString()>& work)
{
    return detail::InLimitedChild([seconds] { return detail::LimitSeconds(seconds); }, work);
}

// Both at once: code that, without its mend, would read without bound or wait for ever.
inline QString WithMemoryLimitWithinSeconds(rlim_t moreBytes, unsigned seconds, const std::function<QString()>& work)
{
    return detail::InLimitedChild(
        [moreBytes, seconds] { return detail::LimitMemory(moreBytes) && detail::LimitSeconds(seconds); }, work);
}

// Runs code in a child that sees a small disk of its own at folder (an empty tmpfs with the mount
// options given, such as "size=64k,nr_inodes=4", in a mount namespace of the child: nothing stays
// mounted), so that the code meets a full disk with its own errors (ENOSPC) where a file size
// limit cannot stand in for it: a file that cannot be made. kNoSmallDisk when no such disk can be
// mounted here (no rights to make a mount namespace).
inline constexpr char kNoSmallDisk[] = "<no small disk can be mounted here>";

inline QString WithSmallDisk(const QString& folder, const char* options, const std::function<QString()>& work)
{
    const QByteArray path = folder.toLocal8Bit();
    bool mounted = false;
    const QString answer = detail::InLimitedChild(
        [&] {
            mounted = (::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0)
                      && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                      && ::mount("tmpfs", path.constData(), "tmpfs", 0, options) == 0;
            return true;
        },
        [&] { return mounted ? work() : QString::fromLatin1(kNoSmallDisk); });
    return answer;
}

// What WithFailingSync answers when the system does not let a process filter its system calls.
inline constexpr char kNoSyscallFilter[] = "<the system does not let a process filter its system calls>";

namespace detail {

// From here on every fsync and fdatasync of the calling process fails with err, and does nothing.
inline bool FailSyncs(int err)
{
    const __u32 fail = SECCOMP_RET_ERRNO | (static_cast<__u32>(err) & SECCOMP_RET_DATA);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fsync, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, fail),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fdatasync, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, fail),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

}  // namespace detail

inline QString WithFailingSync(int err, const std::function<QString()>& work)
{
    bool failing = false;
    return detail::InLimitedChild(
        [&] {
            failing = detail::FailSyncs(err);
            return true;
        },
        [&] { return failing ? work() : QString::fromLatin1(kNoSyscallFilter); });
}

}  // namespace testsupport
