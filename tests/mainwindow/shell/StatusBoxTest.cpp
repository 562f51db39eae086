// The status box shows each line bounded as every text shown is: a line of megabytes (a name read
// back from a damaged journal) once held the window for minutes while it was laid out.
#include "mainwindow/shell/StatusBox.h"

#include "platform/ui/ShownText.h"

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
