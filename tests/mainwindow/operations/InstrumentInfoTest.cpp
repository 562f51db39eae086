// Due days, history dates, the Instruments page's grids, and the storing sequence's order.
#include "Fakes.h"

#include "core/Settings.h"
#include "core/VbDate.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/CalDue.h"
#include "mainwindow/operations/InstrumentInfo.h"
#include "mainwindow/operations/StoreSequence.h"
#include "platform/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace operations;

namespace {

// Looks up message number n with arguments a, so expectations follow the active message language
// instead of fixed text.
QString T(int n, const QVariantList& a = {}) { return modMain::LoadMessage(n, a); }

// One row of the due-status table: the status and the rounded day count that GetCalDueStatus
// should give for a due moment dueInDays from now, with a warning limit of limit days.
struct DueCase {
    double dueInDays;  // due − now
    int16_t limit;
    int16_t status;
    int16_t remaining;
};

TEST(CalDue, StatusAndRemainingDays)
{
    // A fixed moment keeps every case independent of the clock.
    const OleDate now = OleDateFromParts(2026, 6, 1, 12, 0, 0);
    const DueCase cases[] = {
        {-0.01, 30, 2, -1},  // past: "Now"
        {0.4, 30, 1, 0},     // under half a day: 0 days, soon
        {0.4, 0, 0, 0},      // no warning days: never soon
        {2.5, 30, 1, 2},     // halves to even
        {3.5, 30, 1, 4},
        {45, 30, 0, 45},
    };
    // The date passed is now + dueInDays − 10 with a 10-day interval, so the due moment is exactly
    // dueInDays away; for example, 2.5 passes now − 7.5 and expects 2 days after rounding.
    for (const DueCase& c : cases) {
        int16_t remaining = -1;
        // date + 10 days is the due moment
        const int16_t status = GetCalDueStatus(0, now + c.dueInDays - 10, 10, remaining, now, c.limit);
        EXPECT_EQ(status, c.status) << c.dueInDays;
        // In the past ("Now") case only the status is checked, and the remaining days are left
        // unchecked.
        if (c.status != 2) {
            EXPECT_EQ(remaining, c.remaining) << c.dueInDays;
        }
    }
}

TEST(CalDue, HistoryDates)
{
    // Zero, the -101 no-date value and a 1999 date all give empty text; only the 2024 date gets
    // general date form.
    EXPECT_EQ(FormatHistDate(0), QString());
    EXPECT_EQ(FormatHistDate(-101), QString());
    EXPECT_EQ(FormatHistDate(OleDateFromParts(1999, 12, 31)), QString());
    const OleDate d = OleDateFromParts(2024, 3, 4, 5, 6, 7);
    EXPECT_EQ(FormatHistDate(d), vb::GeneralDateText(d));
}

class InstrumentPage : public ::testing::Test {
protected:
    void SetUp() override { modMain::SetMessageLanguageOverride(QStringLiteral("EN")); }
    void TearDown() override { modMain::SetMessageLanguageOverride(QString()); }
    clsInstrument instrument;
    // The same three grids are refilled by each ShowInstrumentInfo call in a test, which is what
    // lets a later fill be checked for leftovers.
    grid::GridModel cal, bump, sensor;
};

TEST_F(InstrumentPage, LayoutChoice)
{
    instrument.SetCommFlags(true);
    // The four cases show Stored chosen when the first argument is true, and Live only with the
    // comm flags set and a nonzero second argument.
    EXPECT_EQ(ChooseLayout(false, 2, instrument), InstrumentLayout::Live);
    EXPECT_EQ(ChooseLayout(false, 0, instrument), InstrumentLayout::NoInstrument);
    EXPECT_EQ(ChooseLayout(true, 0, instrument), InstrumentLayout::Stored);
    instrument.SetCommFlags(false);
    EXPECT_EQ(ChooseLayout(false, 2, instrument), InstrumentLayout::NoInstrument);
}

TEST_F(InstrumentPage, NoInstrumentTemplate)
{
    // A fresh instrument with no layout data gets the six-column template: dashes in the reading
    // cells, an empty due cell and no serial number.
    const InstrumentInfoTexts texts = ShowInstrumentInfo(instrument, InstrumentLayout::NoInstrument, cal, bump, sensor);
    EXPECT_EQ(texts.frameCaption, T(5057));
    EXPECT_TRUE(texts.serialNo.isEmpty());
    EXPECT_EQ(cal.Cols(), 6);
    EXPECT_EQ(cal.TextMatrix(0, 5), T(5626));
    EXPECT_EQ(cal.TextMatrix(2, 2), QStringLiteral("-----"));
    EXPECT_EQ(cal.TextMatrix(2, 5), QString());
    EXPECT_EQ(sensor.TextMatrix(1, 5), QStringLiteral("TWA "));
}

TEST_F(InstrumentPage, LiveLayoutDueCellsAndDisabledGas)
{
    instrument.SetCommFlags(true);
    instrument.SetgasName(0, QStringLiteral("CH4"));
    instrument.SetGasEnabled(0, true);
    instrument.SetGasPoint(0, 0);
    instrument.SetCalLimit(30);
    // Calibrated 40 days ago against a 30-day limit, so the due cell of gas 0 (row 2) shows the
    // overdue text on red.
    instrument.SetCalibDate(0, OleNow() - 40);  // overdue
    instrument.SetGasEnabled(1, false);
    instrument.SetAM(1);
    ShowInstrumentInfo(instrument, InstrumentLayout::Live, cal, bump, sensor);
    EXPECT_EQ(cal.TextMatrix(2, 5), T(5637));
    EXPECT_EQ(cal.CellBackColor(2, 5), QColor(255, 0, 0));
    // Gas 1 is disabled, so its row shows dashes.
    EXPECT_EQ(cal.TextMatrix(3, 3), QStringLiteral("-----"));
    EXPECT_EQ(sensor.TextMatrix(1, 5), T(20012));

    // Refilling with the Stored layout drops to five columns and must also clear the red left by
    // the Live fill.
    ShowInstrumentInfo(instrument, InstrumentLayout::Stored, cal, bump, sensor);
    EXPECT_EQ(cal.Cols(), 5);
    EXPECT_FALSE(cal.CellBackColor(2, 4).isValid());  // the colours of an earlier fill are gone
}

TEST_F(InstrumentPage, AFailedSpanRowIsRedWithTheReadingBefore)
{
    instrument.SetCommFlags(true);
    instrument.SetGasEnabled(0, true);
    instrument.SetGasPoint(0, 1);
    instrument.SetCalibDate(0, -101);  // no date: the due cell stays empty and red
    // A running span with only gas 0 selected and 12.5 read before it; with no calibration date,
    // the row shows FAIL and keeps that earlier reading.
    SpanState span;
    span.spanRunning = true;
    span.gasSelected = {true, false, false};
    span.beforeReadings = {12.5f, 0, 0};
    ShowInstrumentInfo(instrument, InstrumentLayout::Live, cal, bump, sensor, span);
    EXPECT_EQ(cal.TextMatrix(2, 2), QStringLiteral("12.5"));
    EXPECT_EQ(cal.TextMatrix(2, 3), QStringLiteral("FAIL"));
    EXPECT_EQ(cal.CellBackColor(2, 5), QColor(255, 0, 0));
    EXPECT_TRUE(cal.TextMatrix(2, 5).isEmpty());
    // A calibration within the last two hours is no failed span.
    instrument.SetCalibDate(0, OleNow() - 0.01);
    // 0.01 days is about 14 minutes, well within two hours, so the same span state no longer
    // yields FAIL.
    ShowInstrumentInfo(instrument, InstrumentLayout::Live, cal, bump, sensor, span);
    EXPECT_NE(cal.TextMatrix(2, 3), QStringLiteral("FAIL"));
}

// ---- the storing sequence -----------------------------------------------------------------

TEST(StoreSequenceOrder, TypesWithoutAStoreCountAsNotStored)
{
    modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
    fakes::FakeLink link;
    fakes::FakeHost host;
    clsInstrument instrument;
    // An empty StoreRunner marks a type as one the sequence cannot store.
    StoreSequence stores(link, host);
    // History and the event types stand for types this program cannot store.
    for (LogType t : {LogType::AlarmEvents, LogType::TroubleEvents, LogType::History, LogType::PowerEvents})
        stores.SetRunner(t, StoreRunner{});
    // Records the call order; the interval trend reports 0 rows and the alarm trend 3, which
    // should map to NoData and Stored.
    QStringList order;
    for (LogType t : {LogType::IntervalTrend, LogType::AlarmTrend})
        stores.SetRunner(t, [&order, t](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
            order << QString::number(static_cast<int>(t));
            return StoreCount{t == LogType::IntervalTrend ? 0 : 3, false};
        });
    // The path is never opened here, because the only runners that are called ignore it.
    const StoreReport report = stores.Run(QStringLiteral("ZL4.DAT"), instrument);
    EXPECT_EQ(order, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(report.outcome[0], StoreOutcome::NoData);
    EXPECT_EQ(report.outcome[1], StoreOutcome::Stored);
    // Index 2 is one of the types given an empty runner, so it reads NotAvailable and keeps
    // AllStored false.
    EXPECT_EQ(report.outcome[2], StoreOutcome::NotAvailable);
    EXPECT_FALSE(report.AllStored());
    EXPECT_EQ(host.ColorOf(T(5443)), kNoData);
    EXPECT_EQ(host.ColorOf(T(5425)), kGreen);
    // Power and setting events write status lines only in service mode; history writes none.
    EXPECT_FALSE(host.ColorOf(T(5457)).isValid());
    EXPECT_FALSE(host.ColorOf(T(5447)).isValid());  // no start line that never ends
    EXPECT_TRUE(link.log.first().startsWith(QStringLiteral("---Interval Trend Download Start Sequence---")));
    EXPECT_EQ(link.log.size(), 12);  // start and finished of six types
    EXPECT_GT(host.dataChanged, 0);
    // Reset by hand, since a plain TEST has no TearDown to restore the language for later tests.
    modMain::SetMessageLanguageOverride(QString());
}

}  // namespace
