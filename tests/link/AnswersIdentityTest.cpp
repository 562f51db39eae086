// Answers of identity, ID lists, clock and firmware.
#include "AnswerTestSupport.h"

#include "core/OleDate.h"

using I = const clsInstrument&;
using L = const uclZmif&;

// Each row gives a name, an optional set-up on the instrument, the answer text, whether the answer
// must be accepted, and an optional check on the instrument and link afterwards.
TEST(AnswersIdentity, Table)
{
    RunAnswerCases({
        {"serial number read, trimmed; bump function on, its flag left raised", nullptr,
         "IN,R, SN-1 ", true,
         [](I i, L) {
             EXPECT_EQ(i.SerialNo(), "SN-1");
             // The serial number's own change flag is lowered by the read, but reading it sets the
             // bump function to 1 and leaves that flag raised.
             EXPECT_FALSE(i.Change_SerialNo());
             EXPECT_EQ(i.BumpFunction(), 1);
             EXPECT_TRUE(i.Change_BumpFunction());
         }},
        {"serial echo differing only in blanks", [](clsInstrument& i) { i.SetSerialNo("SN-1"); },
         "IN,W,SN-1      ", true, nullptr},
        {"serial echo differing", [](clsInstrument& i) { i.SetSerialNo("SN-1"); }, "IN,W,SN-2", false,
         nullptr},
        {"second serial number", nullptr, "HN,R, D-9 ", true,
         [](I i, L) {
             // The second serial number is trimmed the same way, and its flag is lowered too.
             EXPECT_EQ(i.DummySerial(), "D-9");
             EXPECT_FALSE(i.Change_DummySerial());
         }},
        {"current station ID is the rest of the payload", nullptr, "XS,R,**,ST A,B", true,
         [](I i, L) {
             // Everything after the "**" entry field is kept as one value, so the comma inside "ST
             // A,B" does not split it.
             EXPECT_EQ(i.StationID(), "ST A,B");
             EXPECT_FALSE(i.Change_StationID());
         }},
        {"station list entry 0A keeps its comma and blanks", nullptr, "XS,R,0A,AB,CD  ", true,
         [](I i, L) {
             // The entry number "0A" is read as hexadecimal, so the text lands in slot 10, and the
             // payload after it is kept whole, comma and trailing blanks included.
             EXPECT_EQ(i.StationList(10), "AB,CD  ");
             EXPECT_FALSE(i.Change_StationList(10));
         }},
        {"user list entry 80 is beyond the list: accepted, nothing changes",
         [](clsInstrument& i) { i.SetUserList(127, "KEEP"); }, "XZ,R,80,X", true,
         [](I i, L) {
             // Hexadecimal 80 is 128, one past slot 127, so the answer is accepted but no slot is
             // written: slot 127 keeps its set-up value and slot 128 reads empty.
             EXPECT_EQ(i.UserList(127), "KEEP");
             EXPECT_EQ(i.UserList(128), "");
         }},
        {"entry number not hexadecimal", nullptr, "XZ,R,ZZ,X", false, nullptr},
        {"list write is a plain answer", nullptr, "XS,W,01", true, nullptr},
        {"clock", nullptr, "HC,R,200116123456", true,
         [](I i, L) {
             // "200116123456" is read as YYMMDDhhmmss: 20 becomes 2020, then 01, 16, 12:34:56.
             EXPECT_DOUBLE_EQ(i.SysDate(), OleDateFromParts(2020, 1, 16, 12, 34, 56));
             // The offset is the local clock minus the instrument's, and the tolerance of two
             // seconds is written in days (2/86400), as OLE dates count days.
             EXPECT_NEAR(i.SysDateOffset(), OleNow() - i.SysDate(), 2.0 / 86400);
         }},
        {"clock of month 13", nullptr, "HC,R,201316123456", false,
         [](I i, L l) {
             // A month of 13 is refused. The fail line keeps only code and direction, the log
             // quotes the raw payload, and a payload of ten characters is refused without leaving
             // a fail line.
             EXPECT_EQ(i.FailLine(), "HC,R");
             EXPECT_TRUE(LogEntries(l).contains("<<< improper date at HC >>> 201316123456"));
         }},
        {"clock of ten characters: no log line", nullptr, "HC,R,2001161234", false,
         [](I i, L) { EXPECT_EQ(i.FailLine(), ""); }},
        {"firmware number", nullptr, "VP,R,0123", true, [](I i, L) { EXPECT_EQ(i.RomNumber(), 123); }},
        {"firmware number not numeric", [](clsInstrument& i) { i.SetRomNumber(7); }, "VP,R,ABC", false,
         [](I i, L) { EXPECT_EQ(i.RomNumber(), 7); }},
        {"checksum hexadecimal", nullptr, "VS,R,ABCD", true, [](I i, L) { EXPECT_EQ(i.SUM(), "ABCD"); }},
        {"checksum not hexadecimal", nullptr, "VT,R,XYZ", false, nullptr},
        {"sub firmware text untested", nullptr, "VQ,R,v1 ", true,
         [](I i, L) { EXPECT_EQ(i.SUBRomNumber(), "v1 "); }},
    });
}
