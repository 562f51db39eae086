#pragma once
// What someone else may put at the name of a file the program reads back, and would hold it there
// if it were read by name: a FIFO nobody writes (a read waits for ever) and a link to /dev/zero
// (a read never ends). Each case names a word the refusal gives, and plants its thing at path.
#include <QFile>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace testsupport {

using Planting = std::pair<const char*, std::function<bool()>>;

inline std::vector<Planting> UnendingReadsAt(const QString& path)
{
    return {
        {"FIFO", [path] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"link", [path] { return QFile::link(QStringLiteral("/dev/zero"), path); }},
    };
}

}  // namespace testsupport
