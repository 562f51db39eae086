#pragma once
// Fails a test whose code would hang without its mend at a bound of its own, not at the test
// runner's time-out: when the scope has not ended within its seconds, the test process says which
// wait did not end and exits with a failure at once. For tests that run Qt event loops and
// windows in this process, where a forked child (testsupport::WithinSeconds) is awkward.
//
//   const support::Watchdog watchdog(10, "the dialog the signal closes");
//   dialog.exec();   // would never return without the mend
//
// The watch runs on a thread of its own, so it fires whatever the test's thread does (an event
// loop that spins, a blocking call).
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace support {

class Watchdog {
public:
    Watchdog(int seconds, std::string what) : what_(std::move(what))
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        if (test != nullptr)
            what_ = std::string(test->test_suite_name()) + "." + test->name() + ": " + what_;
        watch_ = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; }))
                return;
            std::fprintf(stderr, "\nFAILED: %s did not end within %d s\n", what_.c_str(), seconds);
            std::fflush(stderr);
            std::_Exit(1);
        });
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        watch_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watch_;
};

}  // namespace support
