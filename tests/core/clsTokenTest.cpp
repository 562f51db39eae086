/*
 * Tests clsToken, a line splitter that is configured with lists of delimiter, quote and comment
 * characters, then fed a line with SetSource, after which tokens are read by index below
 * TokenCount. The helpers build the two setups most tests share: tab delimiters with a quote and a
 * semicolon comment, and comma delimiters with a quote. The tests pin down which character kind
 * wins when lists overlap, the fixed number of token slots, the line length limit and the fact
 * that slots keep their contents between lines.
 */
#include "core/clsToken.h"

#include <QStringList>
#include "QtPrinters.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Only counted slots are collected, so a comment stored just past the count is left out.
QStringList TokensOf(const clsToken& t)
{
    QStringList out;
    for (int i = 0; i < t.TokenCount(); ++i)
        out << t.Tokens(i);
    return out;
}

clsToken SettingsReader()
{
    clsToken t;
    t.AddDelimiters("\t");
    t.AddStrings("'");
    t.AddComments(";");
    return t;
}

clsToken CommaQuote()
{
    clsToken t;
    t.AddDelimiters(",");
    t.AddStrings("'");
    return t;
}

}  // namespace

TEST(clsToken, NewObjectIsEmpty)
{
    clsToken t;
    EXPECT_EQ(t.TokenCount(), 0);
    EXPECT_EQ(t.Source(), "");
    EXPECT_EQ(t.Tokens(0), "");
    EXPECT_EQ(t.Delimiters(0), "");
}

TEST(clsToken, CommentGoesToTheNextSlotUncounted)
{
    clsToken t = SettingsReader();
    // The comment's text is written to the slot right after the last counted token, and TokenCount
    // does not include it.
    t.SetSource("Key\t3\t;note");
    EXPECT_EQ(TokensOf(t), QStringList({"Key", "3"}));
    EXPECT_EQ(t.Tokens(2), "note");

    // Without a delimiter before the comment the token written right before it is lost.
    t.SetSource("Key\t3;note");
    EXPECT_EQ(TokensOf(t), QStringList({"Key"}));
    EXPECT_EQ(t.Tokens(1), "note");
}

TEST(clsToken, QuoteAndDelimiterRules)
{
    struct Case {
        const char* line;
        QStringList tokens;
    };
    const Case cases[] = {
        {"a,'b,c',d", {"a", "b,c", "d"}},
        {"ab'cd'", {"cd"}},          // text before an opening quote is dropped
        {"''", {""}},                // only an empty quote pair makes an empty token
        {"'abc", {"abc"}},           // an unclosed quote still yields its text
        {",,a,,b,,", {"a", "b"}},    // no empty tokens from runs of delimiters
        {"", {}},
    };
    for (const Case& c : cases) {
        // A fresh tokenizer for each case keeps slots from an earlier line from showing through.
        clsToken t = CommaQuote();
        t.SetSource(c.line);
        EXPECT_EQ(TokensOf(t), c.tokens) << c.line;
    }
}

TEST(clsToken, AnyQuoteCharacterCloses)
{
    clsToken t = CommaQuote();
    t.AddStrings("\"");
    // A quote opened with one listed character is closed by any other listed quote character.
    t.SetSource("'a,b\",c");
    EXPECT_EQ(TokensOf(t), QStringList({"a,b", "c"}));
}

TEST(clsToken, CommentInsideQuotesIsText)
{
    clsToken t = SettingsReader();
    // Inside quotes the comment character is plain text until a quote closes.
    t.SetSource("'a;b'\tc");
    EXPECT_EQ(TokensOf(t), QStringList({"a;b", "c"}));
}

TEST(clsToken, TieBreakCommentBeforeQuoteBeforeDelimiter)
{
    clsToken t;
    t.AddDelimiters(";");
    t.AddStrings(";");
    t.AddComments(";");
    t.AddDelimiters(",");
    // With ";" in all three lists, it acts as a comment first, so "a,b;rest" keeps only "a" and
    // stores "rest" in the next slot.
    t.SetSource("a,b;rest");
    EXPECT_EQ(TokensOf(t), QStringList({"a"}));  // b is dropped before the comment
    EXPECT_EQ(t.Tokens(1), "rest");

    clsToken q;
    q.AddDelimiters("'");
    q.AddStrings("'");
    // Here the apostrophe is both quote and delimiter, and the quote rule wins, so the space stays
    // inside one token.
    q.SetSource("'x y'");
    EXPECT_EQ(TokensOf(q), QStringList({"x y"}));
}

