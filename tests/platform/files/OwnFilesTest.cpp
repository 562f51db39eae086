#include "platform/files/OwnFiles.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"
#include "support/MustRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr ownfiles::Kind kTest{"test file", "the test", 1000};

// A folder for the program's own files beside one outside them, which nothing may change.
class OwnFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        own_ = dir_.filePath("own");
        outside_ = dir_.filePath("outside");
        ASSERT_TRUE(QDir().mkpath(own_) && QDir().mkpath(outside_));
        WriteFile(Outside(), "outside bytes");
    }

    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static bool MakeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

    QString Own() const { return QDir(own_).filePath("name"); }
    QString Outside() const { return QDir(outside_).filePath("file"); }

    // What can be planted at a name of the program's own, and a word of the reason it is refused.
    struct Planted {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* why;
    };
    std::vector<Planted> NotOwn() const
    {
        const QString outside = Outside();
        return {
            {"a link to a file outside", [outside](const QString& at) { return QFile::link(outside, at); }, "link"},
            {"a link to nothing", [this](const QString& at) { return QFile::link(dir_.filePath("none"), at); }, "link"},
            {"a link to /dev/zero", [](const QString& at) { return QFile::link("/dev/zero", at); }, "link"},
            {"a FIFO", [](const QString& at) { return MakeFifo(at); }, "FIFO"},
            {"a folder", [](const QString& at) { return QDir().mkdir(at); }, "folder"},
        };
    }
    void Clear() const
    {
        QDir(own_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(own_));
    }

    QTemporaryDir dir_;
    QString own_;
    QString outside_;
};

TEST_F(OwnFiles, AFileMadeNewIsNeverOpenedOverWhatIsThere)
{
    std::vector<Planted> planted = NotOwn();
    planted.push_back({"a file", [](const QString& at) {
                           WriteFile(at, "earlier");
                           return true;
                       },
                       ""});
    for (const Planted& p : planted) {
        SCOPED_TRACE(p.name);
        Clear();
        ASSERT_TRUE(p.make(Own()));
        const QStringList before = testsupport::FolderEntries(dir_.path());
        // A FIFO opened to write would wait for a reader for ever.
        const QString answer = testsupport::WithinSeconds(10, [&] {
            QString why;
            return ownfiles::WriteNewFile(Own(), "new bytes", &why) ? QString("written") : why;
        });
        EXPECT_EQ(answer, QString::fromLocal8Bit(std::strerror(EEXIST)));
        EXPECT_EQ(Read(Outside()), "outside bytes");
        EXPECT_EQ(testsupport::FolderEntries(dir_.path()), before);
    }
    Clear();
    QString why;
    ASSERT_TRUE(ownfiles::WriteNewFile(Own(), "new bytes", &why)) << why.toStdString();
    EXPECT_EQ(Read(Own()), "new bytes");
}

