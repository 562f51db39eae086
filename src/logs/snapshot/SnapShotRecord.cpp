/*
 * Maps a reading's mode to its stored log type. Clears the header and gas records while keeping
 * the fields a reload or the header owns. Sends indexes 4 and 5 of the header bag to the power-on
 * span dates and every other index to the shared header bag.
 */
#include "logs/snapshot/SnapShotRecord.h"

#include "core/DatabaseQuery.h"
#include "logs/RecordBags.h"

namespace snapshot {

using namespace logs;

std::optional<int> TypeOfMode(int mode)
{
    switch (mode) {
    case 0: case 1: return kTypeSnapShot;
    case 2: case 3: return kTypeLeak;
    case 4: case 5: return kTypeBenzene;
    default: return std::nullopt;
    }
}

void SnapGas::Clear()
{
    // LoFlag and Third are saved before the reset so that they survive it.
    const int16_t loFlag = LoFlag;
    const float third = Third;
    *this = SnapGas{};
    LoFlag = loFlag;
    Third = third;
}

void SnapHead::Clear()
{
    SnapHead cleared;
    cleared.LogNo = LogNo;
    cleared.AH1 = AH1;
    cleared.PowerOnDate = PowerOnDate;
    cleared.PowerOffDate = PowerOffDate;
    // The three IDs go back to modMain::EmptyIdPlaceholder of an empty text, with keys 0, 1 and 2
    // for user, station and serial.
    cleared.UserID = modMain::EmptyIdPlaceholder(QString(), 0);
    cleared.StationID = modMain::EmptyIdPlaceholder(QString(), 1);
    cleared.SerialNo = modMain::EmptyIdPlaceholder(QString(), 2);
    *this = cleared;
}

QVariant HeadInfo(const SnapHead& h, int index)
{
    switch (index) {
    case 4: return TagDate(h.PowerOnDate);
    case 5: return TagDate(h.PowerOffDate);
    default: return HeadBag(h, index);
    }
}

void SetHeadInfo(SnapHead& h, int index, const QVariant& value)
{
    switch (index) {
    case 4: SetDateFromTag(h.PowerOnDate, value); break;
    case 5: SetDateFromTag(h.PowerOffDate, value); break;
    default: SetHeadBag(h, index, value); break;  // Last (3) is read only; there is no Dcount (13)
    }
}

}  // namespace snapshot
