/*
 * Holds the instrument's two memories and answers requests for them: "EP,R" returns one 256-byte
 * block of the log image as raw bytes, and "EF,R" returns one 128-byte flash piece as upper-case
 * hex after its number. Both take the block number as exactly four hex digits and pad reads past
 * the end with 0xFF. DumpControl lets tests load or blank the memories, make chosen blocks go
 * unanswered a set number of times, and read how many blocks were served.
 */
#include "SimDump.h"

#include "SimInstrument.h"

#include <QFile>

namespace zl4sim {

DumpMemory::DumpMemory() : image(kImageSize, char(0xFF)), flash(kFlashSize, 0)
{
    // Fills flash with a repeating 00..FF ramp, so a piece's content shows its position: piece 1
    // starts with byte 0x80.
    for (qsizetype i = 0; i < flash.size(); ++i)
        flash[i] = char(i & 0xFF);
}

namespace {
// Four hex digits, or -1.
int BlockNumber(const QByteArray& data)
{
    bool ok = false;
    const int n = data.size() == 4 ? data.toInt(&ok, 16) : -1;
    return ok ? n : -1;
}

Reply ServeBlock(Instrument& self, const Request& request)
{
    DumpMemory& memory = self.state().dump;
    const int n = BlockNumber(request.data);
    if (n < 0)
        return Instrument::Nak();
    // A stalled block is counted down per request and left unanswered each time. With a count of
    // 2, the first two requests get no reply and the third is served; the entry is erased once it
    // reaches zero.
    auto stall = memory.stalls.find(n);
    if (stall != memory.stalls.end()) {
        if (--stall.value() <= 0)
            memory.stalls.erase(stall);
        return Reply{{}, {}, true};
    }
    ++memory.blocksServed;
    // Blocks past the image's 512 come back empty from mid and are padded to a full block of 0xFF,
    // so any four-digit number gets 256 bytes.
    QByteArray block = memory.image.mid(qsizetype(n) * DumpMemory::kBlockSize, DumpMemory::kBlockSize);
    block.append(QByteArray(DumpMemory::kBlockSize - block.size(), char(0xFF)));
    Reply reply;
    reply.raw = block;
    return reply;
}

Reply ServeFlashPiece(Instrument& self, const Request& request)
{
    const DumpMemory& memory = self.state().dump;
    const int n = BlockNumber(request.data);
    if (n < 0)
        return Instrument::Nak();
    QByteArray piece = memory.flash.mid(qsizetype(n) * DumpMemory::kFlashPieceSize, DumpMemory::kFlashPieceSize);
    piece.append(QByteArray(DumpMemory::kFlashPieceSize - piece.size(), char(0xFF)));
    return Instrument::Data(request.data + ',' + piece.toHex().toUpper());
}

bool LoadFile(const QString& path, qsizetype size, QByteArray& into, QString& reply)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reply = QStringLiteral("error cannot read ") + path;
        // Returns true even when the file cannot be read, because true means the command was
        // handled and the error travels in the reply; `into` is left as it was.
        return true;
    }
    QByteArray bytes = file.read(size);
    bytes.append(QByteArray(size - bytes.size(), char(0xFF)));
    into = bytes;
    reply = QStringLiteral("ok");
    return true;
}
} // namespace

void RegisterDumpHandlers(Instrument& instrument)
{
    instrument.addHandler("EP,R", &ServeBlock);
    instrument.addHandler("EF,R", &ServeFlashPiece);
}

bool DumpControl(Instrument& instrument, const QString& command, const QString& rest, QString& reply)
{
    DumpMemory& memory = instrument.state().dump;
    if (command == QLatin1String("image"))
        return LoadFile(rest, DumpMemory::kImageSize, memory.image, reply);
    if (command == QLatin1String("flash"))
        return LoadFile(rest, DumpMemory::kFlashSize, memory.flash, reply);
    if (command == QLatin1String("blank")) {
        memory.image = QByteArray(DumpMemory::kImageSize, char(0xFF));
        reply = QStringLiteral("ok");
        return true;
    }
    if (command == QLatin1String("stall")) {
        bool ok = false;
        bool okTimes = true;
        const int block = rest.section(QLatin1Char(' '), 0, 0).toInt(&ok);
        const QString timesText = rest.section(QLatin1Char(' '), 1, 1);
        const int times = timesText.isEmpty() ? 1 : timesText.toInt(&okTimes);
        if (!ok || !okTimes || times < 1) {
            reply = QStringLiteral("error bad number: ") + rest;
            return true;
        }
        memory.stalls[block] = times;
        reply = QStringLiteral("ok");
        return true;
    }
    if (command == QLatin1String("served")) {
        reply = QStringLiteral("ok %1").arg(memory.blocksServed);
        return true;
    }
    return false;
}

} // namespace zl4sim
