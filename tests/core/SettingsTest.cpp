/*
 * Tests for the settings file: the text `SettingsFileText` writes, how `ReadSettingsText` and
 * `ReadSettingsFile` read it back, and what `WriteSettingsFile`, `LoadSettingsFile` and
 * `SaveSettingsFile` do on disk. Most tests build a text with the fixed time `kWritten` and read
 * it into a fresh `Settings`, so no global state is involved. The tests that go through
 * `LoadSettingsFile` and `SaveSettingsFile` use the global `modMain::CurrentSettings`; they save
 * it first and put it back at the end, and they always load before they save. The fixture sets the
 * cheapest password hash cost and English texts for every test, and restores both afterwards.
 */
#include "core/AppPassword.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/modMain.h"
#include "support/FileSizeLimit.h"
#include "support/LocaleGuard.h"
#include "support/MustRun.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A fixed write time, so the "Last update" line matches the golden file. Under the fixture's
// English/United States locale it appears as 3/5/2024 2:07:09 PM.
const QDateTime kWritten(QDate(2024, 3, 5), QTime(14, 7, 9));

// `ZL4_SOURCE_DIR` is a string macro joined to the literal at compile time. The golden file must
// hold `ZL-4\t<hash>` on its password line, because the written lines are compared only after
// `WrittenLines` masks the hash.
QString GoldenPath() { return QStringLiteral(ZL4_SOURCE_DIR "/tests/core/data/ZL4.ini.golden"); }

// Returns an empty array when the file cannot be opened. A missing golden file therefore shows up
// as a single empty line, which the size assertion in the layout test catches.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every line of a written text with the password hash replaced by a marker (its salt is random).
QStringList WrittenLines(const QString& text, QString* hash = nullptr)
{
    // The written text ends with CRLF, so the last element is an empty string. The golden file is
    // split the same way, so the line counts still agree.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        // "ZL-4" and the tab are five characters, so `mid(5)` keeps only the hash for the caller.
        if (line.startsWith(QStringLiteral("ZL-4\t"))) {
            if (hash)
                *hash = line.mid(5);
            // The salt is random, so without this marker no two writes would give the same
            // password line.
            line = QStringLiteral("ZL-4\t<hash>");
        }
    }
    return lines;
}

// The `LocaleGuard` and `QTemporaryDir` members are built before `SetUp` runs and destroyed after
// `TearDown`. Each test therefore gets its own empty folder and the English/United States locale,
// unless a test sets its own locale inside.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        modMain::SetPasswordHashCost(modMain::PasswordHashCost::Minimum);
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
    }
    void TearDown() override
    {
        modMain::SetMessageLanguageOverride({});
        modMain::SetPasswordHashCost(modMain::PasswordHashCost::Interactive);
    }

    // `start` is taken by value and filled in place by `ReadSettingsText`, so the caller's record
    // is never touched. By default the text is applied over the built-in settings.
    static modMain::Settings Read(const QString& text, modMain::Settings start = {})
    {
        modMain::ReadSettingsText(text, start);
        return start;
    }

    // A record in which every setting differs from its built-in value.
    static modMain::Settings EverythingChanged()
    {
        // `ExecuteCount` is 41 here; the write stores the count plus one, so the round trip
        // expects 42.
        modMain::Settings s;
        s.ExecuteCount = 41;
        s.SerialLogFile = true;
        s.FactoryRecordSuffix = "-FR";
        s.IrCommNum = 7;
        s.CommSettings = "115200,n,8,1";
        s.Timeout = 5;
        s.Delay = 250;
        s.Retry = 6;
        s.AutoLoad = true;
        s.AutoRemoveData = true;
        s.AutoTerminate = true;
        s.DisplayFont = {"DejaVu Sans", 10.5f, true, true, true};
        s.ScaleColor = 255;
        s.BackColor = 0;
        s.CursorColor = 65535;
        s.GraphColors = {1, 2, 3};
        s.CalibRange = {40, 13, 30};
        s.DefaultValue1 = modMain::DefaultValue1Values{80, 20, 2, 10, 1, 1};
        s.DefaultValue2 = modMain::DefaultValue2Values{0, 100, 2, 1, 0};
        // `GasInst` entries are optional; setting all three here makes every "Gas Inst" line
        // appear in the text.
        s.GasInst[0] = modMain::GasInstValues{"CH4", true, 0, "%LEL", 10, 50, -101, -101, 1, 100, 50};
        s.GasInst[1] = modMain::GasInstValues{"O2", false, 1, "%", 19.5f, 23.5f, 0.25f, 12.5f, 0.1f, 40, 12};
        s.GasLocked = {true, false, false};
        s.FactAutoCal = {50, 12, -101};
        // The built-in table's -1 for "no STEL/TWA" reads back as -101: start from the read form.
        for (auto& channel : s.GasTable) {
            for (auto& choice : channel) {
                if (choice.STEL == -1)
                    choice.STEL = -101;
                if (choice.TWA == -1)
                    choice.TWA = -101;
            }
        }
        // One non-default choice in each of two channels, so that `ChgGas` lines differing from
        // the built-in table are written and read back.
        s.GasTable[0][2] = {true, "iC4H10", true, "%LEL", 100, 1, 0, 10, 50, -101, -101, 50};
        s.GasTable[1][7] = {true, "CO", false, "ppm", 500, 1, 0, 25, 50, 200, 25, 50};
        s.DataSelect = std::array<bool, 3>{true, false, true};
        s.SizeValues = modMain::WindowSize{2, 9000.5f, 7000};
        s.PrtWidth = {2.5f, 3};
        // The hash is cheap to make because `SetUp` chose the minimum cost; `EveryKeyRoundTrips`
        // later verifies it against "sEcReT".
        s.AppPasswordHash = modMain::HashAppPassword("Secret");
        s.DataLocation = "/srv/zl4 data";
        s.CalUnitOnWait = 60;
        s.CalSpanOnWait = 70;
        s.CalSpanOffWait = 80;
        s.CompletelyView = false;
        s.CompletelyRead = true;
        s.TrendSearchBefore = -10;
        s.TrendSearchAfter = 20;
        return s;
    }

    LocaleGuard locale{QLocale::English, QLocale::UnitedStates};
    QTemporaryDir dir;
};

