// Files that replace older ones: a write that fails part-way (here a file-size limit, as a full
// disk) keeps the old file and says why; a save killed at any step keeps the old file, and what it
// leaves goes with the next save, or the start, while nothing the program did not make goes.
#include "core/SafeSaveFile.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"
#include "support/KilledChild.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include <cstddef>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SafeSaveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("ZL4.ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOld);
    }
    QByteArray Content() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    // Everything in the folder, its subfolders too.
    std::string Entries() const { return testsupport::FolderEntries(dir.path()).join(", ").toStdString(); }

    static constexpr char kOld[] = "old settings\r\n";
    QTemporaryDir dir;
    QString path;
};

// From now on this process is refused unnamed files, as on a file system without them (a memory
// stick's): a save names its file from the start.
void RefuseUnnamedFiles()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0)
        throw std::runtime_error("no filter");
}

// A temporary name as a save of ZL4.ini by process pid makes it.
QByteArray SaveName(const QByteArray& pid, const char* letters)
{
    return "ZL4.ini.zl4-" + pid + "-" + letters + ".tmp";
}

TEST_F(SafeSaveFileTest, AWriteCutShortKeepsTheOldFileAndGivesTheSystemsReason)
{
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    const struct {
        const char* name;
        std::vector<int> pieces;  // sizes of the writes
        rlim_t limit;
        const char* writes;       // which writes reported success
        bool replaced;
    } cases[] = {
        {"within the limit", {40, 60}, 100, "11", true},
        {"the first write past the limit", {5000}, 100, "0", false},
        {"a later write past the limit", {60, 60, 10}, 100, "100", false},
        {"one byte past the limit", {100, 1}, 100, "10", false},
    };
    for (const auto& c : cases) {
        for (bool unnamed : {true, false}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(unnamed ? "unnamed until complete" : "named from the start");
            QByteArray whole;
            for (size_t i = 0; i < c.pieces.size(); ++i)
                whole += QByteArray(c.pieces[i], char('a' + i));
            const QString answer = testsupport::WithFileSizeLimit(c.limit, [&] {
                if (!unnamed)
                    RefuseUnnamedFiles();
                SafeSaveFile file(path);
                QString writes;
                qsizetype at = 0;
                for (int size : c.pieces) {
                    writes += file.Write(whole.mid(at, size)) ? QLatin1Char('1') : QLatin1Char('0');
                    at += size;
                }
                return writes + (file.Commit() ? QStringLiteral("|committed") : QStringLiteral("|") + file.ErrorText());
            });
            if (c.replaced) {
                EXPECT_EQ(answer, QString::fromLatin1(c.writes) + "|committed");
                EXPECT_EQ(Content(), whole);
            } else {
                EXPECT_EQ(answer, QString::fromLatin1(c.writes) + "|" + tooLarge);
                EXPECT_EQ(Content(), QByteArray(kOld));
            }
            EXPECT_EQ(Files(), QStringList{"ZL4.ini"});  // no temporary file left
            SafeSaveFile::Save(path, kOld);
        }
    }
}

TEST_F(SafeSaveFileTest, AFileThatCannotBeCreatedIsReportedAndWritesNothing)
{
    const QString missing = dir.filePath("no/such/folder/ZL4.ini");
    SafeSaveFile file(missing);
    EXPECT_FALSE(file.ErrorText().isEmpty());
    EXPECT_FALSE(file.Write("x"));
    EXPECT_FALSE(file.Commit());
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(SafeSaveFile::Save(missing, "x"), file.ErrorText());
    EXPECT_EQ(Content(), QByteArray(kOld));
}

