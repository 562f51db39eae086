/*
 * Checks modMain::ParseCommandLine against a table of argument lists: the debug and service
 * switches count only as whole arguments in any letter case, and the folder after "-D:" may sit in
 * the same or the next argument, with a quoted folder split at blanks joined back with single
 * spaces.
 */
#include "core/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, SwitchesAreWholeArguments)
{
    struct Case {
        QStringList args;
        bool debug;
        bool service;
        // Expected folder; empty when an opening quote is never closed, and an unquoted folder
        // ends at its first argument.
        QString folder;
    } cases[] = {
        {{"-d:/var/logs", "-debug"}, true, false, "/var/logs"},
        {{"-D:\"/My Data\"", "-ZL4"}, false, true, "/My Data"},
        {{"-D:", "/srv/zl4"}, false, false, "/srv/zl4"},
        {{"-D:\"/open quote"}, false, false, ""},
        // a quoted folder split at its blanks by a launcher that kept the quotes
        {{"-D:\"/My", "Data\"", "-ZL4"}, false, true, "/My Data"},
        {{"-D:", "\"/srv/my", "zl4", "data\"", "-debug"}, true, false, "/srv/my zl4 data"},
        {{"-D:\"/no", "close", "-ZL4"}, false, true, ""},
        {{"-D:/My", "Data"}, false, false, "/My"},
        {{"-DEBUGGING"}, false, false, ""},
        {{"-D:/data/-ZL4/x"}, false, false, "/data/-ZL4/x"},
        {{"-d:/data", "-zl4", "-Debug"}, true, true, "/data"},
        {{}, false, false, ""},
    };
    for (const Case& c : cases) {
        const modMain::CommandLineSwitches s = modMain::ParseCommandLine(c.args);
        // Each failure prints the case's arguments joined by blanks, naming the failing case.
        EXPECT_EQ(s.Debug, c.debug) << c.args.join(' ').toStdString();
        EXPECT_EQ(s.Service, c.service) << c.args.join(' ').toStdString();
        EXPECT_EQ(s.DataPath, c.folder) << c.args.join(' ').toStdString();
    }
}
