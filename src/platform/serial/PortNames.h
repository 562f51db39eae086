#pragma once
// Port numbers as the settings and the link store them, mapped to device paths.
// Numbers 1..255 are the built-in serial ports (/dev/ttyS0 is 1); any other device
// (a USB converter, a pseudo-terminal) gets a number from 256 up when it is registered.
#include <QString>

namespace serial::PortNames {

constexpr int FirstRegisteredNumber = 256;

QString PathForNumber(int number);
// The number of a path: a built-in port's own number, else the registered one (registering it).
int NumberForPath(const QString& path);

} // namespace serial::PortNames
