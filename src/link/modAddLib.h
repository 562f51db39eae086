#pragma once
// Start-up helpers for the port: the serial settings of the instrument's converter and the
// search for that converter.
#include <QString>
#include <QStringList>
#include <functional>

namespace modAddLib {

// The converter's line settings into modMain::CurrentSettings.CommSettings.
void SetIrDASettings();

// Asks the finder for the ports of the converters with this USB identifier
// ("VID_10C4&PID_EA60"). Exactly one: modMain::CurrentSettings.IrCommNum becomes its number;
// none: 0; more than one: `critical` shows text 20014 under title 20015 (the window side puts
// them in a critical message box), then 0.
using ConverterFinder = std::function<QStringList(const QString& identifier)>;
using CriticalMessage = std::function<void(const QString& text, const QString& title)>;
void FindUsbModulePort(const QString& identifier, const CriticalMessage& critical,
                       const ConverterFinder& finder = {});

} // namespace modAddLib
