#pragma once
// What the database tests share: a fixture that starts each test with no database open, its
// messages in English, and a folder of its own; and a look at what is at a name.
#include "core/Database.h"
#include "core/modMain.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        modMain::CloseDatabase();
        modMain::CmdLineDataPath.clear();
        modMain::SetMessageLanguageOverride("EN");
    }
    void TearDown() override
    {
        modMain::CloseDatabase();
        modMain::SetMessageLanguageOverride({});
    }

    QString Base() const { return dir.path(); }
    QString DbPath() const { return dir.filePath("ZL4.mdb"); }

    static QString Scalar(db::Connection& conn, const QString& sql)
    {
        db::Statement q = conn.Prepare(sql);
        return q.Step() ? (q.IsNull(0) ? QStringLiteral("<null>") : q.ColumnText(0)) : QStringLiteral("<none>");
    }

    QTemporaryDir dir;
};

// What is at a name, as far as the name's owner could see a change: kind, identity, number of
// names, size, last change of content, and the bytes of a regular file.
struct Seen {
    bool operator==(const Seen&) const = default;
    mode_t mode = 0;
    ino_t inode = 0;
    nlink_t names = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    QByteArray bytes;
};

inline Seen Look(const QString& path)
{
    Seen seen;
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return seen;
    seen = {st.st_mode, st.st_ino, st.st_nlink, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, {}};
    if (S_ISREG(st.st_mode))
        seen.bytes = ReadFile(path);
    return seen;
}

inline void PrintTo(const Seen& seen, std::ostream* out)
{
    *out << QStringLiteral("mode %1, inode %2, %3 names, %4 bytes \"%5\"")
        .arg(seen.mode, 0, 8)
        .arg(seen.inode)
        .arg(seen.names)
        .arg(seen.size)
        .arg(QString::fromUtf8(seen.bytes))
                .toStdString();
}
