// Answers of alarm levels, allowed ranges and the single-valued settings.
#include "AnswerTestSupport.h"

using I = const clsInstrument&;
using L = const uclZmif&;
using C = clsInstrument&;

TEST(AnswersSettings, LevelsAndRanges)
{
    // STEL writes need numbers: a word is refused, while two numbers are accepted whatever the
    // model holds.
    RunAnswerCases({
        {"both alarm levels stars", nullptr, "A2,R,********,********", true,
         [](I i, L) {
             // Stars become -101 in both slots, and both change flags are lowered.
             EXPECT_FLOAT_EQ(i.Alarm(0), -101.0f);
             EXPECT_FLOAT_EQ(i.Alarm(1), -101.0f);
             EXPECT_FALSE(i.Change_Alarm(0));
             EXPECT_FALSE(i.Change_Alarm(1));
         }},
        {"an empty field moves gas 1's level to gas 0", nullptr, "A1,R,,20", false,
         [](I i, L) {
             // The empty first field is dropped, so gas 1's 20 is stored as gas 0's warning. The
             // answer is still refused and the flag is lowered.
             EXPECT_FLOAT_EQ(i.Warning(0), 20.0f);
             EXPECT_FALSE(i.Change_Warn(0));
         }},
        {"STEL write with a word", nullptr, "AS,W,1,X", false, nullptr},
        {"STEL write with two numbers whatever the model holds", nullptr, "AS,W,1,2", true, nullptr},
        {"lower alarm bounds", nullptr, "B9,R,0,10,18", true,
         [](I i, L) {
             // Token 0 carries no bound: the lower bounds of gas 0 and gas 1 come from tokens 1
             // and 2. The B9 write answer stores the upper bounds the same way, and the word OVER
             // in a B8 answer is stored as -107.
             EXPECT_FLOAT_EQ(i.AlarmLoLimit(0), 10.0f);
             EXPECT_FLOAT_EQ(i.AlarmLoLimit(1), 18.0f);
             EXPECT_FALSE(i.Change_AlarmLoLimit(1));
         }},
        {"the write answer stores the upper bounds", nullptr, "B9,W,1,300,23.5", true,
         [](I i, L) { EXPECT_FLOAT_EQ(i.AlarmHiLimit(1), 23.5f); }},
        {"a reading word stores its code", nullptr, "B8,R,1,400,OVER", true,
         [](I i, L) { EXPECT_FLOAT_EQ(i.StelHiLimit(1), -107.0f); }},
    });
}

TEST(AnswersSettings, SingleValues)
{
    // A differing alarm pattern echo is refused without a response-error log line.
    RunAnswerCases({
        {"alarm pattern echo differs: no log line", [](C i) { i.SetAlarmMode(1); }, "AP,W,2", false,
         [](I, L l) { EXPECT_FALSE(LogEntries(l).contains("<<< Response error >>>")); }},
        {"backlight hexadecimal 1E", nullptr, "XT,R,1E", true,
         [](I i, L) {
             // Hexadecimal "1E" is 30 and "30" is 48. The same reading accepts the GT echo "0A"
             // for 10, and turns U0's "FFFF" into -1.
             EXPECT_EQ(i.LcdBackLight(), 30);
             EXPECT_FALSE(i.Change_LcdBackLight());
         }},
        {"backlight hexadecimal 30", nullptr, "XT,R,30", true, [](I i, L) { EXPECT_EQ(i.LcdBackLight(), 48); }},
        {"interval unchanged leaves its flag down",
         [](C i) {
             // With the flag lowered beforehand, an answer equal to the stored 60 leaves it down.
             // An empty XW payload is refused and keeps the old value.
             i.SetIntervals(60);
             i.SetChange_Interval(false);
         },
         "XP,R,60", true, [](I i, L) { EXPECT_FALSE(i.Change_Interval()); }},
        {"overwrite with an empty payload", [](C i) { i.SetLogOverWrite(1); }, "XW,R,", false,
         [](I i, L) { EXPECT_EQ(i.LogOverWrite(), 1); }},
        {"long life echo 0A for 10", [](C i) { i.SetLongLife(10); }, "GT,W,0A", true, nullptr},
        {"FFFF reads as -1", nullptr, "U0,R,FFFF", true, [](I i, L) { EXPECT_EQ(i.BLE(), -1); }},
        {"automatic zero 10 reads as on", nullptr, "SJ,R,10", true, [](I i, L) { EXPECT_EQ(i.AutoZero(), 1); }},
        {"automatic zero 01 reads as off", [](C i) { i.SetAutoZero(1); }, "SJ,R,01", true,
         [](I i, L) { EXPECT_EQ(i.AutoZero(), 0); }},
        {"automatic zero with a letter", nullptr, "SJ,R,X", false, nullptr},
        {"automatic zero echo with blanks for any non-zero value", [](C i) { i.SetAutoZero(3); },
         "SJ,W, 1 ", true, nullptr},
        {"bump-limit display with a letter is still accepted", [](C i) { i.SetDispBumpLimit(1); },
         "BJ,R,X", true, [](I i, L) { EXPECT_EQ(i.DispBumpLimit(), 1); }},
        {"bump limit 0019", nullptr, "BK,R,0019", true, [](I i, L) { EXPECT_EQ(i.BumpLimit(), 25); }},
        {"bump limit echo 19 for 25", [](C i) { i.SetBumpLimit(25); }, "BK,W,19", true, nullptr},
        {"bump check 2.5 rounds to even", nullptr, "BL,R,2.5", true, [](I i, L) { EXPECT_EQ(i.BumpCheck(), 2); }},
        {"bump check 3.5 rounds to even", nullptr, "BL,R,3.5", true, [](I i, L) { EXPECT_EQ(i.BumpCheck(), 4); }},
        {"setting display: decimal check, hexadecimal value", nullptr, "U8,R,10", true,
         [](I i, L) { EXPECT_EQ(i.SettingAtDispOnOff(), 16); }},
        {"setting display 1A fails the decimal check", nullptr, "U8,R,1A", false, nullptr},
        {"flow level of five hex digits", nullptr, "CP,R,10001", true,
         [](I i, L) {
             // Hexadecimal 10001 is 65537, which needs more than 16 bits. CP accepts it, while UL
             // refuses it, and UL also refuses "0FFFF" instead of reading it as -1, keeping its
             // contrast at 5.
             EXPECT_EQ(i.FlowLevel(), 65537);
             EXPECT_FALSE(i.Change_FlowLevel());
         }},
        {"contrast of five hex digits is a fault", nullptr, "UL,R,10001", false, nullptr},
        {"five hex digits beyond 16 bits are no negative number", [](C i) { i.SetLcdContrast(5); },
         "UL,R,0FFFF", false, [](I i, L) { EXPECT_EQ(i.LcdContrast(), 5); }},
        {"RA not hexadecimal: accepted, kept", [](C i) { i.SetRA(3); }, "RA,R,ZZ", true,
         [](I i, L) { EXPECT_EQ(i.RA(), 3); }},
        {"password protection A: hexadecimal, first digit not 1", nullptr, "PG,R,A", true,
         [](I i, L) { EXPECT_EQ(i.PasswordProtect(), 0); }},
        {"remaining-time display with an empty payload", nullptr, "XD,R,", false, nullptr},
        {"key sound write is plain", nullptr, "JZ,W,anything", true, nullptr},
        {"battery first digit", nullptr, "HB,R,12", true, [](I i, L) { EXPECT_EQ(i.Battery(), 1); }},
    });
}
