/*
 * Gives the fake link its two stateful calls and the fake host its lookups over the status lines
 * it recorded. Both link calls log themselves, run any test hook, then clear the cancel flag
 * before choosing a result.
 */
#include "Fakes.h"

#include "instrument/clsInstrument.h"

namespace fakes {

bool FakeLink::GetInstrument(clsInstrument& instrument)
{
    calls << QStringLiteral("GetInstrument");
    // Cleared before the hook runs, so a cancel set earlier never carries into this call; only
    // cancelDuringInstrument ends it cancelled.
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
    // An empty queue means Done; with one outcome queued, the first fetch returns it and every
    // later fetch returns Done.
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

namespace {

QString WithoutClosingBreaks(QString text)
{
    // Chops every trailing CRLF pair, so "A\r\n\r\n" matches "A"; a lone "\n" stays.
    while (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}

bool Reads(const QString& line, const QString& text)
{
    return line == text || WithoutClosingBreaks(line) == WithoutClosingBreaks(text);
}

}  // namespace

QColor FakeHost::ColorOf(const QString& text) const
{
    // Walks backwards so the latest matching line wins.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (Reads(it->text, text))
            return it->color;
    return {};
}

qsizetype FakeHost::IndexOf(const QString& text) const
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (Reads(lines[i].text, text))
            return i;
    return -1;
}

}  // namespace fakes