TEST_F(OwnFiles, AFileThatCannotBeWrittenWholeSaysWhyAndIsGone)
{
    const QString answer = testsupport::WithFileSizeLimit(4, [&] {
        QString why;
        return ownfiles::WriteNewFile(Own(), "more than four bytes", &why) ? QString("written") : why;
    });
    EXPECT_EQ(answer, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_FALSE(QFileInfo::exists(Own()));
}

// A file whose bytes the disk took but cannot keep (its sync fails) is a failure with the
// system's words, and nothing of it is left; a caller may leave out the reason.
TEST_F(OwnFiles, AFileThatCannotBeSyncedSaysWhyAndIsGone)
{
    for (const int err : {EIO, ENOSPC}) {
        for (const bool told : {true, false}) {
            SCOPED_TRACE(std::string(std::strerror(err)) + (told ? ", with its reason" : ", without a reason"));
            Clear();
            const QString answer = testsupport::WithFailingSync(err, [&] {
                QString why = "<not told>";
                const bool written = ownfiles::WriteNewFile(Own(), "new bytes", told ? &why : nullptr);
                return written ? QString("written") : why;
            });
            if (answer == testsupport::kNoSyscallFilter)
                ZL4_CANNOT_RUN_HERE(answer.toStdString());
            // The system's words, in brackets after the words of their case (a full disk...).
            EXPECT_EQ(answer, told ? ownfiles::ErrnoText(err) : QString("<not told>"));
            EXPECT_TRUE(!told || answer.endsWith("(" + QString::fromLocal8Bit(std::strerror(err)) + ")"))
                << answer.toStdString();
            EXPECT_EQ(testsupport::FolderEntries(own_), QStringList());
        }
    }
}

// The one rule for removing a file of the program's own: a regular file goes, whatever other
// names it has (a copy made with `cp -al` keeps its file under its own name, unchanged); a link,
// a FIFO, a folder stays as it is, with what it leads to, and the reason names it.
TEST_F(OwnFiles, OnlyAFileOfItsOwnIsRemoved)
{
    for (const Planted& p : NotOwn()) {
        SCOPED_TRACE(p.name);
        Clear();
        ASSERT_TRUE(p.make(Own()));
        const QStringList before = testsupport::FolderEntries(dir_.path());
        QString why;
        EXPECT_FALSE(ownfiles::RemoveOwnFile(Own(), kTest, &why));
        EXPECT_TRUE(why.startsWith(Own() + ": cannot be removed: ")) << why.toStdString();
        EXPECT_TRUE(why.contains(p.why)) << why.toStdString();
        EXPECT_FALSE(ownfiles::RemoveOwnFile(Own(), kTest, nullptr));
        // The reason alone, for a caller that names the file itself.
        const QString failure = ownfiles::RemovalFailure(Own(), kTest);
        EXPECT_TRUE(failure.contains(p.why) && !failure.contains(Own())) << failure.toStdString();
        EXPECT_EQ(testsupport::FolderEntries(dir_.path()), before);
        EXPECT_EQ(Read(Outside()), "outside bytes");
    }
    Clear();
    EXPECT_TRUE(ownfiles::RemoveOwnFile(Own(), kTest, nullptr));  // nothing there
    EXPECT_EQ(ownfiles::RemovalFailure(Own(), kTest), QString());
    WriteFile(Own(), "own bytes");
    QString why;
    EXPECT_TRUE(ownfiles::RemoveOwnFile(Own(), kTest, &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Own()));
    // A second name of a file outside: the name goes, the file stays under its own name.
    ASSERT_EQ(::link(QFile::encodeName(Outside()).constData(), QFile::encodeName(Own()).constData()), 0);
    EXPECT_TRUE(ownfiles::RemoveOwnFile(Own(), kTest, &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Own()));
    EXPECT_EQ(Read(Outside()), "outside bytes");
    struct stat outside{};
    ASSERT_EQ(::stat(QFile::encodeName(Outside()).constData(), &outside), 0);
    EXPECT_EQ(outside.st_nlink, nlink_t(1));
}

TEST_F(OwnFiles, OnlyARegularLeftoverIsCleared)
{
    for (const Planted& p : NotOwn()) {
        SCOPED_TRACE(p.name);
        Clear();
        ASSERT_TRUE(p.make(Own()));
        const QStringList before = testsupport::FolderEntries(dir_.path());
        QString why;
        EXPECT_FALSE(ownfiles::ClearLeftover(Own(), kTest, &why));
        EXPECT_TRUE(why.startsWith(Own() + ": ")) << why.toStdString();
        EXPECT_TRUE(why.contains(p.why)) << why.toStdString();
        EXPECT_EQ(testsupport::FolderEntries(dir_.path()), before);
        EXPECT_EQ(Read(Outside()), "outside bytes");
    }
    Clear();
    QString why;
    EXPECT_TRUE(ownfiles::ClearLeftover(Own(), kTest, &why));  // nothing there
    WriteFile(Own(), "leftover");
    EXPECT_TRUE(ownfiles::ClearLeftover(Own(), kTest, &why));
    EXPECT_FALSE(QFileInfo::exists(Own()));
}

// A move by the rule: only a regular file leaves its name, whatever its link count, and only for
// a name that holds nothing or a regular file; anything else at either name stays as it is, what
// a link leads to included, and the reason names it and says which name stopped the move.
TEST_F(OwnFiles, OnlyAFileOfItsOwnIsMovedAndOnlyOverAFile)
{
    const QString from = QDir(own_).filePath("from");
    const auto move = [&](ownfiles::MoveStop* stop, ownfiles::Replace replace = ownfiles::Replace::Yes) {
        return ownfiles::MoveOwnFile(from, Own(), kTest, stop, replace);
    };
    for (const bool atTarget : {false, true}) {
        for (const Planted& p : NotOwn()) {
            SCOPED_TRACE(std::string(p.name) + (atTarget ? " at the name it goes to" : " at the name it leaves"));
            Clear();
            if (atTarget) {
                WriteFile(from, "own bytes");
            }
            ASSERT_TRUE(p.make(atTarget ? Own() : from));
            const QStringList before = testsupport::FolderEntries(dir_.path());
            ownfiles::MoveStop stop = ownfiles::MoveStop::None;
            const QString why = move(&stop);
            EXPECT_TRUE(why.contains(p.why)) << why.toStdString();
            EXPECT_EQ(stop, atTarget ? ownfiles::MoveStop::Target : ownfiles::MoveStop::Source);
            EXPECT_EQ(testsupport::FolderEntries(dir_.path()), before);
            EXPECT_EQ(Read(Outside()), "outside bytes");
        }
    }
    struct stat st{};
    // A regular file goes over a regular file, which loses its name only (a second name of a file
    // outside keeps it); a file with a second name moves with it.
    Clear();
    WriteFile(from, "own bytes");
    ASSERT_EQ(::link(QFile::encodeName(Outside()).constData(), QFile::encodeName(Own()).constData()), 0);
    ownfiles::MoveStop stop = ownfiles::MoveStop::Target;
    EXPECT_EQ(move(&stop), QString());
    EXPECT_EQ(stop, ownfiles::MoveStop::None);
    EXPECT_EQ(Read(Own()), "own bytes");
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(Read(Outside()), "outside bytes");
    ASSERT_EQ(::link(QFile::encodeName(Outside()).constData(), QFile::encodeName(from).constData()), 0);
    EXPECT_EQ(move(&stop), QString());
    ASSERT_EQ(::lstat(QFile::encodeName(Own()).constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, nlink_t(2));
    EXPECT_EQ(Read(Outside()), "outside bytes");
    // Where it may not replace, any file at the name stops it; nothing to move is the system's
    // words.
    WriteFile(from, "newer bytes");
    EXPECT_EQ(move(&stop, ownfiles::Replace::No), ownfiles::ErrnoText(EEXIST));
    EXPECT_EQ(stop, ownfiles::MoveStop::Target);
    EXPECT_EQ(Read(from), "newer bytes");
    EXPECT_EQ(Read(Own()), "outside bytes");
    Clear();
    EXPECT_EQ(move(&stop), ownfiles::ErrnoText(ENOENT));
    EXPECT_EQ(stop, ownfiles::MoveStop::Source);
    WriteFile(from, "own bytes");
    EXPECT_EQ(move(&stop, ownfiles::Replace::No), QString());
    EXPECT_EQ(Read(Own()), "own bytes");
}

TEST_F(OwnFiles, OnlyARegularFileOfItsOwnIsReadAndWithinItsBound)
{
    std::vector<Planted> planted = NotOwn();
    planted.push_back({"a link to a good file", [this](const QString& at) {
                           WriteFile(Outside(), "good");
                           return QFile::link(Outside(), at);
                       },
                       "link"});
    planted.push_back({"a file over the bound", [](const QString& at) {
                           WriteFile(at, "x");
                           return ::truncate(QFile::encodeName(at).constData(), kTest.maxBytes + 1) == 0;
                       },
                       "larger than any test file the test writes (over 1000\u00a0bytes)"});
    planted.push_back({"nothing", [](const QString&) { return true; }, "it cannot be read ("});
    for (const Planted& p : planted) {
        SCOPED_TRACE(p.name);
        Clear();
        ASSERT_TRUE(p.make(Own()));
        // Bounded: a FIFO waited on or /dev/zero read to its end fails here, not at the runner's
        // time-out or by filling the machine's memory.
        const QString answer = testsupport::WithMemoryLimitWithinSeconds(256 << 20, 10, [&] {
            QByteArray bytes = "stale";
            const QString why = ownfiles::ReadOwnFile(Own(), kTest, bytes);
            return why.isEmpty() || !bytes.isEmpty() ? QString("read") : why;
        });
        EXPECT_TRUE(answer.contains(p.why)) << answer.toStdString();
    }
    Clear();
    WriteFile(Own(), QByteArray(kTest.maxBytes, 'a'));
    QByteArray bytes;
    EXPECT_EQ(ownfiles::ReadOwnFile(Own(), kTest, bytes), QString());
    EXPECT_EQ(bytes, QByteArray(kTest.maxBytes, 'a'));
}

}  // namespace
