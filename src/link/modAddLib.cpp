/*
 * Fills the shared current settings with the converter's line settings and the COM port number
 * found for a USB converter identifier.
 */
#include "link/modAddLib.h"

#include "core/Settings.h"
#include "core/modMain.h"
#include "platform/serial/UsbConverterFinder.h"

namespace modAddLib {

namespace {
constexpr int kTextManyConverters = 20014;
constexpr int kTextFinderErrorTitle = 20015;
} // namespace

void SetIrDASettings()
{
    modMain::CurrentSettings.CommSettings = QStringLiteral("921600,n,8,1");
}

void FindUsbModulePort(const QString& identifier, const CriticalMessage& critical,
                       const ConverterFinder& finder)
{
    // An injected finder, when given, takes the place of the system search.
    const QStringList ports = finder ? finder(identifier) : serial::FindUsbConverterPorts(identifier);
    int16_t number = 0;
    if (ports.size() == 1) {
        QString name = ports.first();
        // "COM7" gives 7. A name that does not parse, or a value outside 1..32767, gives 0.
        name.remove(QStringLiteral("COM"));
        bool ok = false;
        const int value = name.trimmed().toInt(&ok);
        number = ok && value > 0 && value <= 32767 ? int16_t(value) : 0;
    } else if (ports.size() > 1 && critical) {
        critical(modMain::LoadMessageOrEmpty(kTextManyConverters),
                 modMain::LoadMessageOrEmpty(kTextFinderErrorTitle));
    }
    modMain::CurrentSettings.IrCommNum = number;
}

} // namespace modAddLib
