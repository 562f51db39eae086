/*
 * Parses an identifier text such as VID_10C4&PID_EA60, then lists the serial devices whose vendor
 * and product match it, or the one ZL4_SERIAL_PORT path, and names each as COM plus its PortNames
 * number.
 */
#include "platform/serial/UsbConverterFinder.h"

#include "platform/serial/PortNames.h"

#include <QRegularExpression>
#include <QSerialPortInfo>

namespace serial {

bool ParseUsbId(const QString& text, UsbId& out)
{
    static const QRegularExpression re(
        QStringLiteral("^VID_([0-9A-Fa-f]{4})&PID_([0-9A-Fa-f]{4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // The pattern allows exactly four hex digits, so the value always fits in quint16 and the
    // conversion cannot fail.
    out.vendor = quint16(m.captured(1).toUInt(nullptr, 16));
    out.product = quint16(m.captured(2).toUInt(nullptr, 16));
    return true;
}

QStringList FindUsbConverters(const UsbId& id)
{
    const QString forced = qEnvironmentVariable("ZL4_SERIAL_PORT");
    if (!forced.isEmpty())
        return {forced};
    QStringList found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // Ports that report no identifiers are skipped rather than compared as zero.
        if (info.hasVendorIdentifier() && info.hasProductIdentifier()
            && info.vendorIdentifier() == id.vendor && info.productIdentifier() == id.product)
            found.append(info.systemLocation());
    }
    return found;
}

QStringList FindUsbConverterPorts(const QString& identifier)
{
    UsbId id;
    if (!ParseUsbId(identifier, id))
        return {};
    QStringList ports;
    const QStringList paths = FindUsbConverters(id);
    for (const QString& path : paths) {
        // Stops at 256 names; paths after the cap are neither named nor registered.
        if (ports.size() >= 256)
            break;
        ports.append(QStringLiteral("COM%1").arg(PortNames::NumberForPath(path)));
    }
    return ports;
}

} // namespace serial