TEST_F(SettingsTest, WrittenLayoutMatchesTheGoldenFileLineByLine)
{
    modMain::Settings s;
    s.DataLocation = "/home/op/zl4";
    // `SettingsFileText` only builds the text, so this test touches no file except the golden one.
    const QString text = modMain::SettingsFileText(s, kWritten);
    EXPECT_TRUE(text.endsWith("\r\n"));
    QString hash;
    const QStringList lines = WrittenLines(text, &hash);
    const QStringList golden = QString::fromUtf8(ReadFile(GoldenPath())).split(QStringLiteral("\r\n"));
    // Stops the test when the golden file could not be read, rather than reporting one mismatch
    // per line.
    ASSERT_GT(golden.size(), 100) << "golden file missing: " << GoldenPath().toStdString();
    // The loop runs to the longer of the two lists, so a missing or extra line on either side
    // fails. `value(i)` gives an empty string past the end.
    for (int i = 0; i < std::max(lines.size(), golden.size()); ++i)
        EXPECT_EQ(lines.value(i).toStdString(), golden.value(i).toStdString()) << "line " << i + 1;
    // Without a stored hash the built-in password is written as a hash, never as text.
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    // The hash taken from the written text verifies "QZT" against the built-in password, so the
    // check ignores case.
    s.AppPasswordHash = hash;
    EXPECT_TRUE(modMain::VerifyAppPassword(s, "QZT"));
    // The random salt may spell anything: the password is looked for in the text without the hash.
    EXPECT_FALSE(lines.join("\r\n").contains("qzt", Qt::CaseInsensitive));
}

TEST_F(SettingsTest, EveryKeyRoundTrips)
{
    const modMain::Settings written = EverythingChanged();
    const modMain::Settings read = Read(modMain::SettingsFileText(written, kWritten));
    modMain::Settings expected = written;
    // The write stores `ExecuteCount` plus one, so 41 written reads back as 42; every other field
    // must come back unchanged.
    expected.ExecuteCount = written.ExecuteCount + 1;
    // The record is compared as a whole first; the field checks below show which part differs.
    EXPECT_TRUE(read == expected);
    // Field by field, so that a failure names the setting.
    EXPECT_EQ(read.ExecuteCount, 42);
    EXPECT_TRUE(read.DisplayFont == written.DisplayFont);
    EXPECT_TRUE(read.GasInst == written.GasInst);
    EXPECT_TRUE(read.GasTable == written.GasTable);
    EXPECT_TRUE(read.DefaultValue1 == written.DefaultValue1);  // DispCalLimit 1 stays 1
    EXPECT_TRUE(read.DefaultValue2 == written.DefaultValue2);
    EXPECT_TRUE(read.SizeValues == written.SizeValues);
    EXPECT_EQ(read.AppPasswordHash, written.AppPasswordHash);
    EXPECT_TRUE(modMain::VerifyAppPassword(read, "sEcReT"));
    EXPECT_FALSE(modMain::VerifyAppPassword(read, "qzt"));
}

// "Last update" shows the general date with four year digits; a file written before, with the
// locale's two-digit year there, reads the same.
TEST_F(SettingsTest, LastUpdateIsTheGeneralDateAndTheOldFormStillReads)
{
    const QString text = modMain::SettingsFileText(EverythingChanged(), kWritten);
    // The date uses four year digits, with no zero padding on month, day or hour, under the
    // fixture's US locale.
    EXPECT_TRUE(text.contains(";      Last update = 3/5/2024 2:07:09 PM\r\n"));
    QString old = text;
    // Only the year form changes: the older two-digit year must give exactly the same record.
    old.replace("Last update = 3/5/2024 2:07:09 PM", "Last update = 3/5/24 2:07:09 PM");
    EXPECT_TRUE(Read(old) == Read(text));
}

TEST_F(SettingsTest, TextsThatTheSyntaxWouldCutAreQuotedAndReadWhole)
{
    // (COMM Settings is written the same way, but no such text is a serial setting: see
    // ValuesThatCannotWorkGiveWayToTheBuiltInOnesAndAreReported.)
    for (const QString& text : {QString("/data/o'neil/zl4"), QString("a;b"), QString("tab\there"), QString("'lead"),
                                QString(" blanks "), QString("plain")}) {
        // Each awkward value goes through both text keys. Apostrophes, semicolons, tabs, a leading
        // quote and outer blanks must all survive the write and the read.
        modMain::Settings s;
        s.DataLocation = text;
        s.FactoryRecordSuffix = text;
        const modMain::Settings read = Read(modMain::SettingsFileText(s, kWritten));
        EXPECT_EQ(read.DataLocation, text);
        EXPECT_EQ(read.FactoryRecordSuffix, text);
    }
    // A value in single quotes followed by a trailing `;` comment reads as the text inside the
    // quotes.
    EXPECT_EQ(Read("DataLocation\t'C:\\ZL4'\t; old form\r\n").DataLocation, "C:\\ZL4");
}

