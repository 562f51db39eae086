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
// WithinSeconds runs code the same way in a child that is ended when it has not finished within
// its bound (kTimedOut), so that a test of code that would hang without its mend fails at once
// instead of at the test runner's time-out.
//
// The code runs in the child only: it reports through the text it returns, not EXPECT_* macros.
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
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

}  // namespace testsupport
