// The settings the main window reads and applies: what the settings file gives the window
// (automatic mode, display font, graph colours, run counter, window size and grouping) and the
// switches of the command line. Reading and writing go through the core's settings file.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <array>

class frmMain;

struct ShellSettings {
    QString DataLocation;
    QString CommSettings = QStringLiteral("921600,n,8,1");
    int IrCommNum = 0;
    int Retry = 3;
    int Timeout = 3;
    int TrendSearchBefore = -30;
    int TrendSearchAfter = 45;
    bool AutoLoad = false;
    bool AutoRemoveData = false;
    bool AutoTerminate = false;
    QFont DisplayFont;
    std::array<QColor, 3> GraphColors{QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 128, 0)};
    int ExecuteCount = 0;
    bool SerialLogFile = false;
    QString FactoryRecordSuffix;
    bool DebugControls = false;
    bool ServiceMode = false;
    QStringList GasNames;  // the default instrument's gas names, channels 0 to 5
};

namespace shellsettings {

ShellSettings& Current();

// "Arial(9)": the font button's caption.
QString FontCaption(const QFont& font);

// The load-time values of the start-up (factory auto-calibration values, default gas table).
void FillLoadTimeValues(ShellSettings& s);
// Reads ZL4.ini of the folder into the settings and applies the window's keys (size, state,
// grouping boxes) to the window.
void LoadSettingsFile(ShellSettings& s, const QString& folder, frmMain* window);
// Rewrites ZL4.ini of the folder from the settings and the window's state.
void SaveSettingsFile(const ShellSettings& s, const QString& folder, frmMain* window);

}  // namespace shellsettings