TEST_F(SettingsTest, BadValueInTheMiddleTakesItsDefaultAndReadingGoesOn)
{
    const QString hash = modMain::HashAppPassword("Later");
    // One line per way of failing. Out-of-range or non-numeric values fall back to their built-in
    // value, and `Gas Inst`/`ChgGas` lines with a bad channel or choice are dropped. The lines
    // after them must still be read.
    const modMain::Settings read = Read(
        "Delay\t250\r\n"
        "Timeout\t99999\r\n"                  // too large for its setting
        "Retry\tabc\r\n"                      // not a number
        "Gas Inst\t4\t'X'\tTRUE\tTRUE\r\n"    // no such channel: skipped
        "Gas Inst\t0\t'X'\tTRUE\tTRUE\r\n"
        "Gas Inst\tx\t'X'\tTRUE\tTRUE\r\n"
        "ChgGas\t4\t1\t'X'\tTRUE\r\n"
        "ChgGas\t1\t10\t'X'\tTRUE\r\n"
        "ChgGas\t1\t0\t'X'\tTRUE\r\n"
        "IrCOMM Num\t5\r\n"
        "DefaultValue1\t70000\t20\r\n"
        "ZL-4\t" + hash + "\r\n"
        "DataLocation\t/far/away\r\n");
    EXPECT_EQ(read.Delay, 250);
    // 99999 is refused, so `Timeout` keeps its built-in 3; `Retry`, given "abc", also keeps 3.
    EXPECT_EQ(read.Timeout, 3);
    EXPECT_EQ(read.Retry, 3);
    EXPECT_FALSE(read.GasLocked[0] || read.GasLocked[1] || read.GasLocked[2]);
    // Channels 4, 0 and "x" are all refused, so no gas instrument is set and nothing is locked.
    EXPECT_FALSE(read.GasInst[0] || read.GasInst[1] || read.GasInst[2]);
    EXPECT_TRUE(read.GasTable == modMain::BuiltInGasTable());
    EXPECT_EQ(read.IrCommNum, 5);
    // `DefaultValue1` is optional and dereferenced below, so its presence is asserted first.
    ASSERT_TRUE(read.DefaultValue1);
    // The first field, 70000, gives 90, while the valid second field, 20, is kept.
    EXPECT_EQ(read.DefaultValue1->CalLimit, 90);
    EXPECT_EQ(read.DefaultValue1->LcdBackLight, 20);
    EXPECT_EQ(read.DefaultValue1->AlarmMode, 1);  // missing: its default
    EXPECT_EQ(read.AppPasswordHash, hash);
    EXPECT_EQ(read.DataLocation, "/far/away");
}

TEST_F(SettingsTest, ReadingRulesOfTheFileSyntax)
{
    modMain::Settings built;
    // Every case's line is followed by `IrCOMM Num 9`. Comparing with `built` therefore means the
    // case's own line changed nothing, and `IrCommNum == 9` shows that reading went on.
    built.IrCommNum = 9;  // every case is followed by this line
    // Rules these cases pin down: keys ignore case but not a trailing blank, and an empty field
    // between tabs is dropped while `''` counts as a field. A `;` starts a comment, `-1` for
    // STEL/TWA reads as -101, and missing trailing fields read as 0. Floats are rounded half to
    // even: 12.5 gives 12 and 13.5 gives 14.
    struct Case {
        const char* line;
        std::function<bool(const modMain::Settings&)> check;
    } cases[] = {
        {"timeout\t5", [](auto& s) { return s.Timeout == 5; }},
        {"Timeout \t5", [&](auto& s) { return s.Timeout == built.Timeout; }},  // a blank makes another key
        {"Delay\t\t7", [](auto& s) { return s.Delay == 7; }},                  // empty field vanishes
        {"Auto Load Mode\t''\tTRUE\ttrue", [](auto& s) { return !s.AutoLoad && s.AutoRemoveData && s.AutoTerminate; }},
        {"Retry\t4\t; four tries", [](auto& s) { return s.Retry == 4; }},
        {"; Retry\t4", [&](auto& s) { return s == built; }},
        {"Retry", [&](auto& s) { return s == built; }},
        {"Serial Log File\ton", [](auto& s) { return s.SerialLogFile; }},
        {"Serial Log File\tTRUE", [](auto& s) { return !s.SerialLogFile; }},
        {"Calib. Range\t12.5\t13.5\tx", [](auto& s) { return s.CalibRange == std::array<float, 3>{12, 14, 0}; }},
        {"ChgGas\t1\t3\t'NH3'\tTRUE\tFalse\t1\t'ppm'\t25\t50\t-1\t-1\t1\t100\t50",
         [](auto& s) {
             const auto& c = s.GasTable[0][2];
             // The `-1` given for STEL and TWA in the line reads back as -101, the same form
             // `EverythingChanged` starts from.
             return c.Name == "NH3" && c.Enabled && c.STEL == -101 && c.TWA == -101 && c.FullScale == 100;
         }},
        {"Gas Inst\t3\t'H2S'\tTRUE\tTRUE\t1\t'ppm'\t10\t30\t-1\t10\t0.5\t100\t25\t25\t255",
         [](auto& s) {
             // This line's fields past the gas values fill `GasLocked`, `FactAutoCal` and
             // `GraphColors` for channel 3, which is index 2.
             return s.GasInst[2] && s.GasInst[2]->Stel == -101 && s.GasInst[2]->Twa == 10 && s.GasLocked[2] &&
                    s.FactAutoCal[2] == 25 && s.GraphColors[2] == 255;
         }},
        {"Gas Inst\t1\t'CH4'", [](auto& s) { return s.GasInst[0]->GasFullScale == 0 && s.GraphColors[0] == 0; }},
        {"DefaultValue1\t90\t30\t1\t5\tTRUE\t0", [](auto& s) { return s.DefaultValue1->DispCalLimit == -1; }},
        {"LIMITDAYS\t14", [](auto& s) { return s.LimitDays == 14; }},
        {"ZL-4\t", [&](auto& s) { return s == built; }},
        {"DataLocation\t", [&](auto& s) { return s.DataLocation == built.DataLocation; }},
        {"Size Values\t2.5\t100\tx", [](auto& s) { return s.SizeValues->State == 2 && s.SizeValues->Width == 100 &&
                                                          s.SizeValues->Height == 5760; }},
        {"Font\t'Serif'\t\t'True'", [](auto& s) { return s.DisplayFont.Name == "Serif" && s.DisplayFont.Size == 9 &&
                                                         !s.DisplayFont.Bold; }},
    };
    for (const Case& c : cases) {
        // CRLF, LF and a lone CR must each end a line, or the `IrCOMM Num` line would merge into
        // the case's line.
        for (const char* end : {"\r\n", "\n", "\r"}) {
            const modMain::Settings read = Read(QString::fromUtf8(c.line) + end + "IrCOMM Num\t9" + end);
            EXPECT_TRUE(c.check(read)) << c.line;
            EXPECT_EQ(read.IrCommNum, 9) << c.line;  // the next line is still read
        }
    }
}

