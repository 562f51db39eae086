// Test entry point: a QApplication exists for every suite (widgets, timers, event loops),
// on the offscreen platform unless the caller chose another. The platform modules' reasons come
// from the string table, as in the program.
#include "core/modMain.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    modMain::InstallReasonTexts();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
