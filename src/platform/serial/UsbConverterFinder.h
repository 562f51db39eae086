#pragma once
// Finds the instrument's USB serial converter (VID 0x10C4, PID 0xEA60). ZL4_SERIAL_PORT, when
// set, names the one device to use instead (an adapter the finder cannot know, the simulated
// instrument's pseudo-terminal); it counts as the one converter found.
#include <QStringList>

namespace serial {

struct UsbId {
    quint16 vendor = 0;
    quint16 product = 0;
};

// "VID_10C4&PID_EA60" -> {0x10C4, 0xEA60}; false when the text is not of that form.
bool ParseUsbId(const QString& text, UsbId& out);

// Device paths of the matching converters (or the override).
QStringList FindUsbConverters(const UsbId& id);

// The finder's answer as port names "COM<number>", numbers from PortNames.
QStringList FindUsbConverterPorts(const QString& identifier);

} // namespace serial
