/*
 * Writes two export layouts into the sink as separated lines through a LineWriter: the snapshot
 * log and the leak-check log. The snapshot log has one gas when types is 16; otherwise it has six
 * gases, with a line of states under each line of values. Both layouts begin with the same head: a
 * title, the property table, the sampling span and the serial number. Every reading cell goes
 * through ValueCell, which reads the gas's settings from the record's gas list and takes the low
 * range from bit 64 of the reading's status. The writers only read the records.
 */
#include "core/modGasCommon.h"
#include "logs/snapshot/clsLeak.h"
#include "logs/snapshot/clsSnapShot.h"
#include "mainwindow/export/LogLayouts.h"
#include "mainwindow/export/RecordValues.h"
#include "mainwindow/export/TextNumbers.h"

namespace exporttext {

namespace {

// ValueCell masks the status with this bit and passes the result, 64 or 0, as the low-range flag.
constexpr int kLowRangeBit = 64;

// A gas's value in a reading, its unit in the cell; the low range by the reading's status byte.
template <class Record>
QString ValueCell(const Record& r, int g, float value, int status)
{
    // gl(i) is setting i of gas g. As in the trend Channel, 3 and 22 are the decimals, 1 and 20
    // the full scales, and 4 and 23 the units of the normal and low range. The upper limit is
    // passed as 0.
    auto gl = [&](int i) { return r.GasListInfo(g, i); };
    // FormatGasValue also hands back the unit through unitOut, but only the returned cell text is
    // used.
    QString unitOut;
    return modGasCommon::FormatGasValue(value, Whole(gl(3)), 0, Num(gl(1)), Whole(gl(22)), Num(gl(20)),
                                        static_cast<int16_t>(status & kLowRangeBit), TextOf(gl(4)), TextOf(gl(23)),
                                        unitOut);
}

template <class Record>
void Head(const Record& r, int kindText, LineWriter& w, const ExportContext& cx)
{
    // kindText is the string-table number of the log kind, shown in brackets after the title.
    w.Line({QStringLiteral("ZL-4 Data Sample (") + cx.text(kindText) + QLatin1Char(')')});
    w.Line({cx.text(kTextProperty), cx.text(kTextValue)});
    // The sampling span joins base infos 4 and 5 as long dates with " - " between them.
    w.Line({cx.text(kTextSamplingDate),
            LongDate(DateOf(r.GasBaseInfo(4))) + QStringLiteral(" - ") + LongDate(DateOf(r.GasBaseInfo(5)))});
    w.Line({cx.text(kTextSerialNo), TextOf(r.GasBaseInfo(8))});
    // The blank line sets the head apart from the data header that follows.
    w.Blank();
}

int StatusByte(const QVariant& v)
{
    // Whole gives 0 for a status that is none or outside the int16 range, so such a reading has no
    // low range and no flags.
    return Whole(v);
}

}  // namespace

void WriteSnapShots(const clsSnapShot& r, int types, const ExportContext& cx, const TextSink& sink)
{
    LineWriter w(cx.options.separator, sink);
    const QStringList idHeads{cx.text(kTextNo), cx.text(kTextUserId), cx.text(kTextStationId), cx.text(kTextDateTime)};
    // Type 16 lists one gas only: the first of gases 0 and 1 whose gas list info 10 is true, else
    // gas 2. For example, info 10 false for gas 0 and true for gas 1 gives g = 1. Both false gives
    // 2 without gas 2 being checked.
    if (types == 16) {
        Head(r, kTextBenzeneSelect, w, cx);
        const int g = r.GasListInfo(0, 10).toBool() ? 0 : r.GasListInfo(1, 10).toBool() ? 1 : 2;
        w.Line(idHeads + QStringList{cx.text(kTextData), modGasCommon::GasColumnTitle(&r, static_cast<int16_t>(g))});
        for (int row = 0; row < r.SnapCount(); ++row) {
            // A LunchBreak of 4 labels the row as a concentration; any other value labels it as
            // STEL.
            w.Line({QString::number(row + 1), r.UserID(row), r.StationID(row), LongDate(r.GasDate(row)),
                    cx.text(r.LunchBreak(row) == 4 ? kTextBenzeneConcentration : kTextBenzeneStel),
                    ValueCell(r, g, r.GasValue(g, row), StatusByte(r.GasEvent(g, row)))});
        }
        // Returning here keeps the six-gas layout out of a type-16 export.
        return;
    }
    // Six gases a line: the record holds all six slots, and a slot without a gas reads as
    // "----(---)" with "-----" values, so every line keeps its ten cells.
    Head(r, kTextSnapLog, w, cx);
    QStringList header = idHeads;
    for (int g = 0; g < 6; ++g)
        header << modGasCommon::GasColumnTitle(&r, static_cast<int16_t>(g));
    w.Line(header);
    for (int row = 0; row < r.SnapCount(); ++row) {
        QStringList values{QString::number(row + 1), r.UserID(row), r.StationID(row), LongDate(r.GasDate(row))};
        // The state line starts with four empty cells, so each state lies under its value.
        QStringList states{QString(), QString(), QString(), QString()};
        for (int g = 0; g < 6; ++g) {
            const int status = StatusByte(r.GasEvent(g, row));
            values << ValueCell(r, g, r.GasValue(g, row), status);
            // FlagsToCode first turns the status bits into a code, which StatusText then words.
            states << modGasCommon::StatusText(modGasCommon::FlagsToCode(static_cast<int16_t>(status)), 0);
        }
        w.Line(values);
        w.Line(states);
    }
}

void WriteLeakChecks(const clsLeak& r, const ExportContext& cx, const TextSink& sink)
{
    LineWriter w(cx.options.separator, sink);
    // Gas 0 is always written. Gas 3 is written as a second column only when its gas list info 10
    // is true. The header and every row test the same flag, so their cell counts agree.
    Head(r, kTextLeakCheck, w, cx);
    auto title = [&](int g) {
        // The title is built from gas list infos 0, 4, 1 and 3: the name, the unit, the full scale
        // and the decimals, in Channel's reading.
        return modGasCommon::GasTitle(TextOf(r.GasListInfo(g, 0)), TextOf(r.GasListInfo(g, 4)), Num(r.GasListInfo(g, 1)),
                                      Whole(r.GasListInfo(g, 3)));
    };
    const bool second = r.GasListInfo(3, 10).toBool();
    // The empty heading stands over the GasMode cell of each row.
    QStringList header{cx.text(kTextNo), cx.text(kTextUserId), cx.text(kTextStationId), QString(),
                       cx.text(kTextDateTime), title(0)};
    if (second)
        header << title(3);
    w.Line(header);
    for (int row = 0; row < r.LeakCount(); ++row) {
        QStringList cells{QString::number(row + 1), r.UserID(row), r.StationID(row), r.GasMode(row),
                          LongDate(r.GasDate(row)), ValueCell(r, 0, r.GasValue(row, 0), r.GasEvent(row, 0))};
        if (second)
            cells << ValueCell(r, 3, r.GasValue(row, 3), r.GasEvent(row, 3));
        w.Line(cells);
    }
}

}  // namespace exporttext
