// The Set page's grid checks and edits, its upload and clock commands, and the calibration
// frame's masks, edits and results.
#include "Fakes.h"

#include "core/Database.h"
#include "core/Settings.h"
#include "core/VbDate.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/CalibrationCommands.h"
#include "mainwindow/operations/OptionChecks.h"
#include "mainwindow/operations/SetCommands.h"
#include "platform/db/Sqlite.h"
#include "platform/grid/GridModel.h"
#include "support/LocaleGuard.h"
#include "support/RecordingUi.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace operations;

namespace {

// Message text in the overridden language, so expectations follow the message table rather than
// literal wording. It depends on SetUp pinning the language to English before any test calls it.
QString T(int n, const QVariantList& a = {}) { return modMain::LoadMessage(n, a); }

// Gas 0 methane 0..100 %LEL, step 1; gas 1 oxygen 0..25 %, step 0.1.
void MakeInstrument(clsInstrument& i)
{
    i.SetgasName(0, QStringLiteral("CH4"));
    i.SetGasUnit(0, QStringLiteral("%LEL"));
    i.SetGasFullScale(0, 100);
    i.SetGasPoint(0, 0);
    // Gas 0 steps by 1. Entries are snapped to the gas's step, as OptionEdits shows for gas 1,
    // where 19.46 becomes 19.5.
    i.SetGasDesit(0, 1);
    i.SetGasEnabled(0, true);
    // These limits bound the warning and alarm checks: a warning of 5 passes and 4 fails, and 61
    // fails where 60 passes.
    i.SetAlarmLoLimit(0, 5);
    i.SetAlarmHiLimit(0, 60);
    i.SetStelLoLimit(0, 0);
    i.SetStelHiLimit(0, 0);
    i.SetTWALoLimit(0, 0);
    i.SetTWAHiLimit(0, 0);
    // The calibration limits bound auto-cal entries: 95 is refused in both grids, while 40 is
    // accepted.
    i.SetCalLoLimit(0, 10);
    i.SetCalHiLimit(0, 90);
    i.SetWarning(0, 10);
    i.SetAlarm(0, 20);
    i.SetAlarmH(0, 50);
    // -101 is the "not set" value: the grid shows "-----" for it, and gas 0's STEL cell is filled
    // as a fixed cell.
    i.SetStel(0, -101);
    i.SetTwa(0, -101);
    // AutoCalEntries expects this 50 back in the editor after a refused entry.
    i.SetAutoCalib(0, 50);

    i.SetgasName(1, QStringLiteral("O2"));
    i.SetGasUnit(1, QStringLiteral("%"));
    i.SetGasFullScale(1, 25);
    i.SetGasPoint(1, 1);
    // A step of 0.1 snaps the typed 19.46 to the shown 19.5.
    i.SetGasDesit(1, 0.1f);
    i.SetGasEnabled(1, true);
    i.SetAlarmLoLimit(1, 0);
    i.SetAlarmHiLimit(1, 40);
    // AfterEditColoursOrderAndAutoCalFaults sets gas 1's auto-cal to 5, outside these limits, so
    // that its cell turns red.
    i.SetCalLoLimit(1, 15);
    i.SetCalHiLimit(1, 22);
    // The warning is above the alarm here, yet AlarmOrder expects CheckAlarmOrder to pass for gas
    // 1.
    i.SetWarning(1, 19.5f);
    i.SetAlarm(1, 18.0f);
    i.SetAlarmH(1, 23.5f);
    i.SetStel(1, -101);
    i.SetTwa(1, -101);
    i.SetAutoCalib(1, -101);
    // Every change flag the tests inspect starts lowered, whatever the setters above raised.
    i.ClearChangeFlags();
}

// Each test gets a fresh instrument, fakes, gate and message recorder. Members are built in
// declaration order, so link exists before progress, and recorder before scopedUi.
class SetPageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        MakeInstrument(instrument);
    }
    // Clears the override so the language setting does not leak into later tests.
    void TearDown() override { modMain::SetMessageLanguageOverride(QString()); }

    // US English gives '.' as the decimal mark, which the typed and expected texts such as "19.5"
    // rely on.
    LocaleGuard locale{QLocale::English, QLocale::UnitedStates};
    clsInstrument instrument;
    fakes::FakeLink link;
    fakes::FakeHost host;
    fakes::FakeProgress progress{link};
    OperationGate gate;
    ui::RecordingUi recorder;
    ui::ScopedUi scopedUi{recorder};
    // The commands fetch the instrument through this each time they run, so edits a test makes
    // after constructing them, such as SetWarning(0, 30), are seen.
    std::function<clsInstrument&()> get = [this]() -> clsInstrument& { return instrument; };
};

