// Every text shown in a box is bounded, its middle left out so that its start (what happened) and
// its end (the file name) stay: a name read back from disk may be megabytes long.
#include "platform/ui/ShownText.h"
#include "platform/ui/Ui.h"
#include "support/HalfPair.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

namespace {

using ui::kMostShownChars;
using ui::kMostShownLines;

QString Lines(qsizetype count, const QString& each)
{
    QStringList lines;
    for (qsizetype i = 0; i < count; ++i)
        lines << each.arg(i);
    return lines.join('\n');
}

}  // namespace

TEST(ShownText, ATextWithinTheBoundsStaysAndALongerOneKeepsItsStartAndItsEnd)
{
    const QString left(ui::kLeftOut);
    const QString pair = QString::fromUcs4(U"\U0001F600");  // two UTF-16 code units
    const QString path = "/home/user/Data/19/05/" + QString(1 << 20, 'a') + "/last name.Dat";
    struct Case {
        const char* name;
        QString text;
        QString start;  // what it starts with when shown
        QString end;    // what it ends with
        bool whole;     // shown as it is
    };
    const Case cases[] = {
        {"empty", "", "", "", true},
        {"a sentence with a path", "Cannot remove /home/user/Data/19/05/a.Dat: denied", "Cannot", "denied", true},
        {"just at the bound", QString(kMostShownChars, 'x'), "", "", true},
        {"a character past it", QString(kMostShownChars, 'x') + "y", "xxx", left + QString(kMostShownChars / 2 - 1, 'x') + "y",
         false},
        {"a path of 1 MiB", "Cannot remove " + path, "Cannot remove /home/user/Data/19/05/aaa", "aaa/last name.Dat",
         false},
        {"lines within the bound", Lines(kMostShownLines, "line %1"), "line 0\nline 1\n", "\nline 39", true},
        {"a line past it",
         Lines(kMostShownLines + 1, "line %1"),
         Lines(kMostShownLines / 2, "line %1") + '\n' + left + '\n' + "line 22\n",
         "\nline 40",
         false},
        {"a million lines", Lines(1000000, "line %1"), "line 0\nline 1\n", "\nline 999999", false},
        {"a few long lines", Lines(3, "line %1 " + QString(3000, 'z')), "line 0 zzz", "zzz", false},
        // Pairs on both sides of either cut, wherever the cut falls.
        {"pairs only, the count odd", pair.repeated(kMostShownChars / 2 + 1), pair, pair, false},
        {"pairs before one character", pair.repeated(kMostShownChars / 2 + 1) + 'x', pair, pair + 'x', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = ui::ShownText(c.text);
        if (c.whole) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        EXPECT_LE(shown.size(), kMostShownChars);
        EXPECT_LE(shown.count('\n') + 1, kMostShownLines);
        EXPECT_TRUE(shown.contains(ui::kLeftOut)) << shown.left(100).toStdString();
        EXPECT_TRUE(shown.startsWith(c.start)) << shown.left(100).toStdString();
        EXPECT_TRUE(shown.endsWith(c.end)) << shown.right(100).toStdString();
        EXPECT_FALSE(testsupport::HasHalfPair(shown));
        EXPECT_EQ(ui::ShownText(shown), shown) << "bounded once is bounded";
    }
}

// The message box's text and title are bounded at the box's door, whatever services are in use:
// the caller passes what it has.
TEST(ShownText, AMessageBoxShowsItsTextBounded)
{
    ui::RecordingUi recording;
    const ui::ScopedUi scope(recording);
    const QString text = "Cannot remove " + QString(1 << 20, 'a') + "/name.Dat";
    ui::Current().MessageBox(nullptr, text, QString(1 << 20, 't'), ui::Icon::Critical, ui::Buttons::Ok);
    ASSERT_EQ(recording.messages.size(), 1);
    EXPECT_EQ(recording.messages[0].text, ui::ShownText(text));
    EXPECT_TRUE(recording.messages[0].text.endsWith("/name.Dat"));
    EXPECT_LE(recording.messages[0].title.size(), kMostShownChars);
}

// A box shows a text by the rule of every text shown: the controls a planted name brings (NUL,
// ESC, a CR alone, a format character that turns the text around) as U+FFFD, while the line
// breaks and tabs that lay its lines out stay. A message box gets it so whatever its caller gave.
TEST(ShownText, ABoxShowsControlCharactersAsReplacementsAndKeepsItsLineBreaks)
{
    const QString planted = QString("a") + QChar(0) + "\x1b[2J\rb" + QChar(0x202E) + "c";
    const QString text = "Cannot remove " + planted + ":\r\nfirst\tsecond\nlast";
    const QString n(QChar::ReplacementCharacter);
    const QString shown = "Cannot remove a" + n + n + "[2J" + n + "b" + n + "c:\r\nfirst\tsecond\nlast";
    EXPECT_EQ(ui::ShownText(text), shown);

    ui::RecordingUi recording;
    const ui::ScopedUi scope(recording);
    ui::Current().MessageBox(nullptr, text, planted, ui::Icon::Critical, ui::Buttons::Ok);
    ASSERT_EQ(recording.messages.size(), 1);
    EXPECT_EQ(recording.messages[0].text, shown);
    EXPECT_EQ(recording.messages[0].title, "a" + n + n + "[2J" + n + "b" + n + "c");
}
