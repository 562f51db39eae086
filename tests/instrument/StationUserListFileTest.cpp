/*
 * Tests the CSV file that carries the station and user ID lists. It covers the check of a single
 * entry, export as numbered CR LF lines and how export failures are reported, and import. Import
 * splits lines into fields, writes entries into the given list, raises the matching change flags
 * on a clsInstrument and judges every entry as valid or not. Before each test the ListFile fixture
 * makes a temporary folder, a Station.csv path inside it, and kEntries entries named OLD0 upward,
 * so any entry import did not touch can be recognised.
 */
#include "instrument/StationUserListFile.h"

#include "instrument/clsInstrument.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

namespace L = StationUserListFile;

class ListFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("Station.csv"));
        for (int i = 0; i < L::kEntries; ++i)
            entries_.append(QStringLiteral("OLD%1").arg(i));
    }

    // Write and Read go straight through QFile, so tests set and see the raw bytes without the
    // code under test in between.
    void Write(const QByteArray& bytes)
    {
        QFile f(path_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray Read()
    {
        QFile f(path_);
        // An unreadable or missing file reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString path_;
    QStringList entries_;
    clsInstrument local_;
};

}  // namespace

TEST(ListEntry, ValidFormOfAnId)
{
    // An empty string passes, and so do up to 16 characters drawn from uppercase letters, digits,
    // blanks and - _ / < >; a 17th character, lowercase, a comma or a character outside that set
    // fails.
    EXPECT_TRUE(L::IsValidListEntry(QString()));
    EXPECT_TRUE(L::IsValidListEntry(QStringLiteral("AB-12_/<> 9")));
    EXPECT_TRUE(L::IsValidListEntry(QString(16, QLatin1Char('Z'))));
    EXPECT_FALSE(L::IsValidListEntry(QString(17, QLatin1Char('Z'))));
    EXPECT_FALSE(L::IsValidListEntry(QStringLiteral("abc")));
    EXPECT_FALSE(L::IsValidListEntry(QStringLiteral("A,B")));
    EXPECT_FALSE(L::IsValidListEntry(QStringLiteral("\xC4")));
}

TEST_F(ListFile, ExportWritesOneLinePerEntryWithCrLf)
{
    entries_[0] = QStringLiteral("  TWO BLANKS");
    entries_[1] = QString();
    // Each line is the 1-based entry number, a comma and the entry exactly as it is, leading
    // blanks and empty text included, so 128 entries give exactly 128 CR LF pairs.
    ASSERT_TRUE(L::ExportList(path_, entries_));
    const QByteArray bytes = Read();
    EXPECT_TRUE(bytes.startsWith("1,  TWO BLANKS\r\n2,\r\n3,OLD2\r\n"));
    EXPECT_TRUE(bytes.endsWith("128,OLD127\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 128);
}

TEST_F(ListFile, ExportRoundTripRestoresEveryEntryAndFlagsIt)
{
    entries_[0] = QStringLiteral("  TWO BLANKS");
    entries_[5] = QStringLiteral("A/B<C>D_E");
    entries_[7] = QString();
    ASSERT_TRUE(L::ExportList(path_, entries_));

    QStringList read;
    // Importing as Station raises every Change_StationList flag and no Change_UserList flag, even
    // for entries whose text is the same as before.
    const L::ImportResult r = L::ImportList(path_, read, local_, L::ListKind::Station);
    EXPECT_TRUE(r.ok) << r.errorText.toStdString();
    EXPECT_EQ(r.linesRead, 128);
    EXPECT_EQ(read, entries_);
    for (int i = 0; i < L::kEntries; ++i) {
        EXPECT_TRUE(local_.Change_StationList(i)) << i;
        EXPECT_FALSE(local_.Change_UserList(i)) << i;
        EXPECT_TRUE(r.valid[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(ListFile, ExportIntoAMissingFolderFailsAndReportsIt)
{
    QString error;
    // A missing target folder makes export return false and fill the error text.
    EXPECT_FALSE(L::ExportList(dir_.filePath(QStringLiteral("no/such/List.csv")), entries_, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ListFile, ExportOntoAFullDiskKeepsThePreviousFileAndReportsIt)
{
    ASSERT_TRUE(L::ExportList(path_, entries_));
    const QByteArray before = Read();
    entries_[0] = QStringLiteral("NEW");
    // The disk fills up after the first 100 bytes of the new file.
    const QString answer = testsupport::WithFileSizeLimit(100, [&] {
        QString error;
        return L::ExportList(path_, entries_, &error) ? QStringLiteral("exported") : error;
    });
    // The error names the path and the system text for EFBIG. The earlier file stays byte for
    // byte, and no other file, hidden or not, is left beside it.
    EXPECT_EQ(answer, QStringLiteral("The list file %1 cannot be written: %2")
                          .arg(path_, QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Station.csv")});
}

TEST_F(ListFile, ImportSplitsFieldsAsTheTokenizerDoes)
{
    Write("99,FIRST\r\n"        // the number is ignored: entry 0
          "2,A,B\r\n"           // fields joined by one comma
          "3\tTAB\r\n"          // a TAB separates too
          "JUSTONE\r\n"         // one field: empty entry
          ",LEADING\r\n"        // its only field is LEADING: empty entry
          "\r\n"                // empty line: empty entry
          "7,,X,,Y,\n"          // empty fields dropped; LF alone ends a line
          "8,lower\r"           // a lone CR ends a line
          "9," + QByteArray(17, 'Q') + "\r\n");
    // Line k fills entry k-1 whatever number it starts with. Fields after the first are joined
    // with single commas, and entries past the last line keep their old text.
    const L::ImportResult r = L::ImportList(path_, entries_, local_, L::ListKind::User);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.linesRead, 9);
    EXPECT_EQ(entries_[0], QStringLiteral("FIRST"));
    EXPECT_EQ(entries_[1], QStringLiteral("A,B"));
    EXPECT_EQ(entries_[2], QStringLiteral("TAB"));
    EXPECT_EQ(entries_[3], QString());
    EXPECT_EQ(entries_[4], QString());
    EXPECT_EQ(entries_[5], QString());
    EXPECT_EQ(entries_[6], QStringLiteral("X,Y"));
    EXPECT_EQ(entries_[7], QStringLiteral("lower"));
    EXPECT_EQ(entries_[8], QString(17, QLatin1Char('Q')));
    EXPECT_EQ(entries_[9], QStringLiteral("OLD9"));  // beyond the file: unchanged
    // Validity is judged on the resulting text: A,B fails for its comma, lower for its case and 17
    // Qs for their length, while the untouched OLD9 passes.
    EXPECT_FALSE(r.valid[1]);
    EXPECT_TRUE(r.valid[2]);
    EXPECT_FALSE(r.valid[7]);
    EXPECT_FALSE(r.valid[8]);
    EXPECT_TRUE(r.valid[9]);
    // A list flag is raised for every line read, invalid entry 8 included, and not for entry 9,
    // which no line reached.
    EXPECT_TRUE(local_.Change_UserList(8));
    EXPECT_FALSE(local_.Change_UserList(9));
}

TEST_F(ListFile, ImportReadsOnly128LinesAndJudgesUntouchedEntries)
{
    QByteArray bytes;
    // 130 lines are written, but only the first 128 are read, so E129 and E130 never arrive and
    // the last entry becomes E128.
    for (int k = 1; k <= 130; ++k)
        bytes += QByteArray::number(k) + ",E" + QByteArray::number(k) + "\r\n";
    Write(bytes);
    entries_[127] = QStringLiteral("unchanged?");
    L::ImportResult r = L::ImportList(path_, entries_, local_, L::ListKind::Station);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.linesRead, 128);
    EXPECT_EQ(entries_[127], QStringLiteral("E128"));

    Write("1,A\r\n2,B\r\n3,C\r\n");
    entries_[100] = QStringLiteral("lower");  // not imported, judged all the same
    r = L::ImportList(path_, entries_, local_, L::ListKind::Station);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.linesRead, 3);
    // Validity covers all entries, not just the three imported, so an old bad entry at index 100
    // reads as not valid.
    EXPECT_FALSE(r.valid[100]);
}

TEST_F(ListFile, MalformedImportKeepsWhatWasReadAndJudgesEverything)
{
    // Together with its number this line has 61 fields, more than import accepts in one line.
    // Import fails there: the lines before it stay imported, while it and the lines after it do
    // not, and linesRead counts only the two accepted.
    QByteArray tooManyFields = "3";
    for (int i = 0; i < 60; ++i)
        tooManyFields += ",F";
    entries_[50] = QStringLiteral("bad entry");
    Write("1,GOOD\r\n2,lower\r\n" + tooManyFields + "\r\n4,NEVER\r\n");

    const L::ImportResult r = L::ImportList(path_, entries_, local_, L::ListKind::Station);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.errorText.isEmpty());
    EXPECT_EQ(r.linesRead, 2);
    EXPECT_EQ(entries_[0], QStringLiteral("GOOD"));
    EXPECT_EQ(entries_[1], QStringLiteral("lower"));
    EXPECT_EQ(entries_[2], QStringLiteral("OLD2"));
    EXPECT_EQ(entries_[3], QStringLiteral("OLD3"));
    // Flags follow the accepted lines only: entry 1 is raised, entry 2 is not.
    EXPECT_TRUE(local_.Change_StationList(1));
    EXPECT_FALSE(local_.Change_StationList(2));
    // Nothing passes as valid unjudged: the imported bad entry and an old bad entry are both red.
    EXPECT_TRUE(r.valid[0]);
    EXPECT_FALSE(r.valid[1]);
    EXPECT_FALSE(r.valid[50]);
}

TEST_F(ListFile, ImportOfAMissingFileChangesNothing)
{
    // A missing file fails with an error text, and the list and its flags stay as they were.
    const QStringList before = entries_;
    const L::ImportResult r =
        L::ImportList(dir_.filePath(QStringLiteral("none.csv")), entries_, local_, L::ListKind::User);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.errorText.isEmpty());
    EXPECT_EQ(entries_, before);
    EXPECT_FALSE(local_.Change_UserList(0));
}

TEST_F(ListFile, ImportReadsOnlyWhatTheListNeeds)
{
    // A BOM is no part of entry 0; a CR LF split across read blocks is one terminator.
    QByteArray bytes = "\xEF\xBB\xBF" "1,BOM\r\n2," + QByteArray(32760, 'P') + "\r\n3," + QByteArray(32759, 'Q');
    // With 65535 bytes before it, the CR takes the last byte of the first 64 KiB and the LF the
    // byte after it. Both must still count as one terminator, so AFTER lands in entry 3 and not in
    // entry 4.
    ASSERT_EQ(bytes.size(), 64 * 1024 - 1);
    Write(bytes + "\r\n4,AFTER\r\n");
    L::ImportResult r = L::ImportList(path_, entries_, local_, L::ListKind::Station);
    ASSERT_TRUE(r.ok) << r.errorText.toStdString();
    EXPECT_EQ(r.linesRead, 4);
    EXPECT_EQ(entries_[0], QStringLiteral("BOM"));
    EXPECT_EQ(entries_[2], QString(32759, QLatin1Char('Q')));
    EXPECT_EQ(entries_[3], QStringLiteral("AFTER"));

    // A line longer than the tokenizer takes ends the import with the lines before it kept.
    entries_[1] = QStringLiteral("OLD1");
    Write("1,KEPT\r\n2," + QByteArray(300 * 1024, 'L'));
    r = L::ImportList(path_, entries_, local_, L::ListKind::Station);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.errorText.isEmpty());
    EXPECT_EQ(r.linesRead, 1);
    EXPECT_EQ(entries_[0], QStringLiteral("KEPT"));
    EXPECT_EQ(entries_[1], QStringLiteral("OLD1"));

    // A device without end, chosen under "All files", is refused instead of read into memory.
    if (QFile::exists(QStringLiteral("/dev/zero"))) {
        // A source with no end fails without a single line being counted or any entry being
        // changed.
        r = L::ImportList(QStringLiteral("/dev/zero"), entries_, local_, L::ListKind::User);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.linesRead, 0);
        EXPECT_EQ(entries_[1], QStringLiteral("OLD1"));
    }
}