struct RangeCase {
    int gas, code;
    float value;
    bool passes;
};

TEST_F(SetPageFixture, RangeChecksAtTheirEdges)
{
    // Each bound is tried on both sides of its edge. Code 6 lies outside the checked codes and
    // fails whatever the value.
    const RangeCase cases[] = {
        {0, 1, 5.0f, true},    // warning at the lower limit
        {0, 1, 4.0f, false},
        {0, 2, 10.0f, true},   // alarm equal to the warning
        {0, 3, 60.0f, true},
        {0, 3, 61.0f, false},
        {1, 1, 20.0f, true},   // oxygen warning up to 20.0
        {1, 1, 20.1f, false},
        {1, 3, 21.8f, true},   // oxygen high alarm 21.8 .. 40.0
        {1, 3, 40.0f, true},
        {1, 3, 21.7f, false},
        {1, 4, 1.0f, false},   // oxygen has no STEL or TWA
        {1, 4, -101.0f, true},
        {0, 6, 1.0f, false},   // no such code
    };
    // Each failure prints its gas, code and value so the failing row can be found.
    for (const RangeCase& c : cases)
        EXPECT_EQ(CheckAlarmRange(instrument, c.gas, c.value, c.code), c.passes)
            << "gas " << c.gas << " code " << c.code << " value " << c.value;
}

TEST_F(SetPageFixture, AlarmOrder)
{
    EXPECT_TRUE(CheckAlarmOrder(instrument, 0));
    EXPECT_TRUE(CheckAlarmOrder(instrument, 1));
    // 30 is above gas 0's alarm of 20 while still below its high alarm of 50.
    instrument.SetWarning(0, 30);  // above the alarm
    EXPECT_FALSE(CheckAlarmOrder(instrument, 0));
    instrument.SetWarning(0, -101);  // not set: passes whatever the alarm is
    EXPECT_TRUE(CheckAlarmOrder(instrument, 0));
    instrument.SetWarning(0, 10);
    // The warning is back at 10, so only the high alarm of -101 causes this failure, even though
    // -101 on the warning passed.
    instrument.SetAlarmH(0, -101);  // a negative high alarm fails
    EXPECT_FALSE(CheckAlarmOrder(instrument, 0));
}

struct EditCase {
    const char* name;
    int row, col;
    QString typed;
    bool accepted;
    // A refused entry leaves the typed text in place; an accepted one can be trimmed, snapped or
    // replaced by "-----".
    QString shown;  // the editor's text afterwards (typed text when refused)
};

class OptionEdits : public SetPageFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(OptionEdits, ValidateEdit)
{
    const EditCase& c = GetParam();
    QString text = c.typed;
    // The text is passed by reference and may be rewritten by the validator.
    EXPECT_EQ(OptionValidateEdit(instrument, c.row, c.col, text), c.accepted);
    EXPECT_EQ(text, c.shown);
}

