// The line rules of the printed report's texts, one table of cases shared by the page and the
// editor's check.
#include "printing/certificate/CertificateLines.h"

#include <gtest/gtest.h>

using namespace certificate;

namespace {

// Builds a string of exactly n copies of one character, so each case can state its length as a
// plain number: Chars(59) is 59 characters long.
QString Chars(int n, char c = 'a') { return QString(n, QLatin1Char(c)); }
// Typed texts break lines with a CR LF pair, and the cases build every break from it.
const QString kCrLf = QStringLiteral("\r\n");

// One row of the shared table holds the input under a rule and the lines WrapText must return;
// whole also decides whether CheckText must answer Whole or TooManyLines.
struct WrapCase {
    const char* what;
    LineRule rule;
    QString text;
    std::vector<QString> lines;
    bool whole;
};

}  // namespace

// Each case runs WrapText and CheckText on the same input, so the printed page and the editor's
// check cannot disagree: a case that drops text must be refused as TooManyLines, and one that
// drops nothing must pass.
TEST(CertificateLines, WrapByTheSectionsRules)
{
    // With no earlier break, the cases cut every 59 characters: 60 give 59 and 1, 174 under three
    // lines give 59, 59 and 56, and 119 under two lines fill 59 and 59 and drop the last one;
    // under ThreeLines a CR LF right after 60 keeps them, but 61 are cut to 59 and 2.
    const std::vector<WrapCase> cases{
        {"59 characters: one line", LineRule::TwoLines, Chars(59), {Chars(59)}, true},
        {"60 characters: 59 and 1", LineRule::TwoLines, Chars(60), {Chars(59), Chars(1)}, true},
        {"two lines: a first line of 80 ending in CR LF is printed uncut", LineRule::TwoLines,
         Chars(80) + kCrLf + "end", {Chars(80), "end"}, true},
        {"two lines: a third line is not printed", LineRule::TwoLines, "a" + kCrLf + "b" + kCrLf + "c", {"a", "b"},
         false},
        {"two lines at the limit: 116 as 59 and 57", LineRule::TwoLines, Chars(116), {Chars(59), Chars(57)}, true},
        {"two lines: 119 characters lose the last", LineRule::TwoLines, Chars(119), {Chars(59), Chars(59)}, false},
        {"many lines: CR LF at 61 keeps the 60 characters", LineRule::ThreeLines, Chars(60) + kCrLf + "x",
         {Chars(60), "x"}, true},
        {"many lines: CR LF at 62 cuts 59, then 2, then the rest", LineRule::ThreeLines, Chars(61, 'b') + kCrLf + "x",
         {Chars(59, 'b'), Chars(2, 'b'), "x"}, true},
        {"a leading CR LF prints an empty first line", LineRule::ThreeLines, kCrLf + "text", {"", "text"}, true},
        {"a short text with a line break", LineRule::ThreeLines, "ab" + kCrLf, {"ab", ""}, true},
        {"three lines at the limit: 174 as 59, 59, 56", LineRule::ThreeLines, Chars(174),
         {Chars(59), Chars(59), Chars(56)}, true},
        {"four typed lines in a three-line section print three", LineRule::ThreeLines,
         "1" + kCrLf + "2" + kCrLf + "3" + kCrLf + "4", {"1", "2", "3"}, false},
        {"five lines at the limit: 291 as 4 x 59 and 55", LineRule::FiveLines, Chars(291),
         {Chars(59), Chars(59), Chars(59), Chars(59), Chars(55)}, true},
        {"seven observation lines print five", LineRule::FiveLines,
         "1" + kCrLf + "2" + kCrLf + "3" + kCrLf + "4" + kCrLf + "5" + kCrLf + "6" + kCrLf + "7",
         {"1", "2", "3", "4", "5"}, false},
        {"the executor is never wrapped", LineRule::OneLine, Chars(70), {Chars(70)}, true},
    };
    // SCOPED_TRACE labels any failure below with the case's description.
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        const WrappedText w = WrapText(c.text, c.rule);
        EXPECT_EQ(w.lines, c.lines);
        // dropped holds whatever did not fit, so it is empty exactly for the cases marked whole.
        EXPECT_EQ(w.dropped.isEmpty(), c.whole);
        // With no width function and a width of 0, the cases expect only Whole or TooManyLines,
        // never TooWide.
        EXPECT_EQ(CheckText(c.text, c.rule, nullptr, 0), c.whole ? TextFit::Whole : TextFit::TooManyLines);
    }
}

// Each character measures 100, so against a column of 5000 a line of 50 characters fits exactly
// and 51 is refused; in the third call only the second typed line is too wide, and that refuses
// the whole text even under FiveLines.
TEST(CertificateLines, ALineWiderThanItsColumnIsRefused)
{
    const auto width = [](const QString& line) { return 100.0 * line.size(); };
    EXPECT_EQ(CheckText(Chars(50), LineRule::TwoLines, width, 5000), TextFit::Whole);
    EXPECT_EQ(CheckText(Chars(51), LineRule::TwoLines, width, 5000), TextFit::TooWide);
    EXPECT_EQ(CheckText(Chars(50) + kCrLf + Chars(51), LineRule::FiveLines, width, 5000), TextFit::TooWide);
}

TEST(CertificateLines, EveryTextAtItsTypingLimitPrintsWhole)
{
    // Every typed box from 0 to kTypedTextCount - 1, filled to the limit LimitOf gives it, must
    // fit its rule with no width check; a limit larger than the rule's lines can hold fails here
    // with the box's index.
    for (int i = 0; i < kTypedTextCount; ++i) {
        const TextBox box = TextBox(i);
        EXPECT_EQ(CheckText(Chars(LimitOf(box)), RuleOf(box), nullptr, 0), TextFit::Whole) << i;
    }
}
