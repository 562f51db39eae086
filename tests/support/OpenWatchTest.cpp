// The watch that tells whether a file was opened must not read as "never opened" when it could
// not look.
#include "support/OpenWatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(OpenWatch, SeesAnOpenOfAWatchedFileAndIsUnusableWhenAPathCannotBeWatched)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("watched"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        const testsupport::OpenWatch watch({file});
        ASSERT_TRUE(watch.Usable());
        EXPECT_FALSE(watch.SawOpen());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(watch.SawOpen());
    }
    // Nothing at one of the names: that name is not watched, so the watch as a whole cannot
    // tell that nothing was opened.
    const testsupport::OpenWatch partial({file, dir.filePath(QStringLiteral("missing"))});
    EXPECT_FALSE(partial.Usable());
}

}  // namespace
