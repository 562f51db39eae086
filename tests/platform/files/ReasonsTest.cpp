// Which text of the string table stands before a system error's own words: one table of the
// errno values and SQLite result codes a user can act on, and of those that keep their words alone.
#include "platform/files/Reasons.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Reasons, EachSystemErrorAUserCanActOnHasTheTextOfItsCase)
{
    using namespace reasons;
    const struct {
        const char* name;
        int err;
        int sqlite;
        int text;
    } cases[] = {
        {"ENOSPC", ENOSPC, 0, kTextDiskFull},
        {"EDQUOT", EDQUOT, 0, kTextDiskFull},
        {"SQLITE_FULL", 0, kSqliteFull, kTextDiskFull},
        {"EROFS", EROFS, 0, kTextReadOnly},
        {"SQLITE_READONLY", 0, kSqliteReadOnly, kTextReadOnly},
        {"EACCES", EACCES, 0, kTextNoPermission},
        {"EPERM", EPERM, 0, kTextNoPermission},
        {"SQLITE_PERM", 0, kSqlitePerm, kTextNoPermission},
        {"SQLITE_CANTOPEN with EACCES", EACCES, kSqliteCantOpen, kTextNoPermission},
        {"SQLITE_CANTOPEN with EPERM", EPERM, kSqliteCantOpen, kTextNoPermission},
        {"SQLITE_CANTOPEN with ENOSPC", ENOSPC, kSqliteCantOpen, kTextDiskFull},
        {"SQLITE_CANTOPEN with ENOENT", ENOENT, kSqliteCantOpen, kTextNoSuchFile},
        {"ENOENT", ENOENT, 0, kTextNoSuchFile},
        {"ENOTDIR", ENOTDIR, 0, kTextNoSuchFile},
        {"EIO", EIO, 0, kTextIoError},
        {"SQLITE_IOERR", 0, kSqliteIoErr, kTextIoError},
        {"SQLITE_BUSY", 0, kSqliteBusy, kTextDatabaseBusy},
        {"SQLITE_LOCKED", 0, kSqliteLocked, kTextDatabaseBusy},
        {"SQLITE_CORRUPT", 0, kSqliteCorrupt, kTextDatabaseBroken},
        {"SQLITE_NOTADB", 0, kSqliteNotADb, kTextDatabaseBroken},
        // SQLite's code decides over an errno left from another call.
        {"SQLITE_BUSY with ENOSPC", ENOSPC, kSqliteBusy, kTextDatabaseBusy},
        // The system's words alone: no case a user can act on is known.
        {"SQLITE_CANTOPEN alone", 0, kSqliteCantOpen, 0},

        {"SQLITE_CONSTRAINT", 0, 19, 0},
        {"EFBIG", EFBIG, 0, 0},
        {"EEXIST", EEXIST, 0, 0},
        {"EINVAL", EINVAL, 0, 0},
        {"no error", 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemTextNumber(c.err, c.sqlite), c.text) << c.name;
}

}  // namespace
