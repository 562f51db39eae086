// The kill-point helper where the system does not let a process follow its child: the tests that
// use it are skipped with the reason on a developer's machine, and failed with it under CI (CI or
// ZL4_REQUIRE_ALL set, each alone), where a green run must have run them.
#include "support/MustRun.h"
#include "support/KilledChild.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The helper process's own ends.
constexpr int kEndedWithReason = 0;  // skipped, or under CI failed, with the reason
constexpr int kNotEndedSo = 1;
constexpr int kNoReason = 2;
constexpr int kCannotRefuse = 3;

// Makes every later call of the system call nr in this process and its children fail with EPERM,
// as a system that forbids it does.
bool Refuse(long nr)
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(nr), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

TEST(KilledChild, WhereAChildCannotBeFollowedTheKillPointTestIsSkippedWithTheReasonOrUnderCiFailed)
{
    struct Case {
        const char* what;
        long refused;        // the system call this system forbids
        const char* reason;  // a word the skip message must give
    };
    const Case cases[] = {
        {"ptrace forbidden", SYS_ptrace, "ptrace"},
        {"system-call filters forbidden", SYS_prctl, "seccomp"},
    };
    // The environment of a run: the variable set to "1", or none of them.
    const char* runs[] = {nullptr, "CI", "ZL4_REQUIRE_ALL"};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath("work").toStdString();
    for (const Case& c : cases) {
        for (const char* mustRun : runs) {
            SCOPED_TRACE(std::string(c.what) + ", " + (mustRun ? mustRun : "neither CI nor ZL4_REQUIRE_ALL") + " set");
            std::fflush(nullptr);
            // A process of its own, so that the refusal and the environment stay there.
            const pid_t helper = ::fork();
            ASSERT_GE(helper, 0);
            if (helper == 0) {
                qunsetenv("CI");
                qunsetenv("ZL4_REQUIRE_ALL");
                if (mustRun)
                    qputenv(mustRun, "1");
                if (!Refuse(c.refused))
                    ::_exit(kCannotRefuse);
                // What this helper adds to the test's result (the earlier cases' parts are there too).
                const testing::TestResult& result =
                    *::testing::UnitTest::GetInstance()->current_test_info()->result();
                const int before = result.total_part_count();
                const int points = testsupport::ForEachKillPoint(
                    [] {}, [&file] { std::fclose(std::fopen(file.c_str(), "w")); }, [](int, bool) {});
                if (points != 0 || result.total_part_count() == before)
                    ::_exit(kNotEndedSo);
                bool reasonGiven = false;
                for (int i = before; i < result.total_part_count(); ++i) {
                    const testing::TestPartResult& part = result.GetTestPartResult(i);
                    if (mustRun ? !part.fatally_failed() : !part.skipped())
                        ::_exit(kNotEndedSo);
                    reasonGiven = reasonGiven || std::string(part.message()).find(c.reason) != std::string::npos;
                }
                ::_exit(reasonGiven ? kEndedWithReason : kNoReason);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(helper, &status, 0), helper);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            if (WEXITSTATUS(status) == kCannotRefuse)
                ZL4_CANNOT_RUN_HERE("this system lets no test process filter its system calls");
            EXPECT_EQ(WEXITSTATUS(status), kEndedWithReason)
                << (WEXITSTATUS(status) == kNotEndedSo ? (mustRun ? "not failed" : "not skipped, or failed")
                                                       : "ended without the reason");
        }
    }
}

}  // namespace
