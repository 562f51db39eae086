#include "Fakes.h"

#include "instrument/clsInstrument.h"

namespace fakes {

bool FakeLink::GetInstrument(clsInstrument& instrument)
{
    calls << QStringLiteral("GetInstrument");
    cancel = false;
    if (fillInstrument)
        fillInstrument(instrument);
    if (cancelDuringInstrument) {
        cancel = true;
        return false;
    }
    if (!connected)
        return false;
    return getInstrument;
}

bool FakeLink::GetBinDump(const QString&, int16_t, int16_t)
{
    calls << QStringLiteral("EP");
    cancel = false;
    binaryRetry = false;
    if (cancelDuringDump) {
        cancel = true;
        return false;
    }
    bool ok = true;
    if (!binDumps.empty()) {
        ok = binDumps.front();
        binDumps.pop_front();
    }
    if (!ok && !binDumpTimedOut.empty()) {
        binaryRetry = binDumpTimedOut.front();
        cancel = binaryRetry;
        binDumpTimedOut.pop_front();
    }
    return ok;
}

QStringList FakeHost::Texts() const
{
    QStringList out;
    for (const Line& l : lines)
        out << l.text;
    return out;
}

QColor FakeHost::ColorOf(const QString& text) const
{
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->text == text)
            return it->color;
    return {};
}

}  // namespace fakes
