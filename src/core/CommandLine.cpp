#include "core/CommandLine.h"

#include "core/Database.h"

namespace modMain {

namespace {

// The folder of a "-D:" text: a quoted folder ends at its closing quote (empty without one),
// an unquoted one is kept whole (the shell has already split the command line at blanks).
QString FolderOf(QString rest)
{
    rest = rest.trimmed();
    if (rest.startsWith(QLatin1Char('"'))) {
        const int close = rest.indexOf(QLatin1Char('"'), 1);
        return close < 0 ? QString() : rest.mid(1, close - 1);
    }
    return rest;
}

}  // namespace

CommandLineSwitches ParseCommandLine(const QStringList& arguments)
{
    CommandLineSwitches s;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        const QString upper = arg.toUpper();
        if (upper == QLatin1String("-DEBUG")) {
            s.Debug = true;
        } else if (upper == QLatin1String("-ZL4")) {
            s.Service = true;
        } else if (upper.startsWith(QLatin1String("-D:"))) {
            QString rest = arg.mid(3);
            if (rest.trimmed().isEmpty() && i + 1 < arguments.size())
                rest = arguments.at(++i);
            // A quoted folder with blanks that reached us split at its blanks (a launcher that
            // keeps the quotes but splits at blanks) is joined again up to its closing quote.
            if (rest.trimmed().startsWith(QLatin1Char('"'))) {
                int j = i;
                while (rest.trimmed().indexOf(QLatin1Char('"'), 1) < 0 && j + 1 < arguments.size())
                    rest += QLatin1Char(' ') + arguments.at(++j);
                if (rest.trimmed().indexOf(QLatin1Char('"'), 1) >= 0)
                    i = j;
            }
            s.DataPath = FolderOf(rest);
        }
    }
    return s;
}

void ApplyCommandLine(const CommandLineSwitches& switches)
{
    DebugMode = switches.Debug;
    DebugControls = switches.Debug;
    ServiceMode = switches.Service;
    CmdLineDataPath = switches.DataPath;
}

}  // namespace modMain
