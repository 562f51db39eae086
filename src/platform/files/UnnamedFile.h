#pragma once
// A file written whole before it has a name: made without one in its folder and linked in once
// complete, so that a kill never leaves it half written under a name. Where the file system (or
// a system without /proc) offers no such file, Open fails and the caller makes a named one.
#include <QByteArray>

#include <sys/types.h>

namespace unnamedfile {

// An unnamed file in folder, open for writing; -1 with errno when there is none to be had.
int Open(const QByteArray& folder, mode_t mode);
// Gives the unnamed file fd the name path; false with errno (EEXIST: the name is taken).
bool Name(int fd, const QByteArray& path);

}  // namespace unnamedfile
