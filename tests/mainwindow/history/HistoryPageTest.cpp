// The Calibration History page on a real database with a fixed present moment and LIMITDAYS:
// what each mode lists and colours, empty tables, the option handlers, the Print buttons, the
// deletes (password, confirmation, stored identities) and a database that fails.
#include "core/modMain.h"
#include "link/uclZmif.h"
#include "mainwindow/history/HistoryPageCommands.h"
#include "mainwindow/operations/CalDue.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/grid/GridView.h"
#include "support/RecordingUi.h"
#include "support/TrendFixture.h"

#include <QItemSelectionModel>
#include <memory>

using namespace history;

namespace {

// The commands read this moment through their Now hook, so every day count and due colour below is
// measured from it.
const OleDate kNow = OleDateFromParts(2024, 6, 15, 12, 0, 0);

// Defaults: the gas is enabled and dated 10 days before kNow. first and second fill the
// Before/After columns (Result/Concentration for bump), and gasValue fills AutoCal for calibration
// rows.
struct GasRow {
    bool enable = true;
    OleDate date = kNow - 10;
    float first = 0, second = 50, gasValue = 50;
};

// Records each PrintList call's data type and the address of the list, so a test can check which
// grid went to which print kind.
class FakePrintJob : public HistoryPrintJob {
public:
    void PrintList(int dataType, const grid::GridModel& list) override { printed.push_back({dataType, &list}); }
    std::vector<std::pair<int, const grid::GridModel*>> printed;
};

class HistoryPageFixture : public TrendFixture {
protected:
    void SetUp() override
    {
        TrendFixture::SetUp();
        modMain::SetMessageLanguageOverride("EN");
        w = std::make_unique<frmMain>();
        w->InitMainDefaults();
        w->ApplyDisplayFont(shellsettings::ToQFont(modMain::FontSetting{}));
        w->LoadMainCaptions();
        commands = std::make_unique<HistoryPageCommands>(*w);
        // Hooks replace the clock, LIMITDAYS (5) and the password dialog. passwordAsked counts the
        // dialogs, and passwordRight decides their answer.
        commands->Now = [] { return kNow; };
        commands->LimitDays = [] { return int16_t(5); };
        commands->AskPassword = [this](QWidget*) {
            ++passwordAsked;
            return passwordRight;
        };
        // The start-up points the communication log at the application folder; the first
        // activation writes to it. Here that folder is the test's own.
        w->uclZM43->SetLogFolder(dir_.path());
        w->show();
        // This is the first activation. The option handlers fill nothing before it, as
        // OptionsFillNothingBeforeTheFirstActivation shows.
        w->Form_Activate();
        // The log file in dir_ confirms that the activation wrote to the test's folder.
        EXPECT_TRUE(QFile::exists(dir_.filePath("SerialLog.log")));
        page = w->History();
    }
    void TearDown() override
    {
        // The commands go before the window they were built on. CloseWithoutQuestion closes the
        // shown window without asking before it is freed.
        commands.reset();
        w->CloseWithoutQuestion();
        w.reset();
        modMain::SetMessageLanguageOverride("");
        TrendFixture::TearDown();
    }

