// The command-line switches: "-DEBUG" (debug mode and the debug-only controls), "-D:" followed
// by the database folder, "-ZL4" (service mode). Only the splash window reads them, and no code
// opens it, so in a normal run they keep their initial values.
#pragma once

#include <QString>
#include <QStringList>

namespace modMain {

inline bool DebugMode = false;
inline bool DebugControls = false;
inline bool ServiceMode = false;

struct CommandLineSwitches {
    bool Debug = false;
    bool Service = false;
    QString DataPath;  // empty: none given
};

// Reads the switches from the program's arguments (without the program's own name). A switch
// counts only as a whole argument, in any letter case: "-DEBUGGING" is no "-DEBUG", and a folder
// that contains "-ZL4" is no "-ZL4". "-D:" takes the rest of its argument as the folder; when
// that is empty, the next argument. A folder that starts with a double quote ends at the next
// one (an argument list joined by a shell may still carry them).
CommandLineSwitches ParseCommandLine(const QStringList& arguments);

// Sets DebugMode, DebugControls, ServiceMode and CmdLineDataPath from the switches.
void ApplyCommandLine(const CommandLineSwitches& switches);

}  // namespace modMain
