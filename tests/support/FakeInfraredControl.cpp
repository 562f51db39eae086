/*
 * Backs the fake's binary transfer with a real file at its set path.
 */
#include "support/FakeInfraredControl.h"

#include <QFile>

namespace serial {

bool FakeInfraredControl::createBlankImage(qint64 size)
{
    QFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(QByteArray(size, '\0')) == size;
}

void FakeInfraredControl::storeReceived(qint64& position)
{
    const QByteArray bytes = std::exchange(pending_, {});
    QFile f(path_);
    // The pending bytes are already taken, so a file that won't open drops them and leaves
    // position unchanged.
    if (!f.open(QIODevice::ReadWrite))
        return;
    f.seek(position);
    f.write(bytes);
    position += bytes.size();
}

} // namespace serial
