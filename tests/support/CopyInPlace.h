#pragma once
// A backup copied back over a file in place, as `cp backup ZL4.mdb` does it: the same file (its
// device and inode) with the backup's bytes, which a rename or a remove-and-copy would not leave.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace testsupport {

inline void CopyInPlace(const QString& from, const QString& to)
{
    struct stat before{}, after{};
    ASSERT_EQ(::stat(QFile::encodeName(to).constData(), &before), 0);
    QFile source(from), target(to);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(target.write(source.readAll()), source.size());
    ASSERT_TRUE(target.flush());
    target.close();
    ASSERT_EQ(::stat(QFile::encodeName(to).constData(), &after), 0);
    ASSERT_EQ(before.st_ino, after.st_ino);
    ASSERT_EQ(before.st_dev, after.st_dev);
}

}  // namespace testsupport
