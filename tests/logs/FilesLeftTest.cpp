// The one line for the files a removal could not remove: counted, the first few named with why,
// every name and reason bounded whatever was read back from the disk.
#include "logs/FilesLeft.h"

#include "support/ReasonTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(FilesLeft, OneLineCountsTheFilesAndNamesTheFirstFewWithinABound)
{
    const testsupport::InLanguage english("EN");
    logs::FilesLeft none;
    EXPECT_EQ(none.Line(), QString());

    logs::FilesLeft one;
    one.Add("/data/20/03/a.Dat", "Permission denied");
    EXPECT_EQ(one.Summary(), "A file could not be removed: /data/20/03/a.Dat (Permission denied)");
    EXPECT_TRUE(one.Line().startsWith(one.Summary() + ". Remove what is at those names")) << one.Line().toStdString();

    // A name of a megabyte with a line break and an escape in it, a reason as long: each shown
    // by its end (where the file's own name is), without the control characters.
    const QString huge = "/data/" + QString(1 << 20, 'x') + "\n\x1b[2J" + "/20/03/b.Dat";
    logs::FilesLeft many;
    many.Add(huge, QString(1 << 20, 'r'));
    for (int i = 0; i < 20000; ++i)
        many.Add(QStringLiteral("/data/20/03/%1.Dat").arg(i), "it is a folder, not a file");
    const QString line = many.Line();
    EXPECT_EQ(many.Count(), 20001);
    EXPECT_LT(line.size(), 3 * (logs::FilesLeft::kMostNameChars + logs::FilesLeft::kMostReasonChars) + 400);
    EXPECT_TRUE(line.startsWith("20001 files could not be removed: ")) << line.toStdString();
    EXPECT_TRUE(line.contains("/20/03/b.Dat (rrr")) << line.toStdString();
    EXPECT_TRUE(line.contains("/data/20/03/0.Dat (it is a folder, not a file); /data/20/03/1.Dat (it is a folder, "
                              "not a file) and 19998 more. "))
        << line.toStdString();
    EXPECT_FALSE(line.contains('\n') || line.contains(QChar(0x1b))) << line.toStdString();

    // What another removal left comes after, counted in the same line.
    logs::FilesLeft both = one;
    both.Add(many);
    EXPECT_EQ(both.Count(), 20002);
    EXPECT_TRUE(both.Summary().contains("/data/20/03/a.Dat (Permission denied); ")) << both.Summary().toStdString();
    EXPECT_TRUE(both.Summary().endsWith(" and 19999 more")) << both.Summary().toStdString();
}

// A name and a reason are shown by the rule of every text shown: cut where the line keeps them
// (a name's end, a reason's start) without splitting the pair of a character beyond the first
// plane that stands at the cut, and without a control or format character.
TEST(FilesLeft, ANameAndAReasonCutAtAPairKeepItWholeOrNotAtAll)
{
    const testsupport::InLanguage english("EN");
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const QString n(QChar::ReplacementCharacter);
    const QString mark(QChar(0x2026));
    const qsizetype names = logs::FilesLeft::kMostNameChars, reasons = logs::FilesLeft::kMostReasonChars;
    // The cut falls between the halves of the pair: at the name's start, at the reason's end.
    const QString fileName = QString(names - 9, 'n') + "\x1b" + QChar(0x202E) + "y.Dat";
    const QString path = "/data/" + QString(300, 'x') + "/" + pair + fileName;
    ASSERT_TRUE(path.right(names - 1).front().isLowSurrogate());
    EXPECT_EQ(logs::FilesLeft::ShownName(path),
              mark + QString(names - 9, 'n') + n + n + "y.Dat");
    const QString reason = QString(reasons - 2, 'r') + pair + "tail";
    ASSERT_TRUE(reason.left(reasons - 1).back().isHighSurrogate());
    logs::FilesLeft left;
    left.Add(path, reason);
    EXPECT_TRUE(left.Summary().endsWith(" (" + QString(reasons - 2, 'r') + mark + ")")) << left.Summary().toStdString();
}

}  // namespace
