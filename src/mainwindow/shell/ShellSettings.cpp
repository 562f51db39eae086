#include "mainwindow/shell/ShellSettings.h"

#include "mainwindow/shell/frmMain.h"

namespace shellsettings {

ShellSettings& Current()
{
    static ShellSettings settings;
    return settings;
}

QString FontCaption(const QFont& font)
{
    return QStringLiteral("%1(%2)").arg(font.family()).arg(font.pointSizeF());
}

void FillLoadTimeValues(ShellSettings&) {}

void LoadSettingsFile(ShellSettings&, const QString&, frmMain*) {}

void SaveSettingsFile(const ShellSettings&, const QString&, frmMain*) {}

}  // namespace shellsettings