TEST_F(SettingsTest, WrittenFormsOfSpecialValues)
{
    modMain::Settings s;
    // Zero for `Timeout`, `Delay` and `Retry` is written as 3, 100 and 3, as the checks below
    // show.
    s.Timeout = 0;
    s.Delay = 0;
    s.Retry = 0;
    s.LimitDays = 30;
    // Only STEL is changed to -101. The line below shows that -101 is written as it stands, while
    // TWA keeps its built-in -1.
    s.GasTable[0][0].STEL = -101;
    const QStringList lines = WrittenLines(modMain::SettingsFileText(s, kWritten));
    EXPECT_TRUE(lines.contains("Timeout\t3"));
    EXPECT_TRUE(lines.contains("Delay\t100"));
    EXPECT_TRUE(lines.contains("Retry\t3"));
    EXPECT_TRUE(lines.contains("ChgGas\t1\t1\t'CH4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-101\t-1\t1\t100\t50"));
    // `LIMITDAYS` is never written, even when set to 30.
    EXPECT_TRUE(lines.filter("LIMITDAYS", Qt::CaseInsensitive).isEmpty());
    // No `ChgGas` line is written for channel 3, nor for choice 9 of channel 1.
    EXPECT_TRUE(lines.filter("ChgGas\t3").isEmpty());
    EXPECT_TRUE(lines.filter("ChgGas\t1\t9").isEmpty());
    // An empty `DataLocation` is written as its key with an empty value.
    EXPECT_TRUE(lines.contains("DataLocation\t"));
}

TEST_F(SettingsTest, DecimalCommaLocaleWritesAndReadsCommasAndStillReadsPoints)
{
    // This guard, declared inside the test, sets a German locale so that numbers use a decimal
    // comma.
    const LocaleGuard comma(QLocale::German, QLocale::Germany);
    const modMain::Settings written = EverythingChanged();
    const QString text = modMain::SettingsFileText(written, kWritten);
    EXPECT_TRUE(text.contains("Prt Width\t2,5\t3\r\n"));
    EXPECT_TRUE(text.contains("Font\t'DejaVu Sans'\t10,5\t"));
    modMain::Settings expected = written;
    expected.ExecuteCount += 1;
    // Comma-written floats must read back to the same record, apart from the incremented count.
    EXPECT_TRUE(Read(text) == expected);

    // Decimal points are still accepted under the comma locale.
    const modMain::Settings points = Read("Prt Width\t2.5\t1.75\r\nSize Values\t1\t7680.5\t5760\r\n");
    EXPECT_EQ(points.PrtWidth, (std::array<float, 2>{2.5f, 1.75f}));
    EXPECT_EQ(points.SizeValues->Width, 7680.5f);
}

TEST_F(SettingsTest, OldScrambledPasswordIsReplacedByAHashOfTheBuiltInPassword)
{
    const QString path = dir.filePath("ZL4.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file of the older kind, with a scrambled password line between other settings.
        f.write(";\r\nExecute Count\t3\r\nZL-4\tBJBJCJBJBJAJCJAJBJDJCJAJ\r\n;\r\nDataLocation\t/d\r\n");
    }
    modMain::Settings s;
    modMain::ReadSettingsFile(path, s);
    EXPECT_EQ(s.ExecuteCount, 3);
    EXPECT_EQ(s.DataLocation, "/d");
    // An empty hash means the built-in password applies. The checks below accept it in any case
    // and refuse the Japanese default.
    EXPECT_TRUE(s.AppPasswordHash.isEmpty());
    EXPECT_TRUE(modMain::VerifyAppPassword(s, "qzt"));
    EXPECT_TRUE(modMain::VerifyAppPassword(s, "QzT"));
    EXPECT_FALSE(modMain::VerifyAppPassword(s, "Mofas"));

    // Writing replaces the scrambled line with a hash of the built-in password.
    ASSERT_EQ(modMain::WriteSettingsFile(path, s, kWritten), "");
    const QString text = QString::fromUtf8(ReadFile(path));
    // The hash is masked first, so that a random salt cannot contain the searched text by chance.
    EXPECT_FALSE(WrittenLines(text).join("\r\n").contains("BJBJCJ"));
    modMain::Settings again;
    modMain::ReadSettingsFile(path, again);
    // 3 read, written as 4, read as 4: only the write adds one.
    EXPECT_EQ(again.ExecuteCount, 4);
    EXPECT_TRUE(modMain::IsAppPasswordHash(again.AppPasswordHash));
    EXPECT_TRUE(modMain::VerifyAppPassword(again, "QZT"));
    EXPECT_FALSE(modMain::VerifyAppPassword(again, "qz"));
}

