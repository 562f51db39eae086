/*
 * Checks two helpers that change the shared modMain::CurrentSettings: one sets the serial settings
 * string for the converter, and the other asks an injected finder for the ports matching a USB id
 * and stores the port number. The finder and the critical-message sink are lambdas, so the test
 * needs no hardware or window.
 */
#include "link/modAddLib.h"

#include "core/Settings.h"

#include <gtest/gtest.h>

TEST(modAddLib, SetIrDASettingsGivesTheConverterSettings)
{
    modMain::CurrentSettings.CommSettings = QStringLiteral("9600,n,8,1");
    modAddLib::SetIrDASettings();
    EXPECT_EQ(modMain::CurrentSettings.CommSettings, QStringLiteral("921600,n,8,1"));
}

TEST(modAddLib, FindUsbModulePortTakesOnlyASingleConverter)
{
    struct Case {
        QStringList found;
        int16_t number;
        int messages;
    };
    const Case cases[] = {
        {{QStringLiteral("COM12")}, 12, 0},
        {{}, 0, 0},
        {{QStringLiteral("COM3"), QStringLiteral("COM4")}, 0, 1},
        {{QStringLiteral("COMx")}, 0, 0},
    };
    for (const Case& c : cases) {
        // The window side shows what the finder reports as a critical message box.
        QList<QStringList> critical;
        // Starts at 4 so each case shows the finder overwriting it: a single COMn gives n, while
        // no port, two ports or a name without a number all give 0.
        modMain::CurrentSettings.IrCommNum = 4;
        QString asked;
        modAddLib::FindUsbModulePort(
            QStringLiteral("VID_10C4&PID_EA60"),
            [&](const QString& text, const QString& title) { critical.append({text, title}); },
            [&](const QString& id) {
                asked = id;
                return c.found;
            });
        EXPECT_EQ(asked, QStringLiteral("VID_10C4&PID_EA60"));
        EXPECT_EQ(modMain::CurrentSettings.IrCommNum, c.number);
        // Only the two-port case raises a message; ASSERT stops the case before at(0) could read
        // past an empty list.
        ASSERT_EQ(critical.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(critical.at(0).at(0), QStringLiteral("More than one USB Serial Converter is connected."));
            EXPECT_EQ(critical.at(0).at(1), QStringLiteral("module finder error"));
        }
    }
}