TEST(clsToken, OldSlotsSurviveAShorterLine)
{
    clsToken t = CommaQuote();
    t.SetSource("a,b,c,d,e");
    // SetSource does not clear slots past the new count, so "c" and "d" from the five-token line
    // remain readable.
    t.SetSource("x,y");
    EXPECT_EQ(t.TokenCount(), 2);
    EXPECT_EQ(t.Tokens(3), "d");
    EXPECT_EQ(t.Tokens(2), "c");
}

TEST(clsToken, FiftyOneTokensFitAndTheFiftySecondThrows)
{
    QStringList parts;
    for (int i = 0; i < 51; ++i)
        parts << QString::number(i);
    clsToken t = CommaQuote();
    // Slots run from 0 to 50; 51 tokens fill them all, but Tokens(50) reads back empty.
    t.SetSource(parts.join(','));
    EXPECT_EQ(t.TokenCount(), 51);
    EXPECT_EQ(t.Tokens(49), "49");
    EXPECT_EQ(t.Tokens(50), "");  // slot 50 is never read back

    // A comment after the 51st token has no slot left; the tokens still stand.
    clsToken c = CommaQuote();
    c.AddComments(";");
    c.SetSource(parts.join(QChar(',')) + ",;note");
    EXPECT_EQ(c.TokenCount(), 51);
    EXPECT_EQ(c.Tokens(49), "49");

    parts << "51";
    clsToken u = CommaQuote();
    // The 52nd token throws out_of_range after the first 51 are stored and counted, so the earlier
    // tokens stay usable.
    EXPECT_THROW(u.SetSource(parts.join(',')), std::out_of_range);
    EXPECT_EQ(u.TokenCount(), 51);
    EXPECT_EQ(u.Tokens(49), "49");
}

TEST(clsToken, OverlongLineThrowsBeforeSplitting)
{
    clsToken t = CommaQuote();
    t.SetSource("a,b");
    // A line of 32768 characters throws before splitting and resets the count from the earlier 2
    // to 0; 32767 is the longest accepted.
    EXPECT_THROW(t.SetSource(QString(32768, 'x')), std::overflow_error);
    EXPECT_EQ(t.TokenCount(), 0);
    EXPECT_NO_THROW(t.SetSource(QString(32767, 'x')));
    EXPECT_EQ(t.TokenCount(), 1);
}

TEST(clsToken, TokenSlotAccess)
{
    clsToken t;
    // SetTokens throws outside 0..50, while Tokens returns empty for -1 and 50 instead of
    // throwing.
    EXPECT_THROW(t.SetTokens(51, "x"), std::out_of_range);
    EXPECT_THROW(t.SetTokens(-1, "x"), std::out_of_range);
    t.SetTokens(50, "x");
    EXPECT_EQ(t.Tokens(50), "");
    t.SetTokens(7, "seven");
    EXPECT_EQ(t.Tokens(7), "seven");  // whatever the count
    EXPECT_EQ(t.Tokens(-1), "");
    // SetTokenCount sets the count directly, whatever the slots hold.
    t.SetTokenCount(3);
    EXPECT_EQ(t.TokenCount(), 3);
}

TEST(clsToken, CharacterLists)
{
    clsToken t;
    t.AddStrings("'");
    EXPECT_EQ(t.StringRanges(0), "'");
    EXPECT_EQ(t.StringRanges(1), "");
    EXPECT_EQ(t.Delimiters(0), "");

    for (int i = 0; i < 10; ++i)
        t.AddDelimiters(QString(QChar('a' + i)));
    // Each list holds ten entries, indexed 0 to 9, so this comma is never added and "x,y" stays
    // one token.
    t.AddDelimiters(",");  // an eleventh entry is ignored
    EXPECT_EQ(t.Delimiters(9), "j");
    EXPECT_EQ(t.Delimiters(10), "");
    t.SetSource("x,y");
    EXPECT_EQ(TokensOf(t), QStringList({"x,y"}));

    // SetDelimiters replaces an entry by index, and ClearDelimiters empties the whole list.
    t.SetDelimiters(10, ",");  // outside 0..9: ignored
    t.SetDelimiters(0, ",");
    t.SetSource("x,y");
    EXPECT_EQ(TokensOf(t), QStringList({"x", "y"}));

    t.ClearDelimiters();
    EXPECT_EQ(t.Delimiters(0), "");
    t.SetSource("x,y");
    EXPECT_EQ(TokensOf(t), QStringList({"x,y"}));
}

TEST(clsToken, MultiCharacterEntryNeverMatchesAndCaseCounts)
{
    clsToken t;
    t.AddDelimiters("ab");
    t.AddDelimiters("X");
    t.SetSource("1ab2x3X4");
    // Only single-character entries can match, and they match case-sensitively, so "ab" never
    // splits and lowercase x is not X.
    EXPECT_EQ(TokensOf(t), QStringList({"1ab2x3", "4"}));
}
