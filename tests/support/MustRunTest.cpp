// What counts as CI for a test that cannot run here: CI or ZL4_REQUIRE_ALL set to a value that
// says yes makes it a failure with its reason; unset, empty or a value that says no ("0",
// "false", "no", in any case and with blanks around) leaves it a skip with its reason.
#include "support/MustRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The helper process's own ends.
constexpr int kSkipped = 0;
constexpr int kFailed = 1;
constexpr int kNeither = 2;  // ended otherwise, or without the reason

void CannotRunHere() { ZL4_CANNOT_RUN_HERE("no such thing on this machine"); }

TEST(MustRun, OnlyAVariableThatSaysYesMakesATestThatCannotRunFail)
{
    struct Case {
        const char* value;
        bool ci;
    };
    const Case cases[] = {
        {"", false},     {"0", false},  {"false", false}, {"no", false}, {"FALSE", false},
        {"No", false},   {" 0 ", false}, {"1", true},     {"true", true}, {"yes", true},
        {"TRUE", true},  {"github", true},
    };
    for (const char* variable : {"CI", "ZL4_REQUIRE_ALL"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(variable) + "=\"" + c.value + "\"");
            std::fflush(nullptr);
            // A process of its own, so that the environment and the result it adds stay there.
            const pid_t helper = ::fork();
            ASSERT_GE(helper, 0);
            if (helper == 0) {
                qunsetenv("CI");
                qunsetenv("ZL4_REQUIRE_ALL");
                qputenv(variable, c.value);
                const testing::TestResult& result =
                    *::testing::UnitTest::GetInstance()->current_test_info()->result();
                const int before = result.total_part_count();
                CannotRunHere();
                if (result.total_part_count() != before + 1)
                    ::_exit(kNeither);
                const testing::TestPartResult& part = result.GetTestPartResult(before);
                if (std::string(part.message()).find("no such thing on this machine") == std::string::npos)
                    ::_exit(kNeither);
                ::_exit(part.skipped() ? kSkipped : part.fatally_failed() ? kFailed : kNeither);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(helper, &status, 0), helper);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), c.ci ? kFailed : kSkipped)
                << (WEXITSTATUS(status) == kNeither ? "neither skipped nor failed with the reason"
                                                    : c.ci ? "skipped under CI" : "failed outside CI");
        }
    }
}

}  // namespace
