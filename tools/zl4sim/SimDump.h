#pragma once
// The simulated instrument's memories: the log memory of 0x20000 bytes served in raw blocks of
// 256 bytes to "EP,R" requests, and the flash memory served in pieces of 128 bytes as hex
// digits to "EF,R" requests. An image file is loaded with the switch --image=PATH or the control
// command "image PATH"; "stall N [times]" leaves block N unanswered (once by default).
#include <QByteArray>
#include <QMap>
#include <QString>

namespace zl4sim {

class Instrument;

struct DumpMemory {
    static constexpr qsizetype kImageSize = 0x20000;
    static constexpr qsizetype kBlockSize = 256;
    static constexpr qsizetype kFlashPieceSize = 128;
    static constexpr qsizetype kFlashSize = 256 * kFlashPieceSize;

    DumpMemory();
    QByteArray image;       // unwritten memory reads 0xFF
    QByteArray flash;       // byte i is i & 0xFF unless a file was loaded
    QMap<int, int> stalls;  // block -> requests of it still to leave unanswered
    int blocksServed = 0;
};

// Adds the "EP,R" and "EF,R" handlers to the instrument.
void RegisterDumpHandlers(Instrument& instrument);

// The control commands of the memories: "image PATH", "blank", "flash PATH", "stall N [times]",
// "served". False when the command is not one of them; otherwise `reply` holds the reply line.
bool DumpControl(Instrument& instrument, const QString& command, const QString& rest, QString& reply);

} // namespace zl4sim