TEST_F(SettingsTest, BuiltInPasswordFollowsTheLanguageOfTheTexts)
{
    EXPECT_EQ(modMain::DefaultAppPassword(), "qzt");
    modMain::SetMessageLanguageOverride("JP");
    // The built-in password depends on the message language, and the check below ignores case.
    EXPECT_EQ(modMain::DefaultAppPassword(), "Mofas");
    const modMain::Settings s;
    EXPECT_TRUE(modMain::VerifyAppPassword(s, "MOFAS"));
}

TEST_F(SettingsTest, FilesOnDisk)
{
    // No file: nothing changes. The first write creates it with Execute Count 1.
    modMain::Settings s;
    // With no file at the path, reading leaves every setting as it was.
    modMain::ReadSettingsFile(dir.filePath("ZL4.ini"), s);
    EXPECT_TRUE(s == modMain::Settings{});
    // A trailing slash on the folder does not double the separator.
    EXPECT_EQ(modMain::SettingsFilePath(dir.path() + "/"), dir.path() + "/ZL4.ini");
    EXPECT_EQ(modMain::SettingsFilePath(dir.path()), dir.path() + "/ZL4.ini");
    // The default count of 0 is written as 1.
    ASSERT_EQ(modMain::WriteSettingsFile(modMain::SettingsFilePath(dir.path()), s, kWritten), "");
    modMain::ReadSettingsFile(dir.filePath("ZL4.ini"), s);
    EXPECT_EQ(s.ExecuteCount, 1);

    // A failed write reports and leaves the good file in place.
    const QByteArray before = ReadFile(dir.filePath("ZL4.ini"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("ZL4.ini.d"));
    // A missing parent folder and a directory at the name must both return an error text.
    EXPECT_NE(modMain::WriteSettingsFile(dir.filePath("missing/ZL4.ini"), s, kWritten), "");
    EXPECT_NE(modMain::WriteSettingsFile(dir.filePath("ZL4.ini.d"), s, kWritten), "");
    // Neither failure may touch the existing good file.
    EXPECT_EQ(ReadFile(dir.filePath("ZL4.ini")), before);

    // A file from an older program in a Windows code page keeps its characters.
    {
        QFile f(dir.filePath("old.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte 0xB5 on its own is not valid UTF-8. The expected value is the same byte taken
        // as a single-byte code page character, shown here in UTF-8 form.
        f.write("Factory Record Suffix\t\xB5g\r\n");
    }
    modMain::ReadSettingsFile(dir.filePath("old.ini"), s);
    EXPECT_EQ(s.FactoryRecordSuffix, QString::fromUtf8("\xC2\xB5g"));
}

TEST_F(SettingsTest, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    const QString path = modMain::SettingsFilePath(dir.path());
    modMain::Settings s;
    s.AutoLoad = true;
    s.DataLocation = "/srv/zl4";
    // A first good write, whose bytes must survive the failed one.
    ASSERT_EQ(modMain::WriteSettingsFile(path, s, kWritten), "");
    const QByteArray before = ReadFile(path);

    // The disk fills up after the first 100 bytes of the new file.
    s.DataLocation = "/elsewhere";
    // The size limit makes the write fail once the new file passes 100 bytes, and the error ends
    // with the system's text for `EFBIG`.
    const QString error =
        testsupport::WithFileSizeLimit(100, [&] { return modMain::WriteSettingsFile(path, s, kWritten); });
    EXPECT_TRUE(error.startsWith("The settings file " + path + " cannot be written: ")) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
    EXPECT_EQ(ReadFile(path), before);
    // `QDir::Hidden` is included so that a leftover dot-named temporary file would show up; only
    // the settings file may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ZL4.ini"});
}

// The settings file is outside input. One far over any size the program writes, and anything at
// its name that is no file (a FIFO, a device, a socket, or a link to one), is refused unread with
// the reason at the start, in the user's language, never waited on, and the exit leaves it as it
// was (the built-in settings of this run do not replace what the user may want back). A link is
// followed to an ordinary file as the writing follows it.
TEST_F(SettingsTest, AFileFarOverAnyRealSizeOrNoFileIsToldAtTheStartAndKept)
{
    const support::Watchdog watchdog(120, "the start's reading of a settings file");
    constexpr qint64 kBound = modMain::kMaxSettingsFileBytes;
    // 256 MiB, that is 268435456 bytes, far over `kBound`.
    constexpr qint64 kHuge = qint64(256) << 20;
    enum Shape { File, LinkToFile, Fifo, LinkToFifo, Device, LinkToZeroDevice, Socket };
    const QString tooLarge = "it is larger than any settings file the program writes (over 1048576\u00a0bytes)";
    const QString tooLargeJapanese = "このプログラムが書くどの設定ファイルよりも大きいサイズです (1048576\u00a0バイトを超えています)";
    const QString fifo = "it is a FIFO, not a file";
    const QString device = "it is a device, not a file";
    const struct {
        const char* name;
        const char* language;
        Shape shape;
        qint64 size;  // the file "Retry 5" and zeros to this size (sparse)
        bool read;    // its Retry line is taken
        QString told; // the start's reason after "The settings file <path> is not read: "
    } cases[] = {
        {"a file at the bound", "EN", File, kBound, true, ""},
        {"a file a byte over the bound", "EN", File, kBound + 1, false, tooLarge},
        {"a sparse file of 256 MiB", "EN", File, kHuge, false, tooLarge},
        {"a sparse file of 256 MiB, in Japanese", "JP", File, kHuge, false, tooLargeJapanese},
        {"a link to a sparse file of 256 MiB", "EN", LinkToFile, kHuge, false, tooLarge},
        {"a link to a small file", "EN", LinkToFile, 0, true, ""},
        {"a FIFO", "EN", Fifo, 0, false, fifo},
        {"a FIFO, in Japanese", "JP", Fifo, 0, false, "ファイルではなく FIFO です"},
        // The devices are copies of /dev/zero of the test's own: a save that replaced what the
        // link leads to would replace the machine's /dev/zero (the tests run as root).
        {"a zero device", "EN", Device, 0, false, device},
        {"a link to a FIFO elsewhere", "EN", LinkToFifo, 0, false, fifo},
        {"a link to a zero device elsewhere", "EN", LinkToZeroDevice, 0, false, device},
        {"a socket", "EN", Socket, 0, false, "it is a socket, not a file"},
    };
    const modMain::Settings previous = modMain::CurrentSettings;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modMain::SetMessageLanguageOverride(QString::fromLatin1(c.language));
        const QString folder = dir.filePath(QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = modMain::SettingsFilePath(folder);
        const QString target = dir.filePath(QString::number(n) + "-elsewhere.ini");
        // Linked shapes put the real object at `target`, outside the application folder, and a
        // link at the settings name.
        const bool linked = c.shape == LinkToFile || c.shape == LinkToFifo || c.shape == LinkToZeroDevice;
        const QString planted = linked ? target : path;
        const QByteArray native = QFile::encodeName(planted);
        if (c.shape == File || c.shape == LinkToFile) {
            QFile f(planted);
            // The line is 9 bytes: R, e, t, r, y, tab, 5, CR, LF.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("Retry\t5\r\n") == 9);
            f.close();
            if (c.size > 0) {
                // `truncate` grows the file with zeros without writing them, so even 256 MiB uses
                // almost no disk.
                ASSERT_EQ(::truncate(native.constData(), c.size), 0);
            }
        } else if (c.shape == Fifo || c.shape == LinkToFifo) {
            ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
        } else if (c.shape == Socket) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The path must fit in `sun_path` with room for its terminating zero.
            ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
            std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // Binding creates the socket file at the path; closing the descriptor leaves that file
            // in place.
            ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(s);
        } else if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0) {
            // Only root makes devices: the FIFO's row holds the rule elsewhere.
            if (testsupport::EveryTestMustRun())
                ADD_FAILURE() << "no device could be made here: " << std::strerror(errno);
            // Without a device this case is skipped, unless `EveryTestMustRun` made it a failure
            // above.
            continue;
        }
        if (linked) {
            ASSERT_TRUE(QFile::link(target, path));
        }
        struct stat before{};
        // `stat` follows a link, so `before` records the inode, kind and size of what the name
        // leads to.
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);

        // The settings start from built-in values, so `Retry` 5 can only come from the file.
        modMain::CurrentSettings = modMain::Settings{};
        const QStringList texts = modMain::LoadSettingsFile(folder);
        const qint16 retry = modMain::CurrentSettings.Retry;
        const QString error = modMain::SaveSettingsFile(folder);
        EXPECT_EQ(retry, c.read ? 5 : modMain::Settings{}.Retry);
        // Keeping a refused file is not a write error: the exit returns an empty text in every
        // case.
        EXPECT_EQ(error, "");
        if (c.told.isEmpty()) {
            EXPECT_EQ(texts, QStringList());
            // The exit writes the settings of the run at the name (through a link, as always).
            EXPECT_TRUE(WrittenLines(QString::fromUtf8(ReadFile(path))).contains(QStringLiteral("Retry\t%1").arg(retry)));
            continue;
        }
        const QString file = QDir::toNativeSeparators(path);
        const QString expected = QLatin1String(c.language) == QLatin1String("JP")
            ? "設定ファイル " + file + " は読み込みません: " + c.told + "。既定の設定を使い、ファイルはそのまま残します。"
              "この実行で変えた設定は保存されません。設定を保存するには、このファイルを別の場所へ移してください。"
            : "The settings file " + file + " is not read: " + c.told + ". The built-in settings apply, and the file "
              "is kept as it is: settings changed in this run are not saved. Move the file away to have them saved again.";
        // The start gives one text: the reason with its language's ending, then the same advice
        // for every refused case.
        EXPECT_EQ(texts.join(u'\n').toStdString(), expected.toStdString());
        // Kept: the same thing (through the same link), of the same kind and size.
        struct stat after{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
        // Same inode, kind and size: the save did not replace, recreate or grow what the name
        // leads to.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(QFileInfo(path).isSymLink(), linked);
        if (c.shape == File || c.shape == LinkToFile) {
            QFile kept(path);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            // Only the first 9 bytes are read, because a sparse file is zeros past that.
            EXPECT_EQ(kept.read(9), QByteArray("Retry\t5\r\n"));
        }
    }
    modMain::CurrentSettings = previous;
}

// A value the program cannot work with gives way to the built-in one: the reading names the line
// and says what holds instead, and the next write stores the working value. The reading goes on.
TEST_F(SettingsTest, ValuesThatCannotWorkGiveWayToTheBuiltInOnesAndAreReported)
{
    const QString builtInValue = "the value cannot work; the built-in value %1 is used instead";
    const QString builtInPassword = "it holds no password this program can check; the built-in password applies";
    QString damagedHash = modMain::HashAppPassword("Secret");
    // The parameter tag is changed so that the hash no longer holds a form the program can check.
    damagedHash.replace("$m=", "$q=");
    struct Case {
        QString line;     // as the file holds it
        QString shown;    // as the report shows it
        QString outcome;  // what the report says holds instead
        QString written;  // the line the next write holds
        std::function<bool(const modMain::Settings&)> check;
    } cases[] = {
        {"Timeout\t-1", "Timeout -1", builtInValue.arg(3), "Timeout\t3", [](auto& s) { return s.Timeout == 3; }},
        {"Timeout\t0", "Timeout 0", builtInValue.arg(3), "Timeout\t3", [](auto& s) { return s.Timeout == 3; }},
        {"Timeout\t0.4", "Timeout 0.4", builtInValue.arg(3), "Timeout\t3", [](auto& s) { return s.Timeout == 3; }},
        {"Timeout\tsoon", "Timeout soon", builtInValue.arg(3), "Timeout\t3", [](auto& s) { return s.Timeout == 3; }},
        {"Timeout\t40000", "Timeout 40000", builtInValue.arg(3), "Timeout\t3", [](auto& s) { return s.Timeout == 3; }},
        {"Retry\t0", "Retry 0", builtInValue.arg(3), "Retry\t3", [](auto& s) { return s.Retry == 3; }},
        {"Retry\t-2", "Retry -2", builtInValue.arg(3), "Retry\t3", [](auto& s) { return s.Retry == 3; }},
        {"COMM Settings\tfast please", "COMM Settings fast please", builtInValue.arg("921600,n,8,1"),
         "COMM Settings\t921600,n,8,1", [](auto& s) { return s.CommSettings == "921600,n,8,1"; }},
        {"COMM Settings\t921600,x,8,1", "COMM Settings 921600,x,8,1", builtInValue.arg("921600,n,8,1"),
         "COMM Settings\t921600,n,8,1", [](auto& s) { return s.CommSettings == "921600,n,8,1"; }},
        {"COMM Settings\t921600,n,8", "COMM Settings 921600,n,8", builtInValue.arg("921600,n,8,1"),
         "COMM Settings\t921600,n,8,1", [](auto& s) { return s.CommSettings == "921600,n,8,1"; }},
        {"COMM Settings\t''", "COMM Settings ''", builtInValue.arg("921600,n,8,1"), "COMM Settings\t921600,n,8,1",
         [](auto& s) { return s.CommSettings == "921600,n,8,1"; }},
        {"Prt Width\t-2\t3", "Prt Width -2 3", builtInValue.arg(1), "Prt Width\t1\t3",
         [](auto& s) { return s.PrtWidth == std::array<float, 2>{1, 3}; }},
        {"Prt Width\t2\t1e30", "Prt Width 2 1e30", builtInValue.arg(1), "Prt Width\t2\t1",
         [](auto& s) { return s.PrtWidth == std::array<float, 2>{2, 1}; }},
        {"Prt Width\t0\t100.5", "Prt Width 0 100.5", builtInValue.arg(1), "Prt Width\t1\t1",
         [](auto& s) { return s.PrtWidth == std::array<float, 2>{1, 1}; }},
        // The password line is named by its key only: an old scrambled password is not repeated.
        {"ZL-4\tBJBJCJBJBJAJCJAJBJDJCJAJ", "ZL-4", builtInPassword, {},
         [](auto& s) { return s.AppPasswordHash.isEmpty() && modMain::VerifyAppPassword(s, "qzt"); }},
        {"ZL-4\t" + damagedHash, "ZL-4", builtInPassword, {},
         [](auto& s) { return s.AppPasswordHash.isEmpty() && modMain::VerifyAppPassword(s, "qzt"); }},
    };
    for (const Case& c : cases) {
        modMain::Settings read;
        // The comment line in front makes each case's line number 2, and the trailing `IrCOMM`
        // line shows that reading goes on after a replaced value.
        const QList<modMain::ReplacedLine> replaced =
            modMain::ReadSettingsText("; a comment\r\n" + c.line + "\r\nIrCOMM Num\t9\r\n", read);
        EXPECT_TRUE(c.check(read)) << c.line.toStdString();
        EXPECT_EQ(read.IrCommNum, 9) << c.line.toStdString();
        ASSERT_EQ(replaced.size(), 1) << c.line.toStdString();
        EXPECT_EQ(replaced[0].number, 2) << c.line.toStdString();
        EXPECT_EQ(replaced[0].line, c.shown) << c.line.toStdString();
        EXPECT_EQ(replaced[0].outcome, c.outcome) << c.line.toStdString();
        // The next write must hold the working value, not the one the file gave.
        const QStringList written = WrittenLines(modMain::SettingsFileText(read, kWritten));
        if (!c.written.isEmpty()) {
            EXPECT_TRUE(written.contains(c.written)) << c.line.toStdString();
        }
        // What is written back is read back without a report.
        modMain::Settings again;
        // What was written from a replaced value reads back with no report.
        EXPECT_TRUE(modMain::ReadSettingsText(modMain::SettingsFileText(read, kWritten), again).isEmpty())
            << c.line.toStdString();
    }

    // After a good password line a broken one leaves that password in force, and says so.
    const QString hash = modMain::HashAppPassword("Secret");
    modMain::Settings read;
    const QList<modMain::ReplacedLine> replaced = modMain::ReadSettingsText("ZL-4\t" + hash + "\nZL-4\tjunk\n", read);
    EXPECT_EQ(read.AppPasswordHash, hash);
    EXPECT_EQ(replaced, (QList<modMain::ReplacedLine>{
                            {2, "ZL-4", "it holds no password this program can check; the password of an earlier line applies"}}));
}

// Values that work are taken as they stand and nothing is reported, at the edges of their ranges too.
TEST_F(SettingsTest, ValuesThatWorkAreTakenWithoutAReport)
{
    const QString hash = modMain::HashAppPassword("Secret");
    // Edge values that are accepted without a report: `Timeout` from 1 to 32767, with 4.6 rounded
    // to 5; `Retry` 1 and 50; the listed serial forms; and `Prt Width` from 1 to 100.
    struct Case {
        QString line;
        std::function<bool(const modMain::Settings&)> check;
    } cases[] = {
        {"Timeout\t1", [](auto& s) { return s.Timeout == 1; }},
        {"Timeout\t32767", [](auto& s) { return s.Timeout == 32767; }},
        {"Timeout\t4.6", [](auto& s) { return s.Timeout == 5; }},
        {"Retry\t1", [](auto& s) { return s.Retry == 1; }},
        {"Retry\t50", [](auto& s) { return s.Retry == 50; }},
        {"COMM Settings\t115200,e,7,2", [](auto& s) { return s.CommSettings == "115200,e,7,2"; }},
        {"COMM Settings\t9600,N,8,1.5", [](auto& s) { return s.CommSettings == "9600,N,8,1.5"; }},
        {"Prt Width\t1\t100", [](auto& s) { return s.PrtWidth == std::array<float, 2>{1, 100}; }},
        {"Prt Width\t2.5\t99.5", [](auto& s) { return s.PrtWidth == std::array<float, 2>{2.5f, 99.5f}; }},
        {"ZL-4\t" + hash, [&](auto& s) { return s.AppPasswordHash == hash; }},
        // Keys outside these rules keep reading as they did.
        {"Delay\t-5", [](auto& s) { return s.Delay == -5; }},
        {"Timeout", [](auto& s) { return s.Timeout == modMain::Settings{}.Timeout; }},
    };
    for (const Case& c : cases) {
        modMain::Settings read;
        // An empty list means no line was replaced.
        EXPECT_TRUE(modMain::ReadSettingsText(c.line + "\r\n", read).isEmpty()) << c.line.toStdString();
        EXPECT_TRUE(c.check(read)) << c.line.toStdString();
    }
}

// The program's own reading: one text per replaced line, naming the file and the line; the exit
// writes the working values back.
TEST_F(SettingsTest, TheProgramsReadingNamesTheFileAndTheLineAndTheExitWritesTheWorkingValue)
{
    const QString path = modMain::SettingsFilePath(dir.path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(";\r\nTimeout\t-1\r\nRetry\t5\r\nPrt Width\t-3\t2\r\nZL-4\tBJBJCJBJBJAJCJAJBJDJCJAJ\r\n");
    }
    const modMain::Settings previous = modMain::CurrentSettings;
    modMain::CurrentSettings = modMain::Settings{};
    // `LoadSettingsFile` fills the global settings and returns the texts; `SaveSettingsFile` right
    // after writes them to the same file.
    const QStringList texts = modMain::LoadSettingsFile(dir.path());
    const QString error = modMain::SaveSettingsFile(dir.path());
    const modMain::Settings kept = modMain::CurrentSettings;
    // The global settings are put back before any assertion can end the test.
    modMain::CurrentSettings = previous;
    const QString file = QDir::toNativeSeparators(path);
    // One text per replaced line, in file order, each naming the native path and the line number
    // counted from 1.
    EXPECT_EQ(texts, QStringList({"The settings file " + file + ", line 2 \"Timeout -1\": the value cannot work; "
                                  "the built-in value 3 is used instead.",
                                  "The settings file " + file + ", line 4 \"Prt Width -3 2\": the value cannot work; "
                                  "the built-in value 1 is used instead.",
                                  "The settings file " + file + ", line 5 \"ZL-4\": it holds no password this program "
                                  "can check; the built-in password applies."}));
    ASSERT_EQ(error, "");
    const QStringList written = WrittenLines(QString::fromUtf8(ReadFile(path)));
    EXPECT_FALSE(written.contains("Timeout\t-1"));
    EXPECT_TRUE(written.contains("Timeout\t3"));
    EXPECT_TRUE(written.contains("Retry\t5"));
    // The refused -3 became the built-in 1, while the valid 2 is kept.
    EXPECT_TRUE(written.contains("Prt Width\t1\t2"));
    EXPECT_EQ(kept.Retry, 5);
    modMain::Settings again;
    // Reading back the written file reports nothing, and the built-in password still verifies.
    EXPECT_TRUE(modMain::ReadSettingsFile(path, again).isEmpty());
    EXPECT_TRUE(modMain::VerifyAppPassword(again, "qzt"));
}

TEST_F(SettingsTest, BuiltInDefaultsKeepWhatTheFileGaveWhereTheyApplyOnlyWhileUnset)
{
    modMain::Settings s;
    s.CalibRange = {0, 20, 0};
    s.PrtWidth = {0, 150};
    s.CalUnitOnWait = 0;
    s.CalSpanOnWait = 10;
    s.GraphColors = {1, 2, 3};
    s.CompletelyView = false;
    // The file-given values here include zeros where nothing was set. Zeros are filled with the
    // built-in value and set values are kept: `CalibRange` 0, 20, 0 becomes 50, 20, 25, and
    // `CalSpanOnWait` 10 stays.
    modMain::ApplyBuiltInDefaults(s, "/app");
    EXPECT_EQ(s.DataLocation, "/app");
    EXPECT_EQ(s.CalibRange, (std::array<float, 3>{50, 20, 25}));
    // Both print widths become 1: the 0 is filled, and 150 is replaced as well.
    EXPECT_EQ(s.PrtWidth, (std::array<float, 2>{1, 1}));
    EXPECT_EQ(s.CalUnitOnWait, 45);
    EXPECT_EQ(s.CalSpanOnWait, 10);
    // `GraphColors` given as 1, 2, 3 are replaced by the built-in colors, and `CompletelyView`
    // becomes true again.
    EXPECT_EQ(s.GraphColors, (std::array<int32_t, 3>{65280, 16711680, 33023}));
    EXPECT_TRUE(s.CompletelyView);
}

}  // namespace