    // Adds one row for the two gases CH4 and O2. SeqNo is one more than the table's largest, so 1
    // in an empty table, and later rows get larger numbers.
    void AddLatest(const QString& table, const QString& serial, const QString& user, const QString& station,
                   OleDate written, GasRow g1 = {}, GasRow g2 = {}, int limit = 30)
    {
        const bool cal = table == "cLatestHist";
        db::Connection conn = db::Connection::Open(dbPath_);
        // Both tables take seven columns per gas. Only the last differs: AutoCal's value for
        // calibration, the unit text %LEL for bump.
        const QString cols = cal ? "Gas%1Name,Gas%1Point,Gas%1Enable,Gas%1CalDate,Gas%1Before,Gas%1After,Gas%1AutoCal"
                                 : "Gas%1Name,Gas%1Point,Gas%1Enable,Gas%1BumpDate,Gas%1Result,Gas%1Concentration,Gas%1Unit";
        db::Statement s = conn.Prepare("INSERT INTO " + table + " (SeqNo,SerialNo,UserID,StationID,WriteDates," +
                                       (cal ? "CalLimit," : "BumpLimit,") + cols.arg(1) + "," + cols.arg(2) +
                                       ") VALUES ((SELECT IFNULL(MAX(SeqNo),0)+1 FROM " + table +
                                       "),?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // Parameters 1 to 5 are serial, user, station, write date and CalLimit or BumpLimit. Gas 1
        // takes 6 to 12 and gas 2 takes 13 to 19, which matches the 19 markers.
        s.Bind(1, serial).Bind(2, user).Bind(3, station).Bind(4, OleDateToDbText(written)).Bind(5, limit);
        int i = 6;
        const char* names[] = {"CH4", "O2"};
        const GasRow gases[] = {g1, g2};
        for (int n = 0; n < 2; ++n) {
            const GasRow& g = gases[n];
            // Enable is bound as -1 for true and 0 for false. Point is always 1.
            s.Bind(i, names[n]).Bind(i + 1, 1).Bind(i + 2, int64_t(g.enable ? -1 : 0));
            s.Bind(i + 3, OleDateToDbText(g.date)).BindSingle(i + 4, g.first).BindSingle(i + 5, g.second);
            if (cal)
                s.BindSingle(i + 6, g.gasValue);
            else
                s.Bind(i + 6, "%LEL");
            i += 7;
        }
        s.Run();
    }
    grid::GridModel& Cal() { return page->vfgHistory->Model(); }
    grid::GridModel& Bump() { return page->vfgBumpHistory->Model(); }
    // Texts of one column, header row excluded.
    QStringList Column(grid::GridModel& g, int col)
    {
        QStringList texts;
        for (int r = 1; r < g.Rows(); ++r)
            texts << g.TextMatrix(r, col);
        return texts;
    }

    ui::RecordingUi recorder;
    ui::ScopedUi scoped{recorder};
    std::unique_ptr<frmMain> w;
    std::unique_ptr<HistoryPageCommands> commands;
    // Owned by the window and set in SetUp.
    HistoryPage* page = nullptr;
    int passwordAsked = 0;
    bool passwordRight = true;
};

const QColor kRed = QColor::fromRgb(operations::kDueRed);
const QColor kPink = QColor::fromRgb(operations::kDuePink);

}  // namespace

TEST_F(HistoryPageFixture, DueListNumbersItsRowsByTheirPlaceAndColoursDueDates)
{
    // Newest write first: A (fine), B (gas 1 past due), C (written 100 days ago, fine).
    AddLatest("cLatestHist", "SNA", "UA", "ST", kNow - 1);
    // Gas 1 is dated 40 days ago, so it is expected past due and red in column 4. Gas 2 is
    // disabled, so it reads ----- with no colour.
    AddLatest("cLatestHist", "SNB", "UB", "ST", kNow - 2, GasRow{true, kNow - 40}, GasRow{false, kNow - 40});
    AddLatest("cLatestHist", "SNC", "UC", "ST", kNow - 100);
    page->optHistory[0]->click();
    ASSERT_EQ(Cal().Rows(), 2);
    EXPECT_EQ(Cal().TextMatrix(0, 6), "Last Download");
    // No holds 2, SNB's place among all rows newest first, not its place in the filtered list.
    EXPECT_EQ(Cal().TextMatrix(1, 0), "2");
    EXPECT_EQ(Cal().TextMatrix(1, 1), "SNB");
    EXPECT_EQ(Cal().CellForeColor(1, 4), kRed);
    EXPECT_EQ(Cal().TextMatrix(1, 5), "-----");  // a gas not in use
    EXPECT_FALSE(Cal().CellForeColor(1, 5).isValid());

    // Mode 1 lists every row: SNA, SNB, SNC numbered 1 to 3.
    page->optHistory[1]->click();
    EXPECT_EQ(Column(Cal(), 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Cal().TextMatrix(3, 1), "SNC");
    EXPECT_EQ(Cal().CellForeColor(3, 6), kPink);  // written more than 91 days ago
    EXPECT_FALSE(Cal().CellForeColor(1, 6).isValid());
    EXPECT_TRUE(recorder.messages.isEmpty());
}

// The last download turns pink LIMITDAYS (5 here) days before its 91-day mark: written 86 days
// ago it has 5 days left and stays plain, 87 days ago 4 days left. Both lists follow the rule.
TEST_F(HistoryPageFixture, LastDownloadTurnsPinkWithinLimitDaysOfItsNinetyOneDayMark)
{
    for (const char* table : {"cLatestHist", "cLatestBumpHist"}) {
        AddLatest(table, "SN86", "U1", "ST", kNow - 86);
        AddLatest(table, "SN87", "U2", "ST", kNow - 87);
    }
    page->optHistory[1]->click();
    page->optBumpHistory[1]->click();
    // Rows come newest write first, and column 6 holds the last download in both grids.
    for (grid::GridModel* list : {&Cal(), &Bump()}) {
        ASSERT_EQ(list->Rows(), 3);
        EXPECT_EQ(Column(*list, 1), QStringList({"SN86", "SN87"}));
        EXPECT_FALSE(list->CellForeColor(1, 6).isValid());
        EXPECT_EQ(list->CellForeColor(2, 6), kPink);
    }
}

TEST_F(HistoryPageFixture, RecordModeListsEveryGasWithItsReadingsAndDueText)
{
    // Gas 1 is dated 27 days ago with 30 days, so 3 days remain, within LIMITDAYS 5: orange. Its
    // Before value of 1.25 is expected as 1.3.
    AddLatest("cLatestHist", "SNA", "", "ST", kNow - 1, GasRow{true, kNow - 27, 1.25f, 50, 50},
              GasRow{false, kNow - 27});
    // The bump gas is dated 40 days ago, so it reads Now in red. Its Result of 48.5 shows in
    // column 5.
    AddLatest("cLatestBumpHist", "SNA", "", "ST", kNow - 1, GasRow{true, kNow - 40, 48.5f, 0, 50});
    page->optHistory[2]->click();
    page->optBumpHistory[2]->click();
    ASSERT_EQ(Cal().Cols(), 9);
    ASSERT_EQ(Cal().Rows(), 3);
    EXPECT_EQ(Cal().TextMatrix(0, 8), "Cal.Due(Days)");
    EXPECT_EQ(Cal().TextMatrix(1, 2), QString(16, '-'));  // a blank user ID
    EXPECT_EQ(Cal().TextMatrix(1, 5), "1.3");
    EXPECT_EQ(Cal().TextMatrix(1, 8), "Remaining 3 Day");
    EXPECT_EQ(Cal().CellForeColor(1, 8), QColor::fromRgb(operations::kDueOrange));
    // Row 2 is SNA's second gas: No is blank, the gas column reads O2, and the disabled gas reads
    // ----- as its due text.
    EXPECT_EQ(Cal().TextMatrix(2, 0), "");
    EXPECT_EQ(Cal().TextMatrix(2, 4), "O2");
    EXPECT_EQ(Cal().TextMatrix(2, 8), "-----");
    ASSERT_EQ(Bump().Cols(), 8);
    EXPECT_EQ(Bump().TextMatrix(0, 5), "Test Result");
    EXPECT_EQ(Bump().TextMatrix(1, 5), "48.5");
    EXPECT_EQ(Bump().TextMatrix(1, 7), "Now");
    EXPECT_EQ(Bump().CellForeColor(1, 7), kRed);
    // A stored bump row clears NoBumpHistory.
    EXPECT_FALSE(page->NoBumpHistory);
}

TEST_F(HistoryPageFixture, EmptyTablesAndTheBumpBoxThatComesBack)
{
    page->optHistory[1]->click();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].text, "Calibration data not found.");
    EXPECT_EQ(recorder.messages[0].title, "Data not found");
    EXPECT_EQ(recorder.messages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(Cal().Rows(), 1);
    EXPECT_EQ(Cal().TextMatrix(0, 0), "");

    // A visit to page 3 with no stored bump rows sets NoBumpHistory and hides fraMenu42. The next
    // visit checks again.
    w->cmdInst_Click(3);
    EXPECT_TRUE(page->NoBumpHistory);
    EXPECT_FALSE(page->fraMenu42->isVisible());
    // A later download stores bump tests: the next visit shows them.
    AddLatest("cLatestBumpHist", "SNA", "UA", "ST", kNow - 1);
    w->cmdInst_Click(3);
    EXPECT_FALSE(page->NoBumpHistory);
    EXPECT_TRUE(page->fraMenu42->isVisible());
    EXPECT_EQ(Bump().Rows(), 1);  // mode 0: nothing due
}

TEST_F(HistoryPageFixture, OptionsFillNothingBeforeTheFirstActivation)
{
    AddLatest("cLatestHist", "SNA", "UA", "ST", kNow - 1);
    frmMain fresh;
    HistoryPageCommands c(fresh);
    // The window was never activated, so it gets zero rows, not even a header, and no message,
    // although a row is stored.
    fresh.History()->optHistory[1]->click();
    EXPECT_EQ(fresh.History()->vfgHistory->Model().Rows(), 0);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(HistoryPageFixture, PrintButtonsHandTheirListToThePrintJob)
{
    EXPECT_FALSE(page->cmdLastCal->isEnabled());  // no print job yet
    FakePrintJob job;
    commands->SetPrintJob(&job);
    AddLatest("cLatestHist", "SNA", "UA", "ST", kNow - 1);
    AddLatest("cLatestBumpHist", "SNA", "UA", "ST", kNow - 1);
    page->optHistory[1]->click();
    page->optBumpHistory[0]->click();
    // With a job set and the list filled, the button is enabled. Mode 2 disables it again.
    EXPECT_TRUE(page->cmdLastCal->isEnabled());
    page->cmdLastCal->click();
    page->cmdLastBump->click();
    ASSERT_EQ(job.printed.size(), 2u);
    EXPECT_EQ(job.printed[0], std::make_pair(kPrintLastCalibration, static_cast<const grid::GridModel*>(&Cal())));
    EXPECT_EQ(job.printed[1], std::make_pair(kPrintLastBumpTest, static_cast<const grid::GridModel*>(&Bump())));
    page->optHistory[2]->click();
    EXPECT_FALSE(page->cmdLastCal->isEnabled());
    // The job is local, so it is detached before it goes out of scope.
    commands->SetPrintJob(nullptr);
}

TEST_F(HistoryPageFixture, DeletesRemoveTheConfirmedInstrumentOnly)
{
    struct Case {
        const char* name;
        int mode;
        int row;
        bool password;
        ui::Answer answer;
        int asked;             // password dialogs shown
        int confirmations;
        QStringList remaining;  // serial numbers left in cLatestHist
    };
    // Rows, newest first: SN1 with a blank user ID, SN2 at two stations (stored untrimmed), SN3.
    const Case cases[] = {
        {"mode 2 offers no delete", 2, 1, true, ui::Answer::Yes, 0, 0, {"SN1", "SN2", "SN2", "SN3"}},
        {"the header row", 1, 0, true, ui::Answer::Yes, 0, 0, {"SN1", "SN2", "SN2", "SN3"}},
        {"a wrong password", 1, 1, false, ui::Answer::Yes, 1, 0, {"SN1", "SN2", "SN2", "SN3"}},
        {"No", 1, 1, true, ui::Answer::No, 1, 1, {"SN1", "SN2", "SN2", "SN3"}},
        {"a blank user ID", 1, 1, true, ui::Answer::Yes, 1, 1, {"SN2", "SN2", "SN3"}},
        {"two stations of one instrument", 1, 2, true, ui::Answer::Yes, 1, 1, {"SN1", "SN3"}},
    };
    // Each case rebuilds four calibration rows and one bump row. It then answers the password with
    // c.password and the question with c.answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            db::Connection conn = db::Connection::Open(dbPath_);
            conn.Execute("DELETE FROM cLatestHist; DELETE FROM cLatestBumpHist");
        }
        AddLatest("cLatestHist", "SN3", "U3", "ST", kNow - 4);
        // SN2's user ID is stored with trailing spaces at two stations. Deleting its row must
        // remove both SN2 rows.
        AddLatest("cLatestHist", "SN2", "U2  ", "ST-B", kNow - 3);
        AddLatest("cLatestHist", "SN2", "U2  ", "ST-A", kNow - 2);
        // SN1's blank user ID must still match its stored row when SN1 is deleted.
        AddLatest("cLatestHist", "SN1", "", "ST", kNow - 1);
        AddLatest("cLatestBumpHist", "SN1", "", "ST", kNow - 1);
        recorder.messages.clear();
        recorder.answers = {c.answer};
        passwordAsked = 0;
        passwordRight = c.password;
        page->optHistory[c.mode]->click();
        // The current cell picks the row. The header row and mode 2 lead to neither a password
        // dialog nor a question.
        page->vfgHistory->SetCurrentCell(c.row, 1);
        EXPECT_EQ(commands->OffersDeleteMenu(ListKind::Calibration), c.mode < 2);
        const QString shown = Cal().TextMatrix(c.row, 1);
        commands->mnuHistDel_Click();
        EXPECT_EQ(passwordAsked, c.asked);
        ASSERT_EQ(recorder.messages.size(), c.confirmations);
        if (c.confirmations) {
            // The question quotes the serial text shown in the chosen row.
            EXPECT_EQ(recorder.messages[0].text, "Delete History : SerialNo=" + shown);
            EXPECT_EQ(recorder.messages[0].title, "Delete History");
            EXPECT_EQ(recorder.messages[0].buttons, ui::Buttons::YesNo);
        }
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement q = conn.Prepare("SELECT SerialNo FROM cLatestHist ORDER BY SerialNo");
        QStringList left;
        while (q.Step())
            left << q.ColumnText(0);
        EXPECT_EQ(left, c.remaining);
        EXPECT_EQ(CountRows("cLatestBumpHist"), 1);  // the other list's table is not touched
    }
}

