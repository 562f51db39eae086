// Answers that tell who the instrument is: serial numbers, the current station and user IDs
// and their 128-entry lists, the clock, and the numbers and checksums of the firmware.
#include "link/AnswerConversions.h"
#include "link/AnswerRules.h"

#include "core/OleDate.h"
#include "core/Vb.h"
#include "instrument/clsInstrument.h"

#include <exception>

namespace {

bool SerialRead(AnswerContext& a)
{
    clsInstrument& inst = a.Instrument();
    inst.SetSerialNo(a.Trimmed(0));
    inst.SetBumpFunction(1); // its flag stays as the set left it
    inst.SetChange_SerialNo(false);
    return true;
}

bool SerialWrite(AnswerContext& a)
{
    return a.Trimmed(0) == TrimBlanks(a.Instrument().SerialNo());
}

bool DummySerialRead(AnswerContext& a)
{
    clsInstrument& inst = a.Instrument();
    inst.SetDummySerial(a.Trimmed(0));
    inst.SetChange_DummySerial(false);
    return true;
}

bool DummySerialWrite(AnswerContext& a)
{
    return a.Trimmed(0) == TrimBlanks(a.Instrument().DummySerial());
}

bool InfraredSerialRead(AnswerContext& a)
{
    clsInstrument& inst = a.Instrument();
    inst.SetIRDummySerial(a.Trimmed(0));
    inst.SetChange_IRDummySerial(false);
    return true;
}

bool U2Read(AnswerContext& a)
{
    a.Instrument().SetU2(a.Token(0));
    return true;
}

// "**" asks for the current ID, two hex digits for a list entry. The text is everything after
// the selector and its comma: an ID may hold a comma, so it is not taken from the tokens.
template <bool Station>
bool IdRead(AnswerContext& a)
{
    clsInstrument& inst = a.Instrument();
    const QString text = a.Payload().mid(3);
    if (a.Token(0) == QLatin1String("**")) {
        if (Station) {
            inst.SetStationID(text);
            inst.SetChange_StationID(false);
        } else {
            inst.SetUserID(text);
            inst.SetChange_UserID(false);
        }
        return true;
    }
    const int entry = a.Hexadecimal(0); // the model ignores an entry outside 0..127
    if (Station) {
        inst.SetStationList(entry, text);
        inst.SetChange_StationList(entry, false);
    } else {
        inst.SetUserList(entry, text);
        inst.SetChange_UserList(entry, false);
    }
    return true;
}

bool PlainAnswer(AnswerContext&)
{
    return true;
}

// Two digits of the clock text as a number; -1 when they are not digits.
int ClockPart(const QString& text, int at)
{
    bool ok = false;
    const int value = text.mid(at, 2).toInt(&ok);
    return ok && text.at(at).isDigit() && text.at(at + 1).isDigit() ? value : -1;
}

bool ClockRead(AnswerContext& a)
{
    const QString t = a.Token(0);
    if (t.size() != 12)
        return false;
    const OleDate date = OleDateFromParts(2000 + ClockPart(t, 0), ClockPart(t, 2), ClockPart(t, 4),
                                          ClockPart(t, 6), ClockPart(t, 8), ClockPart(t, 10));
    clsInstrument& inst = a.Instrument();
    if (ClockPart(t, 0) < 0 || date == kNoDate) {
        inst.SetFailLine(QStringLiteral("HC,R"));
        a.Log(QStringLiteral("<<< improper date at HC >>> ") + t);
        return false;
    }
    inst.SetSysDate(date);
    inst.SetSysDateOffset(OleNow() - date);
    return true;
}

// The instrument sends back the frame it received.
bool ClockWrite(AnswerContext& a)
{
    if (a.Frame() == a.SentFrame())
        return true;
    return answers::ResponseError(a);
}

bool RomNumberRead(AnswerContext& a)
{
    if (!a.IsNumeric(0))
        return false;
    try {
        a.Instrument().SetRomNumber(vb::CLng(vb::CDbl(a.Token(0))));
    } catch (const std::exception&) {
        throw AnswerFailure{};
    }
    return true;
}

template <void (clsInstrument::*Set)(const QString&), bool HexChecked>
bool FirmwareText(AnswerContext& a)
{
    if (HexChecked && !answers::IsHex(a, 0))
        return false;
    (a.Instrument().*Set)(a.Token(0));
    return true;
}

} // namespace

void AddIdentityAnswers(AnswerRuleTable& table)
{
    table.Add(QStringLiteral("U2,R"), U2Read);
    table.Add(QStringLiteral("IN,R"), SerialRead);
    table.Add(QStringLiteral("IN,W"), SerialWrite);
    table.Add(QStringLiteral("HN,R"), DummySerialRead);
    table.Add(QStringLiteral("HN,W"), DummySerialWrite);
    table.Add(QStringLiteral("WG,R"), InfraredSerialRead);
    table.Add(QStringLiteral("XS,R"), IdRead<true>);
    table.Add(QStringLiteral("XS,W"), PlainAnswer);
    table.Add(QStringLiteral("XZ,R"), IdRead<false>);
    table.Add(QStringLiteral("XZ,W"), PlainAnswer);
    table.Add(QStringLiteral("HC,R"), ClockRead);
    table.Add(QStringLiteral("HC,W"), ClockWrite);
    table.Add(QStringLiteral("VP,R"), RomNumberRead);
    table.Add(QStringLiteral("VS,R"), FirmwareText<&clsInstrument::SetSUM, true>);
    table.Add(QStringLiteral("VQ,R"), FirmwareText<&clsInstrument::SetSUBRomNumber, false>);
    table.Add(QStringLiteral("VT,R"), FirmwareText<&clsInstrument::SetSUBSUM, true>);
    table.Add(QStringLiteral("IV,R"), FirmwareText<&clsInstrument::SetIRRomNumber, false>);
    table.Add(QStringLiteral("FQ,R"), FirmwareText<&clsInstrument::SetIRSUM, false>);
}
