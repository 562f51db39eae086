#include "DatabaseFixture.h"
#include "core/DatabaseLock.h"
#include "support/MustRun.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether a process holds the lock of the file at path (an open file description's write lock).
bool SomeoneHolds(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe{};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// The file seen before, with the name that was replaced gone and nothing else changed.
bool KeptWithOneName(Seen now, const Seen& before)
{
    if (now.names != 1)
        return false;
    now.names = before.names;
    return now == before;
}

// A lock file that already has a second name when the program starts: a crashed run's file that
// someone linked elsewhere (by hand, or with a copy of the folder made by `cp -al`), or the user's
// own file linked at the lock file's name. Writing it in place would change the other name too,
// but nobody holds it, so its name is replaced: the lock is taken and held in a new file, and the
// other name keeps its bytes. A running copy's file that was given a second name still reads as
// held by that copy. Each case is tried by this account and by one that may not write the file.
TEST_F(DatabaseTest, ALockFileWithASecondNameIsReplacedByNameOrReadAsItsHolders)
{
    using Result = modMain::DatabaseLock::Result;
    const auto reachable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const auto writable = reachable | QFile::WriteGroup | QFile::WriteOther;
    QFile::setPermissions(dir.path(), reachable);
    const struct {
        const char* what;
        QByteArray bytes;      // of the file at both names, before the start
        bool held;             // a running copy holds it (it wrote the bytes)
        bool folderWritable;   // for the other account
        bool onlyOtherAccount; // this account (root under CI) may always write the folder
        Result expected;
    } cases[] = {
        {"a crashed run's lock file with a second name", "host-a\r\nuser-a\r\n", false, true, false, Result::Held},
        {"the user's notes linked at the lock file's name", "the user's own notes\n", false, true, false, Result::Held},
        {"a running copy's lock file with a second name", "host-a\r\nuser-a\r\n", true, true, false,
         Result::HeldByOther},
        {"a crashed run's lock file with a second name, in a folder the account may not write", "host-a\r\nuser-a\r\n",
         false, false, true, Result::Failed},
    };
    QStringList notRun;
    int n = 0;
    for (const auto& c : cases) {
        for (const bool otherAccount : {false, true}) {
            if (c.onlyOtherAccount && !otherAccount)
                continue;
            SCOPED_TRACE(std::string(c.what)
                         + (otherAccount ? ", as an account that may not write it" : ", as this account"));
            const QString folder = dir.filePath(QString::number(++n));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString lockPath = folder + "/ZL4.LCK";
            const QString other = folder + "/kept.txt";

            modMain::DatabaseLock holder;
            if (c.held) {
                ASSERT_EQ(holder.Acquire(lockPath, "host-a", "user-a"), Result::Held);
            } else {
                WriteFile(other, c.bytes);
            }
            // The second name, made before the start.
            const QString first = c.held ? lockPath : other;
            const QString second = c.held ? other : lockPath;
            ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
            QFile::setPermissions(lockPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            QFile::setPermissions(folder, c.folderWritable ? writable : reachable);
            const Seen otherBefore = Look(other);
            ASSERT_EQ(otherBefore.bytes, c.bytes);

            const auto start = [&] {
                modMain::DatabaseLock lock;
                const Result result = lock.Acquire(lockPath, "host-b", "user-b");
                bool right = result == c.expected;
                if (result == Result::Held)
                    right = right && lock.IsHeld() && SomeoneHolds(lockPath)
                            && ReadFile(lockPath) == QByteArray("host-b\r\nuser-b\r\n")
                            && KeptWithOneName(Look(other), otherBefore);
                if (result == Result::HeldByOther)
                    right = right && lock.HolderComputer() == "host-a" && lock.HolderUser() == "user-a";
                if (result == Result::Failed)
                    right = right && lock.ErrorText().contains(lockPath)
                            && lock.ErrorText().contains("it has another name as well");
                if (!right)
                    std::fprintf(stderr, "result %d: %s\n", int(result), lock.ErrorText().toUtf8().constData());
                return right;
            };
            if (!otherAccount) {
                EXPECT_TRUE(start());
            } else {
                const testsupport::ChildResult result = testsupport::RunUnprivileged(start);
                if (result == testsupport::ChildResult::Unavailable)
                    notRun << QString::fromUtf8(c.what);
                else
                    EXPECT_EQ(result, testsupport::ChildResult::Passed);
            }
            QFile::setPermissions(folder, writable);
            // The other name's file is as it was; a name that was not replaced still leads to it.
            if (c.expected == Result::Held) {
                EXPECT_TRUE(KeptWithOneName(Look(other), otherBefore));
            } else {
                EXPECT_EQ(Look(other), otherBefore);
                EXPECT_EQ(Look(lockPath), otherBefore);
            }
            if (c.held) {
                EXPECT_TRUE(SomeoneHolds(lockPath)) << "the running copy's lock was lost";
            }
        }
    }
    if (!notRun.isEmpty())
        ZL4_CANNOT_RUN_HERE("no other account to check as: " + notRun.join(", ").toStdString());
}

}  // namespace