TEST_F(HistoryPageFixture, TheBumpListDeletesFromItsOwnTable)
{
    AddLatest("cLatestHist", "SN1", "U1", "ST", kNow - 1);
    AddLatest("cLatestBumpHist", "SN1", "U1", "ST", kNow - 1);
    AddLatest("cLatestBumpHist", "SN2", "U2", "ST", kNow - 2);
    // Mode 1 lists newest first, so row 2 is SN2.
    page->optBumpHistory[1]->click();
    page->vfgBumpHistory->SetCurrentCell(2, 1);
    commands->mnuBumpHistDel_Click();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].text, "Delete Bump History : SerialNo=SN2");
    EXPECT_EQ(recorder.messages[0].title, "Delete Bump History");
    EXPECT_EQ(CountRows("cLatestBumpHist"), 1);
    EXPECT_EQ(CountRows("cLatestHist"), 1);
    EXPECT_EQ(Bump().Rows(), 2);  // refreshed in its mode
}

TEST_F(HistoryPageFixture, ADatabaseThatFailsIsReportedAndThePageGoesOn)
{
    AddLatest("cLatestHist", "SNA", "UA", "ST", kNow - 1);
    page->optHistory[1]->click();
    ASSERT_EQ(Cal().Rows(), 2);
    // A path inside a missing folder makes the next fill fail with one critical message, and the
    // grid keeps its rows. Restoring the path lets mode 1 fill again with no new message.
    modMain::DatabasePath = dir_.filePath("gone/ZL4.mdb");
    page->optHistory[0]->click();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].text.startsWith("Database error. ")) << recorder.messages[0].text.toStdString();
    EXPECT_EQ(recorder.messages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(Cal().Rows(), 2);  // the list as it was
    modMain::DatabasePath = dbPath_;
    page->optHistory[1]->click();
    EXPECT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(Cal().Rows(), 2);
}

TEST_F(HistoryPageFixture, TheCalibrationListSelectsOnlyItsCurrentRow)
{
    for (int i = 0; i < 4; ++i)
        AddLatest("cLatestHist", QString("SN%1").arg(i), "U", "ST", kNow - i);
    page->optHistory[1]->click();
    page->vfgHistory->SetCurrentCell(2, 1);
    QAbstractItemModel* m = page->vfgHistory->model();
    // Rows 1 to 3 are selected by code, yet only row 2, the current row, is expected to stay
    // selected.
    page->vfgHistory->selectionModel()->select(QItemSelection(m->index(1, 0), m->index(3, 6)),
                                               QItemSelectionModel::Select);
    QSet<int> rows;
    for (const QModelIndex& i : page->vfgHistory->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    EXPECT_EQ(rows, QSet<int>({2}));
}
