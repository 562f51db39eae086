// The one rule for a text shown to the user: its length within the bound of its place, cut at the
// end the place keeps and marked; control and format characters and halves of pairs shown as
// U+FFFD, a text of several lines keeping its line breaks and tabs; a surrogate pair never split.
// Bytes read back from a file are decoded first, only as far as they can be shown.
#include "platform/files/Shown.h"
#include "support/HalfPair.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using shown::Bound;
using shown::Keep;

const QString kMark(shown::kLeftOut);
const QString kNot(shown::kNotShown);
const QString kPair = QString::fromUcs4(U"\U0001F600");  // two UTF-16 code units, shown
const QString kHigh(QChar(0xD83D));
const QString kLow(QChar(0xDE00));

QString Lines(qsizetype count)
{
    QStringList lines;
    for (qsizetype i = 0; i < count; ++i)
        lines << QString::number(i);
    return lines.join('\n');
}

std::string Codes(const QString& text)
{
    std::string out;
    for (const QChar c : text.left(40))
        out += QString::asprintf("%04X ", c.unicode()).toStdString();
    return out;
}

TEST(Shown, ATextIsBoundedWithItsControlCharactersVisibleAndNoPairSplit)
{
    const Bound line{10};
    const Bound box{10, Keep::StartAndEnd, 4};
    const QString mib(1 << 20, 'a');
    struct Case {
        const char* name;
        QString text;
        Bound bound;
        QString shown;
    };
    const Case cases[] = {
        {"plain, within the bound", "abc", line, "abc"},
        {"NUL, ESC, CR, DEL", QString("a") + QChar(0) + "\x1b[2J\r\x7f" + "b", line, "a" + kNot + kNot + "[2J" + kNot + kNot + "b"},
        {"a C1 control", QString("a") + QChar(0x85) + QChar(0x9b) + "b", line, "a" + kNot + kNot + "b"},
        {"LF and tab in one line", "a\nb\tc\r\nd", line, "a" + kNot + "b" + kNot + "c" + kNot + kNot + "d"},
        {"LF, CR LF and tab in a box", "a\nb\tc\r\nd", box, "a\nb\tc\r\nd"},
        {"a CR alone in a box", "a\rb", box, "a" + kNot + "b"},
        {"format characters", QString("a") + QChar(0x202E) + "b" + QChar(0x200B) + QChar(0xFEFF) + "c", line,
         "a" + kNot + "b" + kNot + kNot + "c"},
        {"line and paragraph separators", QString("a") + QChar(0x2028) + "b" + QChar(0x2029), box, "a" + kNot + "b" + kNot},
        {"a format character beyond the first plane", "a" + QString::fromUcs4(U"\U000E0001") + "b", line, "a" + kNot + "b"},
        {"a pair shown", "a" + kPair + "b", line, "a" + kPair + "b"},
        {"a first half alone", "a" + kHigh + "b", line, "a" + kNot + "b"},
        {"a second half alone", "a" + kLow + "b" + kHigh, line, "a" + kNot + "b" + kNot},
        {"a mark of its own stays", "a" + kMark + "b", line, "a" + kMark + "b"},
        {"just at the bound", "0123456789", line, "0123456789"},
        {"one past it, the start kept", "0123456789x", line, "012345678" + kMark},
        {"one past it, the end kept", "0123456789x", {10, Keep::End}, kMark + "23456789x"},
        {"one past it, both kept", "0123456789x", {10, Keep::StartAndEnd}, "0123" + kMark + "6789x"},
        {"a pair at the cut, the start kept", "01234567" + kPair + "x", line, "01234567" + kMark},
        {"a pair at the cut, the end kept", "x" + kPair + "23456789", {10, Keep::End}, kMark + "23456789"},
        {"pairs at both cuts", "012" + kPair + "xxx" + kPair + "6789", {10, Keep::StartAndEnd}, "012" + kMark + "6789"},
        {"a control character beside the cut", "0123456\x1b" "89x", line, "0123456" + kNot + "8" + kMark},
        {"1 MiB, the start kept", mib + "\x1b", line, QString(9, 'a') + kMark},
        {"1 MiB, the end kept", "\x1b" + mib + "z", {10, Keep::End}, kMark + QString(8, 'a') + "z"},
        {"1 MiB, both kept", "<" + mib + ">", {10, Keep::StartAndEnd}, "<aaa" + kMark + "aaaa>"},
        {"lines past the bound of a box", Lines(6), {100, Keep::StartAndEnd, 4}, "0\n1\n" + kMark + "\n5"},
        {"a million lines", Lines(1000000), {100, Keep::StartAndEnd, 4}, "0\n1\n" + kMark + "\n999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = shown::Text(c.text, c.bound);
        EXPECT_EQ(shown, c.shown) << Codes(shown);
        EXPECT_LE(shown.size(), c.bound.chars);
        EXPECT_FALSE(testsupport::HasHalfPair(shown));
        EXPECT_EQ(shown::Text(shown, c.bound), shown) << "shown once is shown";
    }
}

// A line of a journal as the store writes it, percent-encoded UTF-8, or bytes of any kind read
// back: decoded, a byte that is no part of a character shown as U+FFFD like a control character.
// A line of megabytes is decoded only as far as it is shown.
TEST(Shown, BytesAreDecodedAndShownByTheSameRule)
{
    using shown::Encoding;
    const QString a = QString(QChar(0x3042));  // three bytes in UTF-8
    const Bound bound{200};
    const QByteArray mibA = QByteArray("%41").repeated(1 << 20);
    const QByteArray mibPairs = QByteArray("%F0%9F%98%80").repeated(1 << 18);
    struct Case {
        const char* name;
        QByteArray bytes;
        Encoding encoding;
        Bound bound;
        QString shown;
    };
    const Case cases[] = {
        {"a path", "Data/19/05/a%20b.Dat", Encoding::PercentEncodedUtf8, bound, "Data/19/05/a b.Dat"},
        {"NUL, ESC and CR percent-encoded", "a%00b%1B[2J%0Dc", Encoding::PercentEncodedUtf8, bound,
         "a" + kNot + "b" + kNot + "[2J" + kNot + "c"},
        {"NUL, ESC and CR as they stand", QByteArray("a\0b\x1b[2J\rc", 9), Encoding::Utf8, bound,
         "a" + kNot + "b" + kNot + "[2J" + kNot + "c"},
        {"a character of three bytes", "%E3%81%82.Dat", Encoding::PercentEncodedUtf8, bound, a + ".Dat"},
        {"a byte that is no UTF-8", "a%FFb", Encoding::PercentEncodedUtf8, bound, "a" + kNot + "b"},
        {"a character cut short", "a%E3%81b", Encoding::PercentEncodedUtf8, bound, "a" + kNot + kNot + "b"},
        {"a percent sign of no escape", "100%", Encoding::PercentEncodedUtf8, bound, "100%"},
        {"1 MiB, the start kept", mibA, Encoding::PercentEncodedUtf8, bound, QString(199, 'A') + kMark},
        {"1 MiB, the end kept", "%E3" + mibA, Encoding::PercentEncodedUtf8, {200, Keep::End}, kMark + QString(199, 'A')},
        {"1 MiB, both kept", "<" + mibA + ">", Encoding::PercentEncodedUtf8, {200, Keep::StartAndEnd},
         "<" + QString(98, 'A') + kMark + QString(99, 'A') + ">"},
        {"1 MiB of pairs, one at the cut", mibPairs, Encoding::PercentEncodedUtf8, bound, kPair.repeated(99) + kMark},
        {"1 MiB of characters as they stand", QByteArray("\xE3\x81\x82").repeated(1 << 19), Encoding::Utf8, bound,
         a.repeated(199) + kMark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = shown::Bytes(c.bytes, c.bound, c.encoding);
        EXPECT_EQ(shown, c.shown) << Codes(shown);
        EXPECT_FALSE(shown.contains("%1B") || shown.contains("%00") || shown.contains("%0D"));
    }
}

// The cut alone, for a text that is stored: what it keeps stays as it was, control characters and
// halves of pairs included; only a pair at the cut goes whole.
TEST(Shown, TheCutOfAStoredTextChangesNoCharacterItKeeps)
{
    const QString stored = QString("a") + QChar(0) + "\x1b\r\n" + kLow + QChar(0x202E) + "b";
    struct Case {
        const char* name;
        QString text;
        qsizetype most;
        QString cut;
    };
    const Case cases[] = {
        {"within", stored, stored.size(), stored},
        {"cut, controls kept", stored + "xyz", stored.size(), stored},
        {"a pair at the cut", "ab" + kPair, 3, "ab"},
        {"a pair before the cut", "ab" + kPair + "c", 4, "ab" + kPair},
        {"1 MiB", QString(1 << 20, 'z'), 5, "zzzzz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown::Cut(c.text, c.most), c.cut) << Codes(shown::Cut(c.text, c.most));
    }
}

}  // namespace