// A save killed before each of its file operations in turn (the last of them puts the new file in
// place): the older file is whole, and the next save of the file, or the start, leaves nothing
// beside it, also when the file is written through a link or has its name from the start.
TEST_F(SafeSaveFileTest, AKilledSaveKeepsTheOldFileAndTheNextSaveOrStartLeavesNothingElse)
{
    static constexpr char kNew[] = "new settings\r\n";
    static constexpr char kNext[] = "next settings\r\n";
    const struct {
        const char* name;
        bool older;        // a file is there before the save
        bool throughLink;  // ZL4.ini is a link to real/ZL4.ini
        bool start;        // what comes after: the start; else the next save
        bool unnamed;      // the system offers the save unnamed files
    } cases[] = {
        {"an older file, the next save", true, false, false, true},
        {"an older file, the start", true, false, true, true},
        {"no older file, the next save", false, false, false, true},
        {"no older file, the start", false, false, true, true},
        {"through a link, the next save", true, true, false, true},
        {"through a link, the start", true, true, true, true},
        {"no unnamed files, the next save", true, false, false, false},
        {"no unnamed files, the start", true, false, true, false},
        {"no unnamed files, no older file", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.throughLink ? dir.filePath("real/ZL4.ini") : path;
        const QByteArray before = c.older ? QByteArray(kOld) : QByteArray();
        int leftBehind = 0;  // kill points that left a file beside the user's
        const auto expected = [&] {
            QStringList entries;
            if (c.throughLink)
                entries << "ZL4.ini" << "real";
            if (QFileInfo::exists(file))
                entries << QDir(dir.path()).relativeFilePath(file);
            entries.removeDuplicates();
            entries.sort();
            return entries.join(", ").toStdString();
        };
        const int points = testsupport::ForEachKillPoint(
            [&] {
                QDir(dir.path()).removeRecursively();
                QDir().mkpath(dir.path());
                if (c.throughLink) {
                    QDir().mkpath(dir.path() + "/real");
                    QFile::link("real/ZL4.ini", path);
                }
                if (c.older)
                    WriteFile(file, kOld);
            },
            [&] {
                if (!c.unnamed)
                    RefuseUnnamedFiles();
                SafeSaveFile::Save(path, kNew);
            },
            [&](int n, bool finished) {
                SCOPED_TRACE(n);
                EXPECT_EQ(ReadFile(file), finished ? QByteArray(kNew) : before);
                if (Entries() != expected())
                    ++leftBehind;
                if (c.start) {
                    SafeSaveFile::RemoveLeftovers(path);
                } else {
                    EXPECT_EQ(SafeSaveFile::Save(path, kNext), QString());
                    EXPECT_EQ(ReadFile(file), QByteArray(kNext));
                }
                EXPECT_EQ(Entries(), expected());
                EXPECT_EQ(QFileInfo(path).isSymLink(), c.throughLink);
            });
        if (points == 0 && IsSkipped())
            return;  // no kill points here: skipped with the reason (under CI it failed)
        EXPECT_GE(points, 4);
        // The state this is about is reached: a kill after the new file was named, before its rename.
        if (c.older || !c.unnamed) {
            EXPECT_GE(leftBehind, 1);
        }
    }
}

// Beside the file lie things of the same or a similar name that the program did not leave, or
// that a save in progress holds: the next save and the start remove only the leftover of a save
// that was killed. A leftover with another name as well (a copy of the folder made with
// `cp -al`) goes too: its other name keeps the file, unchanged.
TEST_F(SafeSaveFileTest, TheNextSaveAndTheStartRemoveOnlyWhatAKilledSaveLeft)
{
    const QByteArray dead = QByteArray::number(testsupport::EndedProcess());
    const QByteArray live = QByteArray::number(::getpid());
    enum Kind { File, Link, Folder, HardLink, Fifo, Locked, OtherUser };
    const struct {
        QByteArray name;
        Kind kind;
    } planted[] = {
        {"ZL4.ini.a1B2c3", File},  // another program's temporary names look like this
        {"ZL4.ini.zl4-" + dead + "-a1B2c.tmp", File},
        {"ZL4.ini.zl4-" + dead + "-a1B2c3d.tmp", File},
        {"ZL4.ini.zl4-0" + dead + "-a1B2c3.tmp", File},
        {"ZL4.ini.zl4--a1B2c3.tmp", File},
        {"ZL4.ini.zl4-" + dead + "-a1B2c!.tmp", File},
        {"ZL4.ini.zl4-" + dead + "-a1B2c3.tmp.bak", File},
        {"ZL4.ini.zl4-" + dead + "-a1B2c3.bak", File},  // a temporary name's shape but for its ending
        {"ZL4.ini.zl4-99999999999-a1B2c3.tmp", File},
        {"zl4.ini.zl4-" + dead + "-a1B2c3.tmp", File},  // another file's
        {"x" + SaveName(dead, "a1B2c3"), File},
        {SaveName(live, "a1B2c3"), File},  // its process is alive
        {SaveName(dead, "L1nk00"), Link},
        {SaveName(dead, "F0lder"), Folder},
        {SaveName(dead, "Hard00"), HardLink},
        {SaveName(dead, "F1f000"), Fifo},
        {SaveName(dead, "L0cked"), Locked},  // a save of a process this system does not see
        {SaveName(dead, "Other0"), OtherUser},
    };
    const passwd* nobody = ::getpwnam("nobody");
    const QString victim = dir.filePath("victim.txt");
    for (bool start : {false, true}) {
        SCOPED_TRACE(start ? "the start" : "the next save");
        WriteFile(victim, "not ours");
        QStringList stay = testsupport::FolderEntries(dir.path());
        int lock = -1;
        for (const auto& p : planted) {
            const QString at = dir.filePath(QFile::decodeName(p.name));
            const QByteArray native = QFile::encodeName(at);
            switch (p.kind) {
            case File: WriteFile(at, "x"); break;
            case Link: ASSERT_TRUE(QFile::link(victim, at)); break;
            case Folder:
                ASSERT_TRUE(QDir().mkpath(at));
                WriteFile(at + "/inside", "x");
                stay << QFile::decodeName(p.name) + "/inside";
                break;
            case HardLink:
                ASSERT_EQ(::link(QFile::encodeName(victim).constData(), native.constData()), 0);
                continue;  // goes
            case Fifo: ASSERT_EQ(::mkfifo(native.constData(), 0600), 0); break;
            case Locked:
                WriteFile(at, "x");
                lock = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
                ASSERT_EQ(::flock(lock, LOCK_EX), 0);
                break;
            case OtherUser:
                if (::geteuid() != 0 || nobody == nullptr)
                    continue;
                WriteFile(at, "x");
                ASSERT_EQ(::chown(native.constData(), nobody->pw_uid, nobody->pw_gid), 0);
                break;
            }
            stay << QFile::decodeName(p.name);
        }
        WriteFile(dir.filePath(QFile::decodeName(SaveName(dead, "g0neAB"))), "left by a killed save");
        stay.sort();

        if (start)
            SafeSaveFile::RemoveLeftovers(path);
        else
            EXPECT_EQ(SafeSaveFile::Save(path, "new"), QString());
        EXPECT_EQ(Entries(), stay.join(", ").toStdString());
        EXPECT_EQ(ReadFile(victim), QByteArray("not ours"));
        struct stat victimNames{};
        EXPECT_EQ(::stat(QFile::encodeName(victim).constData(), &victimNames), 0);
        EXPECT_EQ(victimNames.st_nlink, nlink_t(1));
        ::close(lock);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        WriteFile(path, kOld);
    }
}

// A file dropped without a commit (a print job given up) leaves the old file and nothing else.
TEST_F(SafeSaveFileTest, AFileDroppedWithoutACommitLeavesTheOldFileAlone)
{
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed until complete" : "named from the start");
        testsupport::KilledAfter([&] {
            if (!unnamed)
                RefuseUnnamedFiles();
            SafeSaveFile file(path);
            file.Write("new");
        });
        EXPECT_EQ(Content(), QByteArray(kOld));
        EXPECT_EQ(Entries(), "ZL4.ini");
    }
}