// Row 2 is gas 0 and row 3 is gas 1. An empty warning is refused, but an empty auto-cal is
// accepted and shown as "-----". Each name becomes the test's suffix, so names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionEdits,
    ::testing::Values(EditCase{"warningInRange", 2, 1, QStringLiteral("12"), true, QStringLiteral("12")},
                      EditCase{"blanksAround", 2, 1, QStringLiteral(" 12 "), true, QStringLiteral("12")},
                      EditCase{"snappedToStep", 3, 1, QStringLiteral("19.46"), true, QStringLiteral("19.5")},
                      EditCase{"belowLimit", 2, 1, QStringLiteral("4"), false, QStringLiteral("4")},
                      EditCase{"aboveLimit", 2, 2, QStringLiteral("61"), false, QStringLiteral("61")},
                      EditCase{"notANumber", 2, 1, QStringLiteral("abc"), false, QStringLiteral("abc")},
                      EditCase{"emptyWarning", 2, 1, QString(), false, QString()},
                      EditCase{"emptyAutoCal", 2, 6, QString(), true, QStringLiteral("-----")},
                      EditCase{"autoCalOutside", 2, 6, QStringLiteral("95"), false, QStringLiteral("95")},
                      EditCase{"autoCalInside", 2, 6, QStringLiteral("40"), true, QStringLiteral("40")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetPageFixture, AnAcceptedEntryRaisesOnlyItsOwnFlag)
{
    // 15 lies within 5..60 and does not exceed gas 0's alarm of 20.
    QString text = QStringLiteral("15");
    ASSERT_TRUE(OptionValidateEdit(instrument, 2, 1, text));
    EXPECT_FLOAT_EQ(instrument.Warning(0), 15.0f);
    EXPECT_TRUE(instrument.Change_Warn(0));
    EXPECT_FALSE(instrument.Change_Alarm(0));
    text = QString();
    // An empty auto-cal on gas 1's row stores -101, the "not set" value.
    ASSERT_TRUE(OptionValidateEdit(instrument, 3, 6, text));
    EXPECT_FLOAT_EQ(instrument.AutoCalib(1), -101.0f);
}

TEST_F(SetPageFixture, FillingTheGridChangesNothingInTheInstrument)
{
    instrument.SetCommFlags(true);
    grid::GridModel grid;
    // With true, heading (0, 6) carries a message and values are written. With false, as below,
    // that heading is empty and value cells show "-----".
    FillOptionGrid(grid, instrument, true);
    EXPECT_FALSE(instrument.Change_Warn(0));
    EXPECT_FALSE(instrument.Change_AutoCal(0));
    EXPECT_EQ(grid.TextMatrix(0, 6), T(5647));
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("10"));
    EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("19.5"));
    EXPECT_EQ(grid.CellBackColor(2, 4), grid::GridModel::FixedBackColor());  // no STEL
    EXPECT_EQ(grid.CellBackColor(2, 6), grid::GridModel::FixedBackColor());
    // Cells filled in the fixed colour refuse editing, as does row 1; gas 0's warning at (2, 1) is
    // editable.
    EXPECT_FALSE(OptionBeforeEdit(grid, 2, 6));
    EXPECT_TRUE(OptionBeforeEdit(grid, 2, 1));
    EXPECT_FALSE(OptionBeforeEdit(grid, 1, 1));

    grid::GridModel empty;
    FillOptionGrid(empty, instrument, false);
    EXPECT_EQ(empty.TextMatrix(0, 5), T(5672));
    EXPECT_EQ(empty.TextMatrix(0, 6), QString());
    EXPECT_EQ(empty.TextMatrix(2, 1), QStringLiteral("-----"));
}

TEST_F(SetPageFixture, AfterEditColoursOrderAndAutoCalFaults)
{
    grid::GridModel grid;
    FillOptionGrid(grid, instrument, true);
    instrument.SetWarning(0, 30);
    // 5 lies below gas 1's calibration limits of 15..22.
    instrument.SetAutoCalib(1, 5);  // outside 15..22
    CheckOptionAlarmCells(grid, instrument);
    EXPECT_EQ(grid.CellBackColor(2, 3), QColor(255, 0, 0));
    EXPECT_EQ(grid.CellBackColor(3, 6), QColor(255, 0, 0));
    // Auto-cal cells are normally fixed, but a red one is opened for editing so the fault can be
    // corrected.
    EXPECT_TRUE(OptionBeforeEdit(grid, 3, 6));  // a red auto-cal cell becomes editable
    instrument.SetWarning(0, 10);
    CheckOptionAlarmCells(grid, instrument);
    // An invalid QColor means the cell has no colour of its own, so restoring the order clears the
    // red.
    EXPECT_FALSE(grid.CellBackColor(2, 1).isValid());
    // CheckOptionRanges reads the grid's text rather than the instrument: 3 is below gas 0's lower
    // limit of 5.
    grid.SetTextMatrix(2, 1, QStringLiteral("3"));  // below AlarmLoLimit
    CheckOptionRanges(grid, instrument);
    EXPECT_EQ(grid.CellBackColor(2, 1), QColor(255, 0, 0));
}

// ---- upload and clock -------------------------------------------------------------------

