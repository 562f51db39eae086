/*
 * Writes the interval trend (with its bar-hole variant) and alarm trend export layouts. The record
 * sources adapt clsInterval and clsAlarm to the reads the layouts use, turning bag values into
 * floats and texts. Each layout first writes a property head and a statistics table per channel as
 * whole lines, then the sample rows cell by cell. RowFormat reads the three channels' settings
 * once per export, and ReadingTexts keeps each channel's reading texts so that each is made only
 * once. Interval rows mix samples and events in the record's get order, which is restarted first.
 * ExportAlarmTrend runs WriteAlarmTrend inside RunExport.
 */
#include "mainwindow/export/TrendExport.h"

#include "core/ReadingMemo.h"
#include "core/Vb.h"
#include "core/modGasCommon.h"
#include "core/modMainText.h"
#include "logs/modBinaryDump.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "mainwindow/export/RecordValues.h"
#include "mainwindow/export/TextNumbers.h"

#include <array>

namespace exporttext {

// ---- Read interfaces over the records ----

QVariant IntervalRecordSource::GasBaseInfo(int index) const { return r_.GasBaseInfo(index); }
QVariant IntervalRecordSource::GasListInfo(int gas, int index) const { return r_.GasListInfo(gas, index); }
int32_t IntervalRecordSource::DataCount() const { return r_.DataCount(); }
OleDate IntervalRecordSource::DateTimes(int32_t n) const { return r_.DateTimes(n); }
// Interval readings are bag values; Num turns each into a float, with -101 for none.
float IntervalRecordSource::GasValue(int gas, int32_t n) const { return Num(r_.GasValue(gas, n)); }
int16_t IntervalRecordSource::LoFlag(int32_t n) const { return r_.LoFlag(n); }
int32_t IntervalRecordSource::EventCount() const { return r_.EventCount(); }
// Setting the get order back to 0 makes the next NextInOrder begin again from the start.
void IntervalRecordSource::RestartOrder() { r_.SetGetOrder(0); }
// IntervalRows reads the result as follows: a positive n is sample n-1, a negative -k-1 is event
// k, and 0 ends the walk.
int32_t IntervalRecordSource::NextInOrder() { return r_.getOrder(); }
OleDate IntervalRecordSource::EventDateTimes(int32_t k) const { return r_.EventDateTimes(k); }
float IntervalRecordSource::GasEvent(int gas, int32_t k) const { return Num(r_.GasEvent(gas, k)); }
QString IntervalRecordSource::ComEvent(int32_t k) const { return TextOf(r_.ComEvent(k)); }

QVariant AlarmRecordSource::GasBaseInfo(int index) const { return r_.GasBaseInfo(index); }
QVariant AlarmRecordSource::GasListInfo(int gas, int index) const { return r_.GasListInfo(gas, index); }
int32_t AlarmRecordSource::DataCount() const { return r_.DataCount(); }
OleDate AlarmRecordSource::DateTimes(int32_t n) const { return r_.DateTimes(n); }
float AlarmRecordSource::GasValue(int gas, int32_t n) const { return r_.Value(gas, n); }
int16_t AlarmRecordSource::LoFlag(int32_t n) const { return r_.LoFlag(n); }

namespace {

constexpr int kChannels = 3;

// The column titles of a trend record: channel 2 is the temperature.
class TrendColumns : public modGasCommon::GasColumnSource {
public:
    // Only a reference is kept, so the source must outlive the titles.
    explicit TrendColumns(const TrendSource& r) : r_(r) {}
    modGasCommon::GasColumnInfo GasColumn(int16_t gas) const override
    {
        return {TextOf(r_.GasListInfo(gas, 0)), Num(r_.GasListInfo(gas, 1)), Whole(r_.GasListInfo(gas, 3)),
                TextOf(r_.GasListInfo(gas, 4))};
    }
    bool IsTrendRecord() const override { return true; }

private:
    const TrendSource& r_;
};

// One level or statistic of a channel, its unit in the cell.
QString LevelCell(const TrendSource& r, int g, int index, int16_t bit)
{
    auto gl = [&](int i) { return r.GasListInfo(g, i); };
    QString unitOut;
    // Gas list info 17 holds a bit set, and bit picks the flag of this level. For example, info 17
    // of 6 passes 4 for bit 4 (low range) but 0 for bit 8.
    return modGasCommon::FormatGasValue(Num(gl(index)), Whole(gl(3)), Num(gl(24)), Num(gl(1)), Whole(gl(22)),
                                        Num(gl(20)), static_cast<int16_t>(Whole(gl(17)) & bit), TextOf(gl(4)),
                                        TextOf(gl(23)), unitOut);
}

// What a sample's cells need of a channel, read once per export.
struct Channel {
    int16_t decimals = 0, decimalsLow = 0;
    // A factor of -101 means there is none, as divides() tests.
    float upperLimit = 0, fullScale = 0, fullScaleLow = 0, factor = -101;
    QString unit, unitLow;
    // Normal-range readings are divided by the factor (there is one, and the ranges' units differ).
    bool divides() const { return factor != -101.0f && unit != unitLow; }
};

std::array<Channel, 3> Channels(const TrendSource& r)
{
    std::array<Channel, 3> channels;
    for (int g = 0; g < 3; ++g) {
        auto gl = [&](int i) { return r.GasListInfo(g, i); };
        // The temperature channel has no upper limit to fall below: its readings are never
        // "-OVER", as the table shows them.
        const float upperLimit = g < 2 ? Num(gl(24)) : 0.0f;
        // The aggregate follows Channel's field order: infos 3 and 22 are the decimals, 24 the
        // limit, 1 and 20 the full scales, 19 the factor, and 4 and 23 the units.
        channels[g] = {Whole(gl(3)), Whole(gl(22)), upperLimit, Num(gl(1)), Num(gl(20)), Num(gl(19)),
                       TextOf(gl(4)), TextOf(gl(23))};
    }
    return channels;
}

// The texts of a channel's readings written so far, each made once. A text depends only on the
// reading (its bits) and its range, the channel and separators being fixed for the export.
class ReadingTexts {
public:
    // Appends the text of reading v in its range to line; returns its unit (none for a marker).
    const QString* Append(QString& line, const Channel& ch, float v, int16_t low, const vb::NumberSeparators& separators)
    {
        // The key is the reading and its range as 0 or 1, since any nonzero low flag counts as 1.
        // Equal readings in the same range therefore reuse one text.
        const Text& text = memo_.Get(ReadingMemo<Text>::Key(v, low != 0 ? 1 : 0), [&] {
            Text made;
            // AppendGasValue writes the text into made.text; only its unit pointer is kept from
            // the result.
            made.unit = modGasCommon::AppendGasValue(made.text, v, ch.decimals, ch.upperLimit, ch.fullScale,
                                                     ch.decimalsLow, ch.fullScaleLow, low, ch.unit, ch.unitLow,
                                                     separators)
                            .unit;
            return made;
        });
        line += text.text;
        // When the returned pointer is null, SampleCells writes no unit.
        return text.unit;
    }

private:
    struct Text {
        QString text;
        const QString* unit = nullptr;
    };
    ReadingMemo<Text> memo_;
};

// What every sample row is written with, read once per export: the channels, the date writer,
// the user's number separators, and the texts of the readings written so far.
struct RowFormat {
    explicit RowFormat(const std::array<Channel, 3>& c) : channels(c) {}
    std::array<Channel, 3> channels;
    LongDateWriter date;
    // The separators are read once, so the whole export uses one set.
    vb::NumberSeparators separators = vb::UserSeparators();
    // There is one store per channel, because a text also depends on the channel's settings.
    std::array<ReadingTexts, 3> texts;
};

// A sample's reading as its value text and its unit apart: normal-range readings of a channel
// with a conversion factor are divided by it. Written straight into the line.
void SampleCells(RowFormat& f, int g, float v, int16_t loFlags, const ExportContext& cx, LineWriter& w)
{
    const Channel& ch = f.channels[static_cast<size_t>(g)];
    // The low flag of channel g is bit g of loFlags. For example, loFlags 5 gives 1 for channel 0,
    // 0 for channel 1 and 4 for channel 2.
    const int16_t low = static_cast<int16_t>(loFlags & (1 << g));
    // Readings of -121, -118 or -101 and low-range readings are written undivided. For example, 50
    // with factor 10 and differing units becomes 5.
    if (v != -121.0f && v != -118.0f && v != -101.0f && low == 0 && ch.divides())
        v = v / ch.factor;
    QString& line = w.StartCell();
    const QString* unit = f.texts[static_cast<size_t>(g)].Append(line, ch, v, low, f.separators);
    if (cx.options.unitSeparated) {
        w.FinishCell();
        w.StartCell();
    }
    line += QLatin1Char(' ');
    if (unit != nullptr)
        line += *unit;
    w.FinishCell();
}

// One sample row: number, date, the three readings.
void SampleRow(const TrendSource& r, RowFormat& f, int32_t k, int64_t number, const ExportContext& cx,
               LineWriter& w)
{
    w.NumberCell(number);
    // The date writer appends into the open cell, which is then closed.
    f.date.Append(w.StartCell(), r.DateTimes(k));
    w.FinishCell();
    // The range flags are read once per row for all three channels.
    const int16_t lo = r.LoFlag(k);
    for (int g = 0; g < kChannels; ++g)
        SampleCells(f, g, r.GasValue(g, k), lo, cx, w);
    w.End();
}

QString TwaTitle(const TrendSource& r, const ExportContext& cx)
{
    // Base info 15 equal to 0 chooses kTextTwa; any other value chooses kTextAh1.
    return cx.text(Whole(r.GasBaseInfo(15)) == 0 ? kTextTwa : kTextAh1);
}

// The levels every trend layout writes after its statistics.
void LevelCells(const TrendSource& r, int g, QStringList& cells)
{
    // The index and bit pairs are 11 with 1, 12 and 16 both with 2, 13 with 4, and 14 with 8.
    // These are the five cells under the Warning, Alarm, AlarmH, STEL and TWA headings.
    cells << LevelCell(r, g, 11, 1) << LevelCell(r, g, 12, 2) << LevelCell(r, g, 16, 2) << LevelCell(r, g, 13, 4)
          << LevelCell(r, g, 14, 8);
}

// "Max Date/Time" and "Min Date/Time": "-----" both when the channel has no maximum.
QString ExtremeDate(const TrendSource& r, int g, int valueIndex, int dateIndex)
{
    // The maximum (index 5) is tested even for the minimum date, so both dates show "-----"
    // together.
    if (Num(r.GasListInfo(g, 5)) == -101.0f)
        return QStringLiteral("-----");
    return modMain::FormatEventTime(Num(r.GasListInfo(g, valueIndex)), DateOf(r.GasListInfo(g, dateIndex)));
}

void PropertyLines(const TrendSource& r, LineWriter& w, const ExportContext& cx)
{
    w.Line({cx.text(kTextSerialNo), TextOf(r.GasBaseInfo(8))});
    w.Line({cx.text(kTextStationId), TextOf(r.GasBaseInfo(7))});
    w.Line({cx.text(kTextUserId), TextOf(r.GasBaseInfo(6))});
}

void DataHeader(const TrendSource& r, LineWriter& w, const ExportContext& cx)
{
    const TrendColumns columns(r);
    QStringList& c = w.Cells();
    c << cx.text(kTextNo) << cx.text(kTextDateTime);
    // Only channels 0 and 1 get a gas title; channel 2 is headed by the literal "Temperature".
    // With unitSeparated, each gas title gets an empty cell over its unit cell.
    for (int g = 0; g < 2; ++g) {
        c << modGasCommon::GasColumnTitle(&columns, static_cast<int16_t>(g));
        if (cx.options.unitSeparated)
            c << QString();
    }
    c << QStringLiteral("Temperature");
    w.EndLine();
}

QString EventCell(const IntervalSource& r, int g, int32_t k, float code, const ExportContext& cx)
{
    // Codes -173 to -175 show as "-----" unless debug controls are on. Code -182 writes "S ID
    // Change:" followed by the event's trimmed ComEvent text.
    if ((code == -173.0f || code == -174.0f || code == -175.0f) && !cx.options.debugControls)
        return QStringLiteral("-----");
    if (code == -182.0f)
        return QStringLiteral("S ID Change:") + vb::Trim(r.ComEvent(k));
    // Any other code is worded by StatusText with the channel's decimals (gas list info 3).
    return modGasCommon::StatusText(code, Whole(r.GasListInfo(g, 3)));
}

void IntervalRows(IntervalSource& r, LineWriter& w, const ExportContext& cx)
{
    RowFormat format(Channels(r));
    r.RestartOrder();
    int64_t row = 0;
    // For example, item 3 is sample 2 and item -1 is event 0.
    for (int32_t item = r.NextInOrder(); item != 0; item = r.NextInOrder()) {
        if (item > 0) {
            // Samples and written events share one running number, so a skipped event uses no
            // number.
            SampleRow(r, format, item - 1, ++row, cx, w);
            continue;
        }
        const int32_t k = -item - 1;
        float codes[kChannels];
        bool rangeOnly = false;
        bool real = false;
        for (int g = 0; g < kChannels; ++g) {
            codes[g] = r.GasEvent(g, k);
            // An event is dropped only when some channel has one of these hidden codes and no
            // channel has another code below -101. Without debug controls, codes (-174, -101,
            // -101) write no line, while (-174, -150, -101) write one.
            if ((codes[g] == -173.0f || codes[g] == -174.0f || codes[g] == -175.0f) && !cx.options.debugControls)
                rangeOnly = true;
            else if (codes[g] < -101.0f)
                real = true;
        }
        if (rangeOnly && !real)
            continue;
        w.NumberCell(++row);
        w.Cell(format.date(r.EventDateTimes(k)));
        for (int g = 0; g < kChannels; ++g) {
            // The empty cell stands under the samples' value cell, so the event's word lines up
            // with their unit cell.
            if (cx.options.unitSeparated)
                w.Cell(QString());
            w.Cell(EventCell(r, g, k, codes[g], cx));
        }
        w.End();
    }
}

}  // namespace

void WriteIntervalTrend(IntervalSource& r, int types, const ExportContext& cx, const TextSink& sink)
{
    // Type 9 is the bar-hole form of the layout.
    const bool barHole = types == 9;
    LineWriter w(cx.options.separator, sink);
    const TrendColumns columns(r);
    w.Line({barHole ? QStringLiteral("ZL-4 Data Sample (Bar Hole)") : QStringLiteral("ZL-4 Data Sample (Interval Trend)")});
    w.Line({cx.text(kTextProperty), cx.text(kTextValue)});
    w.Line({cx.text(kTextName), TextOf(r.GasBaseInfo(0))});
    {
        QString span = LongDate(DateOf(r.GasBaseInfo(2)));
        // A nonzero base info 14 puts the lunch-break word between the start date and the "to"
        // word.
        if (Whole(r.GasBaseInfo(14)) != 0)
            span += QLatin1Char(' ') + cx.text(kTextLunchBreak) + QLatin1Char(' ');
        span += cx.text(kTextTo);
        const OleDate end = DateOf(r.GasBaseInfo(3));
        // An end equal to the dump's cleared date, to the second, is left out, so the span stops
        // after "to".
        if (OleDateToSeconds(end) != OleDateToSeconds(modBinaryDump::kClearedDate))
            span += LongDate(end);
        w.Line({cx.text(kTextSamplingDate), span});
    }
    PropertyLines(r, w, cx);
    if (barHole)
        w.Line({QStringLiteral("-----"), QStringLiteral("-----")});
    else
        w.Line({cx.text(kTextDataCount), QString::number(int64_t{r.DataCount()} + r.EventCount())});
    w.Line({cx.text(kTextInterval), TextOf(r.GasBaseInfo(11))});

    QStringList& h = w.Cells();
    h << cx.text(kTextGasFullScale);
    if (!barHole)
        h << cx.text(kTextAvg);
    h << cx.text(kTextMax) << cx.text(kTextMaxDate) << cx.text(kTextMin) << cx.text(kTextMinDate);
    if (!barHole)
        h << cx.text(kTextWarning) << cx.text(kTextAlarm) << cx.text(kTextAlarmH) << cx.text(kTextStel) << TwaTitle(r, cx);
    w.EndLine();
    for (int g = 0; g < kChannels; ++g) {
        QStringList& c = w.Cells();
        c << modGasCommon::GasColumnTitle(&columns, static_cast<int16_t>(g));
        // The bar-hole form leaves out the average and the levels. The header and each channel
        // line test the same flag, so their cells stay aligned.
        if (!barHole)
            c << LevelCell(r, g, 7, 16);
        // Bit 16 marks the average, bit 32 the maximum and bit 64 the minimum, each in info 17.
        c << LevelCell(r, g, 5, 32) << ExtremeDate(r, g, 5, 8) << LevelCell(r, g, 6, 64) << ExtremeDate(r, g, 6, 9);
        if (!barHole)
            LevelCells(r, g, c);
        w.EndLine();
    }
    w.Blank();
    if (barHole) {
        // The head is one piece to which the write adds its CR LF: a second empty line.
        w.Blank();
        return;
    }
    DataHeader(r, w, cx);
    // Interval trends end with the data header and the mixed sample and event rows.
    IntervalRows(r, w, cx);
}

void WriteAlarmTrend(const TrendSource& r, const ExportContext& cx, const TextSink& sink)
{
    LineWriter w(cx.options.separator, sink);
    const TrendColumns columns(r);
    w.Line({QStringLiteral("ZL-4 Data Sample (Alarm Trend)")});
    w.Line({cx.text(kTextProperty), cx.text(kTextValue)});
    w.Line({cx.text(kTextName), TextOf(r.GasBaseInfo(0))});
    w.Line({cx.text(kTextAlarmDate), LongDate(DateOf(r.GasBaseInfo(2)))});
    PropertyLines(r, w, cx);
    // The count covers samples only, since every alarm row is a sample.
    w.Line({cx.text(kTextDataCount), QString::number(r.DataCount())});
    w.Line({cx.text(kTextInterval), TextOf(r.GasBaseInfo(11))});
    w.Line({cx.text(kTextGasFullScale), cx.text(kTextWarning), cx.text(kTextAlarm), cx.text(kTextAlarmH),
            cx.text(kTextStel), TwaTitle(r, cx)});
    for (int g = 0; g < kChannels; ++g) {
        QStringList& c = w.Cells();
        c << modGasCommon::GasColumnTitle(&columns, static_cast<int16_t>(g));
        LevelCells(r, g, c);
        w.EndLine();
    }
    w.Blank();
    DataHeader(r, w, cx);
    RowFormat format(Channels(r));
    // Alarm rows are numbered from 1 in record order.
    for (int32_t n = 0; n < r.DataCount(); ++n)
        SampleRow(r, format, n, n + 1, cx, w);
}

bool ExportAlarmTrend(const clsAlarm& record, const ExportOptions& options, const TextSink& sink, bool forFile)
{
    // RunExport's result is returned as the export's success.
    return RunExport(
        [&](const TextSink& s) {
            const AlarmRecordSource source(record);
            WriteAlarmTrend(source, ExportContext{options}, s);
            // For a file, one more CR LF closes the text. A sink that refuses it throws
            // SinkRefused, like a piece refused inside the layout.
            if (forFile && !s(QStringLiteral("\r\n")))
                throw SinkRefused{};
        },
        sink);
}

}  // namespace exporttext
