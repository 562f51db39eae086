/*
 * Maps port numbers to device paths and back: ttyS paths compute their number, and any other path
 * is appended once to a mutex-guarded process-wide list, numbered by its position plus
 * FirstRegisteredNumber for the rest of the run.
 */
#include "platform/serial/PortNames.h"

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

namespace serial::PortNames {
namespace {
QMutex gMutex;
QStringList& registered()
{
    static QStringList list;
    return list;
}
} // namespace

QString PathForNumber(int number)
{
    // Number 1 gives /dev/ttyS0, and 255 gives /dev/ttyS254.
    if (number >= 1 && number < FirstRegisteredNumber)
        return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    QMutexLocker lock(&gMutex);
    const int index = number - FirstRegisteredNumber;
    if (index >= 0 && index < registered().size())
        return registered().at(index);
    return {};
}

int NumberForPath(const QString& path)
{
    static const QRegularExpression builtIn(QStringLiteral("^/dev/ttyS(\\d{1,3})$"));
    const auto m = builtIn.match(path);
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt() + 1;
        // /dev/ttyS255 would make 256, so it falls through to registration.
        if (n < FirstRegisteredNumber)
            return n;
    }
    QMutexLocker lock(&gMutex);
    int index = registered().indexOf(path);
    if (index < 0) {
        registered().append(path);
        index = registered().size() - 1;
    }
    return FirstRegisteredNumber + index;
}

} // namespace serial::PortNames