TEST_F(SetPageFixture, UploadRefusesBeforeAskingAndSendsWhenAllowed)
{
    SetCommands commands(link, host, progress, gate, get);
    instrument.SetWarning(0, 30);
    // The order fault is reported without asking first, so this is the only message.
    EXPECT_FALSE(commands.Update());
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].text, T(5361));
    instrument.SetWarning(0, 10);
    instrument.SetGasEnabled(0, false);
    instrument.SetGasEnabled(1, false);
    // With every gas disabled the upload is again refused, and the assertion below confirms no SET
    // went out.
    EXPECT_FALSE(commands.Update());
    EXPECT_EQ(recorder.messages.last().text, T(5365));
    EXPECT_EQ(link.Count(QStringLiteral("SET")), 0);

    // One enabled gas is enough for the upload to go ahead.
    instrument.SetGasEnabled(0, true);
    EXPECT_TRUE(commands.Update());
    EXPECT_EQ(link.Count(QStringLiteral("SET")), 1);
    EXPECT_EQ(host.ColorOf(T(5429)), kGreen);
    EXPECT_EQ(recorder.messages.last().text, T(5311));

    // When the link fails to set the instrument, a red line is shown and the only new message is
    // the question asked before sending.
    link.setInstrument = false;
    const int shown = recorder.messages.size();
    EXPECT_FALSE(commands.Update());
    EXPECT_EQ(host.ColorOf(T(5430)), kRed);
    EXPECT_EQ(recorder.messages.size(), shown + 1);  // only the question
    EXPECT_FALSE(progress.loaded);
}

TEST_F(SetPageFixture, AFailedClockWriteKeepsTheOffset)
{
    SetCommands commands(link, host, progress, gate, get);
    instrument.SetSysDateOffset(2.0);
    // A failed clock write leaves the offset at 2.0; a successful one resets it to 0.
    link.setDateTime = false;
    EXPECT_FALSE(commands.DateTimeSet());
    EXPECT_DOUBLE_EQ(instrument.SysDateOffset(), 2.0);
    link.setDateTime = true;
    EXPECT_TRUE(commands.DateTimeSet());
    EXPECT_DOUBLE_EQ(instrument.SysDateOffset(), 0.0);
}

