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

DumpOutcome FakeLink::FetchBinDump(const QString&)
{
    calls << QStringLiteral("EP");
    if (onBinDump)
        onBinDump();
    cancel = false;
    if (cancelDuringDump) {
        cancel = true;
        return DumpOutcome::Cancelled;
    }
    if (fetches.empty())
        return DumpOutcome::Done;
    const DumpOutcome outcome = fetches.front();
    fetches.pop_front();
    // A block time-out leaves the link's Cancel set, as the engine's raw receive does.
    cancel = outcome == DumpOutcome::TimedOut;
    return outcome;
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
