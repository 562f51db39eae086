#pragma once
// What a process of the program leaves beside a file when it is killed between making a file of
// its own and removing or renaming it: a file whose name carries the process's number. The next
// start (or the next save) removes such a file, but only one of exactly the shape its maker
// writes, a plain file of this user (another name of it, a copy made with `cp -al`, keeps the
// file: ownfiles::MayRemove), whose process has ended and which no
// process holds locked (a save locks its file until the rename, so a save in progress, even one
// of another system sharing the folder, is never disturbed). Anything else stays.
#include <QByteArray>

#include <functional>

#include <sys/types.h>

namespace ownfiles {

// The number of the process that made a file of this name, or 0 when the name is not of the
// shape the maker writes.
using MakerOfName = std::function<pid_t(const QByteArray& name)>;

// What a maker leaves in its files: anything (a save killed half-way through its writing), or
// nothing at all (a maker that never writes into its files), so that a file with content is not
// of its making.
enum class LeftContent { Any, Nothing };

// Removes from folder the leftovers whose names makerOf knows (see above) and whose content is
// what the maker leaves. Nothing is said about a leftover that cannot be removed: it only takes
// room.
void RemoveLeftoversOfEndedProcesses(const QByteArray& folder, const MakerOfName& makerOf,
                                     LeftContent content = LeftContent::Any);

// The process number written in digits at the start of text (no sign, no leading zero, at most
// maxDigits): 0 when text is not that.
pid_t ProcessNumber(const QByteArray& text, int maxDigits = 10);

}  // namespace ownfiles