TEST_F(SetPageFixture, SetCommandsWaitForARunningOperation)
{
    SetCommands commands(link, host, progress, gate, get);
    // Holding the gate for this block makes both commands return false without a question or any
    // message.
    OperationGate::Scope running(gate);
    EXPECT_FALSE(commands.Update());
    EXPECT_FALSE(commands.DateTimeSet());
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(SetPageFixture, ClockLabels)
{
    // Starting from 0 ensures the first call sees a new second.
    OleDate last = 0;
    QString pc, inst;
    const OleDate now = OleDateFromParts(2026, 1, 2, 3, 4, 5);
    // With the offset of 1.0 day, the instrument clock reads one day earlier: 2026-01-02 03:04:05
    // becomes 2026-01-01 03:04:05.
    EXPECT_TRUE(SetCommands::ClockTexts(2, now, 1.0, last, pc, inst));
    EXPECT_EQ(inst, vb::GeneralDateText(OleDateFromParts(2026, 1, 1, 3, 4, 5)));
    // last now holds this second, so the same time again reports no change.
    EXPECT_FALSE(SetCommands::ClockTexts(2, now, 1.0, last, pc, inst));  // same second
    // With 0 as the first argument a change is still reported, but the instrument text is left
    // empty.
    EXPECT_TRUE(SetCommands::ClockTexts(0, now, 1.0, last, pc, inst));
    EXPECT_TRUE(inst.isEmpty());
}

// ---- calibration frame ------------------------------------------------------------------

TEST_F(SetPageFixture, SpanMasks)
{
    // The mask has one character per gas, in gas order: '1' where the gas is used, '0' where it is
    // not.
    EXPECT_EQ(SpanMask({true, true}), QStringLiteral("11"));
    EXPECT_EQ(SpanMask({false, true}), QStringLiteral("01"));
    EXPECT_EQ(SpanMask({true, false}), QStringLiteral("10"));
    EXPECT_EQ(SpanMask({false, false}), QStringLiteral("00"));
}

class CalFixture : public SetPageFixture {
protected:
    // Live readings per gas; 20.9 is the value shown beside O2 in the span result.
    std::array<float, 2> live{1.0f, 20.9f};
    bool received = true;
    // Built last so that live and received already exist; Span clears received.
    CalibrationCommands cal{link, host, progress, gate, get, live, received};
};

TEST_F(CalFixture, SpanWithNoGasSelectedSendsNothing)
{
    cal.Use = {false, false};
    // With no gas selected, no S2 command is sent and a message explains why.
    EXPECT_TRUE(cal.Span().isEmpty());
    EXPECT_EQ(link.Count(QStringLiteral("S2")), 0);
    EXPECT_EQ(recorder.messages.last().text, T(5345));
}

TEST_F(CalFixture, SpanOfTheSecondGasSendsItsMaskAndListsItsFailure)
{
    cal.Use = {false, true};
    link.spanResult = QStringLiteral("000000");
    // The result string starts all '0'; a '1' at index 2 marks channel 1, the O2 gas, as failed.
    link.spanResult[2] = QLatin1Char('1');  // channel 1 failed
    const QString text = cal.Span();
    EXPECT_EQ(link.lastMask, QStringLiteral("01"));
    EXPECT_EQ(text, QStringLiteral("O2(20.9) Failed\r\n"));
    // After the span, the gate is back to Idle, the link is left with runDensty set, and progress
    // was loaded in span-calibration mode.
    EXPECT_EQ(gate.Mode(), OperationMode::Idle);
    EXPECT_TRUE(link.runDensty);
    EXPECT_FALSE(received);
    EXPECT_EQ(progress.modesAtLoad.value(0), OperationMode::SpanCalibration);
}

// The instrument keeps a span whatever the database does; the calibration record the database
// refused is told in red with the reason, and one it kept passes without a word.
TEST_F(CalFixture, ASpanRecordTheDatabaseRefusesIsToldWithTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString database = dir.filePath(QStringLiteral("ZL4.mdb"));
    // An empty string from CreateDatabaseFile and an empty list from UpgradeDatabase both mean no
    // error. The braces close the connection before the span runs.
    ASSERT_EQ(modMain::CreateDatabaseFile(database), QString());
    {
        db::Connection conn = db::Connection::Open(database);
        ASSERT_TRUE(modMain::UpgradeDatabase(conn).isEmpty());
    }
    // History is stored into this test database, and the refusal reason comes back through why.
    cal.StoreHistory = [&](const clsInstrument& stored, QString* why) { return stored.HistoryUpdate(database, why); };
    cal.Use = {true, true};
    // The first pass has room and stores one row; the second makes every insert fail.
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "a full disk" : "room");
        if (full) {
            db::Connection conn = db::Connection::Open(database);
            // The trigger aborts each insert into cLatestHist with the database's disk-full words.
            conn.Execute(QStringLiteral("CREATE TRIGGER Full BEFORE INSERT ON cLatestHist "
                                        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
            // Removes the first pass's row so that the count of 0 shows this pass kept nothing.
            conn.Execute(QStringLiteral("DELETE FROM cLatestHist"));
        }
        // Clearing these makes the checks count only this pass's lines.
        host.lines.clear();
        link.log.clear();
        // The span still returns its text when the record is refused.
        EXPECT_FALSE(cal.Span().isEmpty());
        const QStringList shown = host.Texts();
        const QStringList reasons = shown.filter(QStringLiteral("database or disk is full"));
        db::Connection conn = db::Connection::Open(database);
        db::Statement rows = conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM cLatestHist"));
        ASSERT_TRUE(rows.Step());
        if (!full) {
            EXPECT_TRUE(reasons.isEmpty()) << shown.join('\n').toStdString();
            EXPECT_EQ(rows.ColumnInt64(0), 1);
            continue;
        }
        EXPECT_EQ(rows.ColumnInt64(0), 0);
        ASSERT_EQ(reasons.size(), 1) << shown.join('\n').toStdString();
        // The red line starts with the message naming the database path in native separators,
        // followed by the reason. The log gets the error once, the gate returns to Idle and Cal0
        // is enabled again.
        EXPECT_TRUE(reasons[0].startsWith(T(5369, {QDir::toNativeSeparators(database)}))) << reasons[0].toStdString();
        EXPECT_EQ(host.ColorOf(reasons[0]), kRed);
        EXPECT_EQ(link.log.filter(QStringLiteral("database or disk is full [INSERT")).size(), 1)
            << link.log.join('\n').toStdString();
        EXPECT_EQ(gate.Mode(), OperationMode::Idle);
        EXPECT_TRUE(host.Enabled(Control::Cal0));
    }
}

TEST_F(CalFixture, ZeroListsEachEnabledGasOnceAndFailureIsRed)
{
    const QString text = cal.Zero();
    // The zero mask has four characters, unlike the two-character span mask.
    EXPECT_EQ(link.lastMask, QStringLiteral("1111"));
    // One line per enabled gas, each ending in "\r\n".
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("CH4  ") + T(5354)));
    // When the zero fails, the result is empty, a red line is shown, the log ends with the failure
    // line, and Cal0 is enabled again.
    link.zeroCal = false;
    EXPECT_TRUE(cal.Zero().isEmpty());
    EXPECT_EQ(host.ColorOf(T(5413)), kRed);
    EXPECT_TRUE(link.log.last().startsWith(QStringLiteral("---Calibration Upload Failed---")));
    EXPECT_TRUE(host.Enabled(Control::Cal0));
}

