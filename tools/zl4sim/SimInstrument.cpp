/*
 * Builds the instrument's handler table and answers requests from it, falling back to the values
 * table and then to NAK.
 */
#include "SimInstrument.h"

namespace zl4sim {

Instrument::Instrument()
{
    // Order matters, because addHandler replaces an existing key and later registrations win. The
    // acknowledging DW,W, XH,W, FB,R and FB,W rows set here are replaced by the settings commands'
    // versions.
    registerBasics();
    RegisterDumpHandlers(*this);
    RegisterSettingCommands(*this);
}

void Instrument::registerBasics()
{
    addHandler("RC,R", [](Instrument& self, const Request&) { return Data(self.state_.modelName); });
    addHandler("VN,R", [](Instrument& self, const Request&) { return Data(self.state_.version); });
    addHandler("DN,R", [](Instrument& self, const Request&) {
        return Data(self.state_.readings.join(','));
    });
    // Commands answered with a bare acknowledgement.
    for (const char* key : {"DW,W", "XH,W", "FB,R", "FB,W"})
        addHandler(key, [](Instrument&, const Request&) { return Ack(); });
    addHandler("DW,C", [](Instrument&, const Request&) { return Ack(); });
}

Reply Instrument::answer(const Request& request)
{
    const auto it = handlers_.find(request.key);
    Reply reply;
    if (it != handlers_.end())
        reply = it.value()(*this, request);
    else if (state_.values.contains(request.key))
        reply = Data(state_.values.value(request.key));
    else
        reply = Nak();
    if (reply.blocks.size() == 1)
        reply.blocks = split(request.key, reply.blocks.first());
    return reply;
}

QList<QByteArray> Instrument::split(const QByteArray& key, const QByteArray& data) const
{
    const int n = state_.blocksPerAnswer.value(key, 1);
    if (n <= 1 || data.size() < n)
        return {data};
    QList<QByteArray> blocks;
    // Block length rounds up: 10 bytes in 3 blocks gives a step of 4 and blocks of 4, 4 and 2.
    // One-byte ACK or NAK answers stay whole whenever n is above 1.
    const qsizetype step = (data.size() + n - 1) / n;
    for (qsizetype at = 0; at < data.size(); at += step)
        blocks.append(data.mid(at, step));
    return blocks;
}

} // namespace zl4sim
