#include "Fakes.h"

#include "instrument/clsInstrument.h"

namespace fakes {

bool FakeLink::GetInstrument(clsInstrument& instrument)
{
    calls << QStringLiteral("GetInstrument");
    cancel = false;
    if (fillInstrument)
        fillInstrument(instrument);
    // The link withdraws a cancel when the operation it stopped ends.
    if (cancelDuringInstrument) {
        cancel = false;
        status = operations::kCancelled;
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
    // However the transfer ends, the link's Cancel is withdrawn by then.
    cancel = false;
    if (cancelDuringDump)
        return DumpOutcome::Cancelled;
    if (fetches.empty())
        return DumpOutcome::Done;
    const DumpOutcome outcome = fetches.front();
    fetches.pop_front();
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