TEST_F(CalFixture, AutoCalEntries)
{
    grid::GridModel grid, options;
    instrument.SetCommFlags(true);
    cal.FillCalGrid(grid, true);
    FillOptionGrid(options, instrument, true);
    // Filled with true, the grid has 3 rows; only (1, 2) of row 1 is editable.
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_TRUE(cal.CalBeforeEdit(grid, 1, 2));
    EXPECT_FALSE(cal.CalBeforeEdit(grid, 1, 3));

    QString text = QStringLiteral("95");  // above the calibration limit
    EXPECT_FALSE(cal.CalValidateEdit(grid, 1, 2, text, &options));
    // A refused calibration entry restores the stored 50, whereas the option grid keeps the typed
    // text.
    EXPECT_EQ(text, QStringLiteral("50"));
    // 101 exceeds the full scale of 100.
    text = QStringLiteral("101");  // above the full scale
    EXPECT_FALSE(cal.CalValidateEdit(grid, 1, 2, text, &options));
    // "-----" is read as no value, so it stores -101 rather than 0.
    text = QStringLiteral("-----");  // "no value", not zero
    EXPECT_TRUE(cal.CalValidateEdit(grid, 1, 2, text, &options));
    EXPECT_FLOAT_EQ(instrument.AutoCalib(0), -101.0f);
    EXPECT_EQ(text, QStringLiteral("-----"));
    text = QStringLiteral("40");
    EXPECT_TRUE(cal.CalValidateEdit(grid, 1, 2, text, &options));
    EXPECT_FLOAT_EQ(instrument.AutoCalib(0), 40.0f);
    // An empty entry also stores -101. The option grid's cell (2, 6) is updated to match, and gas
    // 0 ends up with Use[0] false.
    text = QString();
    EXPECT_TRUE(cal.CalValidateEdit(grid, 1, 2, text, &options));
    EXPECT_FLOAT_EQ(instrument.AutoCalib(0), -101.0f);
    EXPECT_EQ(options.TextMatrix(2, 6), QStringLiteral("-----"));
    EXPECT_FALSE(cal.Use[0]);

    grid::GridModel none;
    // Filled with false, the grid has 4 rows and none of these cells is editable.
    cal.FillCalGrid(none, false);
    EXPECT_EQ(none.Rows(), 4);
    EXPECT_FALSE(cal.CalBeforeEdit(none, 1, 2));
    EXPECT_FALSE(cal.CalBeforeEdit(none, 1, 1));
}

}  // namespace

namespace {

TEST_F(SetPageFixture, FramDumpIsRefusedDuringLiveReadingsAndAsksFirst)
{
    QTemporaryDir appFolder;
    ASSERT_TRUE(appFolder.isValid());
    SetCommands commands(link, host, progress, gate, get);
    // While runDensty is set, the dump is refused with a message and no question is asked.
    link.runDensty = true;
    EXPECT_FALSE(commands.FramDump(appFolder.path()));
    EXPECT_EQ(recorder.messages.last().text, T(5367));
    link.runDensty = false;
    // Answering No sends nothing. With the scripted No used up, the next call goes ahead.
    recorder.answers = {ui::Answer::No};
    EXPECT_FALSE(commands.FramDump(appFolder.path()));
    EXPECT_EQ(link.Count(QStringLiteral("EF")), 0);
    EXPECT_TRUE(commands.FramDump(appFolder.path()));
    EXPECT_EQ(link.Count(QStringLiteral("EF")), 1);
    // The dump is written as DumpEF.dat in the folder given. Progress runs in memory-transfer mode
    // and the gate ends at Idle.
    EXPECT_EQ(link.romDumpPath, appFolder.filePath(QStringLiteral("DumpEF.dat")));
    EXPECT_EQ(progress.modesAtLoad.last(), OperationMode::MemoryTransfer);
    EXPECT_EQ(gate.Mode(), OperationMode::Idle);
    EXPECT_EQ(host.ColorOf(T(5464)), kAutoStart);
}

}  // namespace
