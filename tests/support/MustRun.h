// A test that cannot be made on this machine (no simulated instrument to start, say) skips with
// its reason where a developer runs the suite; under CI it fails with that reason instead, so
// that a green CI run has run every such test. CI is recognised by ZL4_REQUIRE_ALL, which .ci/run
// sets, or by CI, which most CI services set; "0", "false" or "no" leave either unset.
//
//   if (!sim.Start())
//       ZL4_CANNOT_RUN_HERE("no simulated instrument: " + sim.ErrorText().toStdString());
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace testsupport {

inline bool EveryTestMustRun()
{
    for (const char* name : {"ZL4_REQUIRE_ALL", "CI"}) {
        const QByteArray value = qgetenv(name).trimmed().toLower();
        if (!value.isEmpty() && value != "0" && value != "false" && value != "no")
            return true;
    }
    return false;
}

}  // namespace testsupport

// Ends the running test: a skip, or under CI a failure, each with the reason.
#define ZL4_CANNOT_RUN_HERE(reason)                                                                  \
    do {                                                                                             \
        if (testsupport::EveryTestMustRun()) {                                                       \
            GTEST_FAIL() << (reason) << " (under CI every test must run: ZL4_REQUIRE_ALL or CI is set)"; \
        } else {                                                                                     \
            GTEST_SKIP() << (reason);                                                                \
        }                                                                                            \
    } while (false)
