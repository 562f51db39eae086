#pragma once
// Runs a check as an ordinary account, for tests of what the program does when it may not write
// a file or folder. Root (as in CI) ignores file permissions, so such a check runs in a forked
// child that first gives up root's rights for those of the account "nobody"; the child's answer
// comes back through its exit code.
//
//   QFile::setPermissions(dir.path(), ...);   // the child must be able to reach the files
//   switch (testsupport::RunUnprivileged([&] { return OpensReadOnly(path); })) { ... }
//
// The check runs in the child only: it reports through its result (and may print to stderr),
// not through EXPECT_* macros.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

enum class ChildResult {
    Passed,       // the check returned true
    Failed,       // the check returned false, threw or the child died
    Unavailable,  // no unprivileged child could be made (not root, no such account, refused)
};

inline ChildResult RunUnprivileged(const std::function<bool()>& check)
{
    constexpr int kCannotDrop = 77;
    if (::geteuid() != 0)
        return ChildResult::Unavailable;
    const passwd* account = ::getpwnam("nobody");
    if (!account || account->pw_uid == 0)
        return ChildResult::Unavailable;
    const uid_t uid = account->pw_uid;
    const gid_t gid = account->pw_gid;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return ChildResult::Unavailable;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0)
            ::_exit(kCannotDrop);
        bool passed = false;
        try {
            passed = check();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "unprivileged check threw: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "unprivileged check threw\n");
        }
        std::fflush(nullptr);
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return ChildResult::Failed;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop)
        return ChildResult::Unavailable;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildResult::Passed : ChildResult::Failed;
}

// Runs a check where file permissions hold: in this process when it runs as an ordinary
// account, which they bind already, else as "nobody" through RunUnprivileged. Unavailable only
// under root with no account to give its rights up for; the check reports through its result.
inline ChildResult RunWherePermissionsHold(const std::function<bool()>& check)
{
    if (::geteuid() == 0)
        return RunUnprivileged(check);
    try {
        return check() ? ChildResult::Passed : ChildResult::Failed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "check threw: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "check threw\n");
    }
    return ChildResult::Failed;
}

}  // namespace testsupport