// A save into a folder that may not be written fails in the system's words and changes nothing,
// not even the leftover it may not remove.
TEST_F(SafeSaveFileTest, AFolderThatCannotBeWrittenKeepsEverythingAsItWas)
{
    const QString leftover = dir.filePath(QFile::decodeName(SaveName(QByteArray::number(testsupport::EndedProcess()), "g0neAB")));
    WriteFile(leftover, "left by a killed save");
    if (const passwd* nobody = ::getpwnam("nobody"); ::geteuid() == 0 && nobody != nullptr) {
        for (const QString& file : {path, leftover})
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    const auto check = [&] {
        const QString error = SafeSaveFile::Save(path, "new");
        const bool ok = error == "There is no permission to access it. (" + QString::fromLocal8Bit(std::strerror(EACCES)) + ")" && ReadFile(path) == kOld
                        && ReadFile(leftover) == "left by a killed save" && Files().size() == 2;
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(error));
        return ok;
    };
    switch (testsupport::RunUnprivileged(check)) {
    case testsupport::ChildResult::Passed: break;
    case testsupport::ChildResult::Failed: ADD_FAILURE() << "the save did not end as it should"; break;
    case testsupport::ChildResult::Unavailable: EXPECT_TRUE(check()); break;
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// The new file has the older file's permissions; a file that was not there gets the usual ones.
TEST_F(SafeSaveFileTest, TheNewFileKeepsTheOlderFilesPermissions)
{
    for (mode_t mode : {0640, 0604, 0700}) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        ASSERT_EQ(SafeSaveFile::Save(path, "new"), QString());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const QString fresh = dir.filePath("fresh.csv");
    ASSERT_EQ(SafeSaveFile::Save(fresh, "new"), QString());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
}

}  // namespace
