#pragma once
// What the simulated instrument knows and how it answers each command: a table of handlers
// keyed by "code,direction" over one instrument state. New commands are new table rows.
#include "SimDump.h"
#include "SimFrame.h"
#include "SimSettings.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <functional>

namespace zl4sim {

struct InstrumentState {
    QByteArray modelName = "ZL-4 SIM";
    QByteArray version = "1.00";
    QList<QByteArray> readings = {"+20.9", "0.0", "********", "FAIL", "1.5"};
    // Answer texts of plain read commands by key ("VP,R" -> "0123"), for rows without logic.
    QMap<QByteArray, QByteArray> values;
    // Keys whose answers are cut into this many blocks (ETB between them).
    QMap<QByteArray, int> blocksPerAnswer;
    // The log memory ("EP,R") and the flash memory ("EF,R").
    DumpMemory dump;
    // Settings and results answered by the read, write and command handlers.
    SimSettings settings = SimSettings::Defaults();
    // Switched off ("RO,W", or "power off"): nothing is heard or answered until "power on".
    bool poweredOff = false;
};

// One answer: its data blocks (each becomes one frame; all but the last end in ETB),
// or raw bytes sent without a frame.
struct Reply {
    QList<QByteArray> blocks;
    QByteArray raw;
    bool none = false; // the instrument stays silent
};

class Instrument {
public:
    using Handler = std::function<Reply(Instrument&, const Request&)>;

    Instrument();

    InstrumentState& state() { return state_; }
    void addHandler(const QByteArray& key, Handler handler) { handlers_[key] = std::move(handler); }
    bool knows(const QByteArray& key) const { return handlers_.contains(key); }

    // The answer to one well-formed request with a correct checksum, already cut into blocks.
    Reply answer(const Request& request);

    static Reply Ack() { return Reply{{QByteArray(1, ACK)}, {}, false}; }
    static Reply Nak() { return Reply{{QByteArray(1, NAK)}, {}, false}; }
    static Reply Data(const QByteArray& data) { return Reply{{data}, {}, false}; }

private:
    void registerBasics();
    QList<QByteArray> split(const QByteArray& key, const QByteArray& data) const;

    InstrumentState state_;
    QMap<QByteArray, Handler> handlers_;
};

} // namespace zl4sim
