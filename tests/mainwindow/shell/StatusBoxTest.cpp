// The status box shows each line bounded as every text shown is: a line of megabytes (a name read
// back from a damaged journal) once held the window for minutes while it was laid out.
#include "mainwindow/shell/StatusBox.h"

#include "platform/ui/ShownText.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

TEST(StatusBox, ALineIsShownBoundedWithItsStartAndItsEnd)
{
    StatusBox box;
    const QString line = "Cannot remove /home/user/Data/19/05/" + QString(1 << 20, 'a') + ".Dat";
    box.AddLine("first", Qt::black);
    box.AddLine(line, Qt::red);
    box.AddLine("last\r\nof two lines", Qt::black);
    EXPECT_EQ(box.Lines(), "first\n" + ui::ShownText(line) + "\nlast\nof two lines\n");
}


// The lines wrap to the box, a path longer than a line and a Japanese sentence too, and no bar
// ever scrolls the text sideways: not even in a box narrower than a letter, where no wrapping
// helps and the text is simply cut at the box's edge, its start in place.
TEST(StatusBox, ALongLineWrapsAndNothingScrollsSideways)
{
    for (const int width : {300, 40}) {
        SCOPED_TRACE(width);
        StatusBox box;
        QFont font = box.font();
        font.setPointSize(14);
        box.setFont(font);
        box.resize(width, 200);
        box.show();
        box.AddLine("Cannot remove /home/user/Data/19/05/" + QString(200, 'W') + ".Dat", Qt::red);
        box.AddLine(QString::fromUtf8("フォルダー「/home/user/とても長い名前のフォルダー」に書き込めません。"), Qt::red);
        QApplication::processEvents();
        EXPECT_FALSE(box.horizontalScrollBar()->isVisible());
        EXPECT_EQ(box.horizontalScrollBar()->value(), 0);
        if (width == 300) {
            EXPECT_LE(box.document()->size().width(), box.viewport()->width());
            for (QTextBlock line = box.document()->firstBlock(); line != box.document()->lastBlock(); line = line.next())
                EXPECT_GT(line.layout()->lineCount(), 1) << line.text().toStdString();
        }
    }
}

// The end of a block is one blank line after its last line, whatever ended that line, and
// nothing in an empty box.
TEST(StatusBox, ABlockEndsWithOneBlankLine)
{
    const struct {
        const char* name;
        QStringList lines;
        int ends;
        QString text;
    } cases[] = {
        {"an empty box", {}, 1, QString()},
        {"a line", {"a"}, 1, "a\n\n"},
        {"ended twice", {"a", "b"}, 2, "a\nb\n\n"},
        {"a line with its own break", {"a\r\n"}, 1, "a\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatusBox box;
        for (const QString& line : c.lines)
            box.AddLine(line, Qt::black);
        for (int i = 0; i < c.ends; ++i)
            box.EndBlock();
        EXPECT_EQ(box.Lines().toStdString(), c.text.toStdString());
    }
}
