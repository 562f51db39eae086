// Answers of multi-valued options, passwords, maintenance and dates.
#include "AnswerTestSupport.h"

using I = const clsInstrument&;
using L = const uclZmif&;
using C = clsInstrument&;

// Several rows below are refused for their token count alone, while a few other odd payloads are
// still accepted.
TEST(AnswersOptions, Table)
{
    RunAnswerCases({
        {"stealth write compares token 0 only",
         [](C i) {
             // Both stealth values are 1 but the echo is "1,0". The row expects acceptance because
             // only token 0 is compared.
             i.SetStealth(1);
             i.SetStealthMoter(1);
         },
         "B0,W,1,0", true, nullptr},
        {"bump timing with three tokens", nullptr, "BU,R,2,1,0", false,
         [](I i, L) { EXPECT_EQ(i.BumpTime(), 2); }},
        {"bump timing", nullptr, "BU,R,A,1,0,3", true,
         [](I i, L) {
             // "A" is read as hexadecimal 10, and token 3 gives the fail-after count. With only
             // three tokens the answer is refused, yet BumpTime already holds 2.
             EXPECT_EQ(i.BumpTime(), 10);
             EXPECT_EQ(i.BumpFailAfter(), 3);
             EXPECT_FALSE(i.Change_BumpTime());
         }},
        {"initial-go refused with NAK", nullptr, AnswerTest::WithFirst("OI,R,", ZmFrame::NAK), true,
         [](I i, L) {
             // A NAK counts as an accepted answer. It sets both initial-go values to -1 and raises
             // both flags, while a single token without a NAK is refused.
             EXPECT_EQ(i.BumpInitialGo(), -1);
             EXPECT_EQ(i.CalInitialGo(), -1);
             EXPECT_TRUE(i.Change_BumpInitialGo());
             EXPECT_TRUE(i.Change_CalInitialGo());
         }},
        {"initial-go with one token and no NAK", nullptr, "OI,R,1", false, nullptr},
        {"all-gas bump check not a number", nullptr, "BW,R,X", true,
         [](I i, L) {
             // A non-numeric value is accepted, stored as -1, and its flag is lowered.
             EXPECT_EQ(i.BumpCheckALL(), -1);
             EXPECT_FALSE(i.Change_BumpCheckALL());
         }},
        {"all-gas calibration check echo differs, still accepted", [](C i) { i.SetCalCheckALL(1); },
         "SW,W,0", true, nullptr},
        {"confirmation leaves the time's flag raised", nullptr, "XB,R,1,5", true,
         [](I i, L) {
             // The read lowers the confirmation flag, while the time's flag stays raised.
             EXPECT_EQ(i.ConfirmationTime(), 5);
             EXPECT_FALSE(i.Change_Confirmation());
             EXPECT_TRUE(i.Change_ConfirmationTime());
         }},
        {"SpecType 2", nullptr, "UJ,R,2", false, nullptr},
        {"SpecType 1", nullptr, "UJ,R,1", true, [](I i, L) { EXPECT_EQ(i.SpecType(), "1"); }},
        {"SpecType echo is exact", [](C i) { i.SetSpecType("1"); }, "UJ,W, 1", false, nullptr},
        {"SpecNo echo trimmed", [](C i) { i.SetSpecNo("S1"); }, "BS,W, S1 ", true, nullptr},
        {"zero follower with one token", nullptr, "UZ,R,1", false,
         [](I, L l) { EXPECT_TRUE(LogEntries(l).contains("<<< Format error >>>")); }},
        {"zero follower with a letter: no log line", nullptr, "UZ,R,1,A", false,
         [](I, L l) { EXPECT_FALSE(LogEntries(l).contains("<<< Format error >>>")); }},
        {"zero suppression", nullptr, "US,R,1,0", true,
         [](I i, L) {
             // UJ accepts 1 and refuses 2. A SpecType echo must match exactly, while a SpecNo echo
             // is compared trimmed.
             EXPECT_EQ(i.ZeroSuppress(0), 1);
             EXPECT_FALSE(i.Change_ZeroSuppress());
         }},
        {"zero suppression write with one token", nullptr, "US,W,1", false,
         [](I, L l) { EXPECT_TRUE(LogEntries(l).contains("<<< Response error >>>")); }},
        {"man-down with three tokens keeps what it stored", nullptr, "AN,R,1,1,2", true,
         [](I i, L) {
             // Three tokens are accepted. The third token ends up in ManDown1, and ManDown2 keeps
             // 0.
             EXPECT_EQ(i.Panic(), 1);
             EXPECT_EQ(i.ManDown1(), 2);
             EXPECT_EQ(i.ManDown2(), 0);
         }},
        {"maintenance password stored unchanged", nullptr, "MP,R,1,12 4", true,
         [](I i, L) {
             EXPECT_EQ(i.UseMaintePassword(), 1);
             // The password is stored as sent, with its inner blank.
             EXPECT_EQ(i.MaintePassword(), "12 4");
             EXPECT_FALSE(i.Change_MaintePassword());
         }},
        {"password echo with a trailing blank", [](C i) {
             i.SetUseMaintePassword(1);
             i.SetMaintePassword("1234");
         },
         "MP,W,1,1234 ", true, nullptr},
        {"password itself ending in a blank", [](C i) {
             // The echo "1234 " matches a stored "1234" but not a stored "1234 ". So the echo is
             // trimmed before the comparison, while the stored password is not.
             i.SetUseMaintePassword(1);
             i.SetMaintePassword("1234 ");
         },
         "MP,W,1,1234 ", false, nullptr},
        {"maintenance with three tokens", nullptr, "MR,R,1,0,0", false,
         [](I, L l) { EXPECT_TRUE(LogEntries(l).contains("<<< Format error >>>")); }},
        {"maintenance dates written back are stored", nullptr, "PS,W,210101,220202", true,
         [](I i, L) {
             // The write answer stores the dates it carries: the second token becomes
             // MainteDate(1) with its flag down. By contrast, two tokens for the sensor dates are
             // refused and SensorDate(0) stays at "000101".
             EXPECT_EQ(i.MainteDate(1), "220202");
             EXPECT_FALSE(i.Change_MainteDate(1));
         }},
        {"sensor dates with two tokens", nullptr, "W9,R,210101,220202", false,
         [](I i, L) { EXPECT_EQ(i.SensorDate(0), "000101"); }},
    });
}
