// The Data page's commands in the main window: the clicks that choose the browsed log, the
// pressed and remembered keys, the column sort, the regrouping, the Instrument button, and the
// Delete entry behind the password and the confirmation.
#include "core/VbDate.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/uclZmif.h"
#include "mainwindow/library/LibraryPageCommands.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/grid/GridView.h"
#include "support/RecordingUi.h"
#include "support/StoredLogFixture.h"

#include <QApplication>
#include <QIcon>
#include <QTreeWidget>

using namespace library;

namespace {

OleDate At(int day, int hour) { return OleDateFromParts(2020, 3, day, hour, 0, 0); }

class LibraryPageTest : public StoredLogFixture {
protected:
    void SetUp() override
    {
        StoredLogFixture::SetUp();
        w = std::make_unique<frmMain>();
        w->InitMainDefaults();
        w->ApplyDisplayFont(shellsettings::ToQFont(modMain::FontSetting{}));
        w->LoadMainCaptions();
        commands = std::make_unique<LibraryPageCommands>(*w);
        commands->AskPassword = [this](QWidget*) {
            ++passwordAsked;
            return passwordRight;
        };
        commands->PopupDeleteMenu = [this](const QPoint&, bool enabled) {
            menuEnabled = enabled;
            return chooseDelete;
        };
        commands->OperationRunning = [this] { return operationRunning; };
        // The start-up points the communication log at the application folder; the first
        // activation writes to it. Here that folder is the test's own.
        w->uclZM43->SetLogFolder(dir_.path());
        w->show();
        w->Form_Activate();
        page = w->Data();
    }
    void TearDown() override
    {
        commands.reset();
        w->CloseWithoutQuestion();
        w.reset();
        StoredLogFixture::TearDown();
    }

    void ShowPage()
    {
        w->DataChanged = true;
        w->cmdInst_Click(2);
    }
    int Node(const QString& key) const { return commands->Tree().IndexOf(key); }
    int Item(const QString& key) const
    {
        const auto& shown = commands->Shown();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].key == key)
                return static_cast<int>(i);
        return -1;
    }
    QStringList ShownTexts() const
    {
        QStringList texts;
        for (const ListItem& item : commands->Shown())
            texts << item.text;
        return texts;
    }

    ui::RecordingUi recorder;
    ui::ScopedUi scoped{recorder};
    std::unique_ptr<frmMain> w;
    std::unique_ptr<LibraryPageCommands> commands;
    DataPage* page = nullptr;
    int passwordAsked = 0;
    bool passwordRight = true;
    bool chooseDelete = false;
    bool menuEnabled = false;
    bool operationRunning = false;
};

TEST_F(LibraryPageTest, ClicksChooseTheBrowsedLog)
{
    const int64_t trend = Add({.types = 1, .dates = At(1, 9), .names = "B"});
    Add({.types = 1, .dates = At(2, 9), .names = "C"});
    const int64_t leak = Add({.types = 13, .dates = At(3, 9), .names = "L"});
    const int64_t sensor = Add({.types = 8, .dates = At(3, 9), .names = "Q"});
    ShowPage();
    ASSERT_EQ(page->tvwLog->topLevelItemCount(), 1);
    EXPECT_EQ(page->tvwLog->topLevelItem(0)->text(0), "ZL-4");

    // A type folder: its first log is shown and browsed.
    commands->tvwLog_MouseDown(Node("1.03/20 I"), Qt::LeftButton);
    commands->tvwLog_NodeClick(Node("1.03/20 I"));
    EXPECT_EQ(commands->PressedKey(), "1.03/20 I");
    EXPECT_EQ(w->Browse.Types, 1);
    EXPECT_EQ(w->Browse.SeqNo, trend);
    EXPECT_EQ(w->Browse.ModelName(), "ZL-4");
    EXPECT_EQ(page->lvwLog->topLevelItemCount(), 2);

    struct Click {
        QString folder, item;
        int32_t types;
        int64_t seqNo;
    };
    for (const Click& c : {Click{"1.03/20 Y", QString::number(leak) + " d", 13, leak},
                           Click{"1.03/20 X", QString::number(sensor) + " Q", 8, sensor}}) {
        commands->tvwLog_NodeClick(Node(c.folder));
        commands->lvwLog_MouseDown(Item(c.item), Qt::LeftButton);
        commands->lvwLog_ItemClick(Item(c.item));
        EXPECT_EQ(commands->PressedKey(), c.item);
        EXPECT_EQ(w->Browse.Types, c.types);
        EXPECT_EQ(w->Browse.SeqNo, c.seqNo);
    }
    EXPECT_EQ(w->Browse.Keys, QString::number(leak) + " d");
    EXPECT_EQ(w->Browse.Sql, commands->Tree().nodes[static_cast<size_t>(Node("1.03/20 Y"))].condition);

    // A month's list: folder items reset the browsed log; a right press keeps the pressed key.
    commands->tvwLog_NodeClick(Node("1.03/20 M"));
    EXPECT_EQ(w->Browse.Types, 0);
    EXPECT_EQ(w->Browse.SeqNo, 0);
    EXPECT_EQ(w->Browse.ModelName(), "");
    commands->lvwLog_MouseDown(Item("1.03/20 I"), Qt::LeftButton);
    commands->lvwLog_MouseDown(Item("1.03/20 Y"), Qt::RightButton);
    EXPECT_EQ(commands->PressedKey(), "1.03/20 I");
    EXPECT_EQ(commands->DeleteTag().key, "1.03/20 Y");
    // The double click opens the folder pressed before.
    commands->lvwLog_DblClick();
    EXPECT_EQ(commands->ListedNode(), Node("1.03/20 I"));
    EXPECT_EQ(ShownTexts(), (QStringList{"B", "C"}));
}

TEST_F(LibraryPageTest, MovingWithTheKeysShowsWhatAClickShows)
{
    const int64_t trend = Add({.types = 1, .dates = At(1, 9), .names = "B"});
    const int64_t other = Add({.types = 1, .dates = At(2, 9), .names = "C"});
    ShowPage();
    w->activateWindow();
    page->tvwLog->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(page->tvwLog->hasFocus());
    QTreeWidgetItem* folder = page->tvwLog->topLevelItem(0)->child(0)->child(0);
    page->tvwLog->setCurrentItem(folder);  // as the arrow keys move it
    EXPECT_EQ(commands->ListedNode(), Node("1.03/20 I"));
    EXPECT_EQ(w->Browse.SeqNo, trend);
    page->lvwLog->setFocus();
    QApplication::processEvents();
    page->lvwLog->setCurrentItem(page->lvwLog->topLevelItem(1));
    EXPECT_EQ(w->Browse.SeqNo, other);
}

TEST_F(LibraryPageTest, ColumnClicksToggleTheOrder)
{
    Add({.types = 1, .dates = At(1, 9), .names = "B"});
    Add({.types = 1, .dates = At(2, 9), .names = "A"});
    Add({.types = 1, .serial = "Z", .dates = At(2, 9), .names = "C"});
    ShowPage();
    commands->tvwLog_NodeClick(Node("1.03/20 I"));
    EXPECT_EQ(ShownTexts(), (QStringList{"A", "B", "C"}));
    commands->lvwLog_ColumnClick();
    EXPECT_EQ(ShownTexts(), (QStringList{"C", "B", "A"}));
    commands->lvwLog_ColumnClick();
    EXPECT_EQ(ShownTexts(), (QStringList{"A", "B", "C"}));

    page->chkLog[0]->click();  // the user's click regroups
    EXPECT_EQ(commands->Tree().nodes[1].key, "1.A1 S");
    EXPECT_FALSE(commands->SortOn());
    commands->lvwLog_ColumnClick();
    EXPECT_TRUE(commands->SortOn());
    EXPECT_TRUE(commands->Ascending());
    // Setting the box (as the settings file does) regroups nothing.
    page->chkLog[0]->setChecked(false);
    EXPECT_EQ(commands->Tree().nodes[1].key, "1.A1 S");
}

TEST_F(LibraryPageTest, EmptyFolderShowsBothGridColumnsAndDisablesTheButtons)
{
    Add({.types = 2, .sampling = 2});
    ShowPage();
    page->vfgLog->Model().SetCols(3);
    page->vfgLog->Model().SetColHidden(0, true);
    w->Browse.Types = 5;
    w->Browse.SeqNo = 7;
    commands->tvwLog_NodeClick(Node("1.03/20 A"));
    const grid::GridModel& g = page->vfgLog->Model();
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_FALSE(g.ColHidden(0));
    EXPECT_EQ(g.TextMatrix(1, 0), "Type");
    EXPECT_EQ(g.TextMatrix(1, 1), "Folder");
    EXPECT_FALSE(page->cmdDetail->isEnabled());
    EXPECT_FALSE(page->cmdLogInst->isEnabled());
    EXPECT_EQ(w->Browse.Types, 0);  // every row was left out
}

TEST_F(LibraryPageTest, InstrumentButton)
{
    const int64_t log = Add({.types = 1, .serial = "SN77", .station = "ST9"});
    ShowPage();
    commands->cmdLogInst_Click();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].text, "No data selected. Select data to view.");
    EXPECT_EQ(recorder.messages[0].title, "No Instrument Data");

    commands->tvwLog_NodeClick(Node("1.03/20 I"));
    ASSERT_EQ(w->Browse.SeqNo, log);
    int shownWithStored = -1;
    w->hooks.ShowInstrumentInfo = [&](clsInstrument&) { shownWithStored = w->ShowingStoredInstrument; };
    commands->cmdLogInst_Click();
    ASSERT_NE(commands->StoredInstrument(), nullptr);
    EXPECT_EQ(shownWithStored, 1);
    EXPECT_FALSE(w->ShowingStoredInstrument);
    EXPECT_EQ(w->VisiblePage(), 1);
}

TEST_F(LibraryPageTest, DeleteNeedsThePasswordAndYes)
{
    const int64_t a = Add({.types = 1, .dates = At(1, 9), .names = "A"});
    const int64_t b = Add({.types = 1, .dates = At(2, 9), .names = "B"});
    ShowPage();
    commands->tvwLog_NodeClick(Node("1.03/20 I"));
    commands->lvwLog_ItemClick(Item(QString::number(a) + " G"));
    const auto rows = Rows();

    // Refused password; then No at the confirmation: nothing changes.
    chooseDelete = true;
    passwordRight = false;
    commands->lvwLog_MouseDown(Item(QString::number(a) + " G"), Qt::RightButton);
    EXPECT_TRUE(menuEnabled);
    EXPECT_EQ(passwordAsked, 1);
    EXPECT_TRUE(recorder.messages.isEmpty());
    passwordRight = true;
    recorder.answers.push_back(ui::Answer::No);
    commands->lvwLog_MouseDown(Item(QString::number(a) + " G"), Qt::RightButton);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].text, "Delete sample A.\r\nReady?");
    EXPECT_EQ(recorder.messages[0].icon, ui::Icon::Question);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(w->Browse.SeqNo, a);

    // While an instrument operation runs the entry is disabled and the command refuses.
    operationRunning = true;
    chooseDelete = false;
    commands->lvwLog_MouseDown(Item(QString::number(a) + " G"), Qt::RightButton);
    EXPECT_FALSE(menuEnabled);
    commands->mnuDelete_Click();
    EXPECT_EQ(passwordAsked, 2);
    EXPECT_EQ(Rows(), rows);
    operationRunning = false;

    // Yes: the browsed log goes, and with it the browsed selection and the buttons.
    commands->lvwLog_MouseDown(Item(QString::number(a) + " G"), Qt::RightButton);
    commands->mnuDelete_Click();
    EXPECT_EQ(commands->Shown().size(), 1u);
    EXPECT_EQ(commands->Shown()[0].seqNo, b);
    EXPECT_EQ(w->Browse.SeqNo, 0);
    EXPECT_EQ(w->Browse.Types, 0);
    EXPECT_FALSE(page->cmdDetail->isEnabled());
    EXPECT_EQ(page->vfgLog->Model().TextMatrix(1, 1), "Folder");
    EXPECT_EQ(page->lvwLog->currentItem(), nullptr) << "the list marks no log the grid does not show";
    EXPECT_TRUE(page->lvwLog->selectedItems().isEmpty());

    // A folder delete rebuilds the tree: the month went with its last log.
    commands->tvwLog_MouseDown(Node("1.03/20 M"), Qt::RightButton);
    commands->mnuDelete_Click();
    EXPECT_EQ(recorder.messages.back().text, "Delete Samples in Folder.\r\nReady?");
    EXPECT_EQ(commands->Tree().nodes.size(), 1u);
    EXPECT_EQ(commands->ListedNode(), 0);
}

// The files a delete could not remove (a folder stands at each name) are told in one message of
// one line: how many, the first names, what to do; the rows are gone.
TEST_F(LibraryPageTest, FilesADeleteCouldNotRemoveAreToldInOneLine)
{
    QStringList files;
    for (int day = 1; day <= 5; ++day) {
        const QString file = SampleFileOf(Add({.types = 1, .dates = At(day, 9)}));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkdir(file));
        files << file;
    }
    ShowPage();
    recorder.messages.clear();
    chooseDelete = true;
    commands->tvwLog_MouseDown(Node("1.03/20 M"), Qt::RightButton);  // the menu's Delete chosen
    ASSERT_EQ(recorder.messages.size(), 2);  // the question, then what was left
    const auto& told = recorder.messages.back();
    EXPECT_EQ(told.icon, ui::Icon::Critical);
    EXPECT_TRUE(told.text.startsWith("5 files could not be removed: ")) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(" and 2 more. ")) << told.text.toStdString();
    EXPECT_FALSE(told.text.contains('\n')) << told.text.toStdString();
    EXPECT_TRUE(Rows().at("Log_Head").empty());
    for (const QString& file : files)
        EXPECT_TRUE(QFileInfo(file).isDir());
}

TEST_F(LibraryPageTest, ATreeThatCouldNotBeReadIsReadAgainAtTheNextVisit)
{
    Add({.types = 1, .dates = At(1, 9), .names = "A"});
    const QString away = modMain::DatabasePath + ".away";
    ASSERT_TRUE(QFile::rename(modMain::DatabasePath, away));
    ShowPage();
    ASSERT_FALSE(recorder.messages.isEmpty());
    EXPECT_TRUE(recorder.messages.front().text.startsWith("Database error."));
    EXPECT_EQ(commands->Tree().nodes.size(), 1u);  // the root alone

    // Nothing stored meanwhile: the next visit still reads the tree again.
    ASSERT_TRUE(QFile::rename(away, modMain::DatabasePath));
    recorder.messages.clear();
    w->cmdInst_Click(2);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_GE(Node("1.03/20 I"), 0);
    EXPECT_FALSE(w->DataChanged);
}

TEST_F(LibraryPageTest, ALockedDatabaseIsReportedAndNothingIsDeleted)
{
    Add({.types = 1});
    ShowPage();
    const auto rows = Rows();
    db::Connection holder = Open();
    db::Transaction hold(holder);
    commands->tvwLog_MouseDown(Node("0 #"), Qt::RightButton);
    commands->mnuDelete_Click();
    hold.Rollback();
    ASSERT_FALSE(recorder.messages.isEmpty());
    EXPECT_TRUE(recorder.messages.back().text.startsWith("Database error."));
    EXPECT_EQ(Rows(), rows);
}

// What the list's view shows of each row, through its model as it paints: the item's name and
// further columns, its picture, and its place and key for the clicks; after a sort, the new order.
TEST_F(LibraryPageTest, TheListViewShowsEachItemInItsRow)
{
    Add({.types = 1, .serial = "S2", .dates = At(2, 9), .names = "B", .sampling = 1});
    Add({.types = 1, .serial = "S1", .dates = At(1, 9), .names = "A", .sampling = 0});
    Add({.types = 5, .dates = At(2, 9), .names = "E"});
    ShowPage();
    const QAbstractItemModel* model = page->lvwLog->model();
    const auto expectRows = [&](const char* what) {
        const auto& shown = commands->Shown();
        ASSERT_EQ(model->rowCount(), static_cast<int>(shown.size())) << what;
        ASSERT_EQ(model->columnCount(), static_cast<int>(shown.front().sub.size()) + 1) << what;
        for (int r = 0; r < model->rowCount(); ++r) {
            const ListItem& item = shown[static_cast<size_t>(r)];
            const QStringList texts = QStringList{item.text} + item.sub;
            for (int c = 0; c < model->columnCount(); ++c)
                EXPECT_EQ(model->index(r, c).data().toString(), texts[c]) << what << " " << r << "," << c;
            EXPECT_EQ(page->lvwLog->topLevelItem(r)->text(0), item.text) << what;
            EXPECT_EQ(model->index(r, 0).data(Qt::UserRole).toInt(), r) << what;
            EXPECT_EQ(model->index(r, 0).data(Qt::UserRole + 1).toString(), item.key) << what;
            EXPECT_FALSE(model->index(r, 0).data(Qt::DecorationRole).value<QIcon>().isNull()) << what;
            EXPECT_FALSE(model->index(r, 1).data(Qt::DecorationRole).isValid()) << what;
        }
    };
    expectRows("months");
    commands->tvwLog_NodeClick(Node("1.03/20 M"));
    expectRows("folders");
    commands->tvwLog_NodeClick(Node("1.03/20 I"));
    expectRows("logs");
    EXPECT_EQ(ShownTexts(), QStringList({"A", "B"}));
    EXPECT_EQ(model->index(0, 4).data().toString(), vb::GeneralDateText(At(1, 9)));
    // Interval trends of two sampling modes: two pictures.
    EXPECT_NE(model->index(0, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
              model->index(1, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey());
    commands->lvwLog_ColumnClick();
    EXPECT_EQ(ShownTexts(), QStringList({"B", "A"}));
    expectRows("sorted");
}

// A visit with nothing stored or deleted since shows what the page holds: the same tree and list
// items, not a new reading of the store; once a store or a delete sets the flag, the next visit
// reads the tree again and lists the folder shown before with what it now holds. The pictures are
// made once per image key and shared by every item that shows them.
TEST_F(LibraryPageTest, AVisitShowsWhatThePageHoldsUntilTheDataChange)
{
    Add({.types = 1, .dates = At(1, 9), .names = "A"});
    Add({.types = 1, .dates = At(2, 9), .names = "B"});
    Add({.types = 5, .dates = At(2, 9), .names = "E"});
    ShowPage();
    commands->tvwLog_NodeClick(Node("1.03/20 I"));
    ASSERT_EQ(page->lvwLog->topLevelItemCount(), 2);
    const QTreeWidgetItem* firstItem = page->lvwLog->topLevelItem(0);
    const QTreeWidgetItem* root = page->tvwLog->topLevelItem(0);
    const int listed = commands->ListedNode();
    EXPECT_EQ(firstItem->icon(0).cacheKey(), page->lvwLog->topLevelItem(1)->icon(0).cacheKey());
    const QTreeWidgetItem* month = root->child(0);
    ASSERT_EQ(month->childCount(), 2);
    EXPECT_EQ(month->icon(0).cacheKey(), month->child(0)->icon(0).cacheKey());
    EXPECT_EQ(month->child(0)->icon(0).cacheKey(), month->child(1)->icon(0).cacheKey());

    Add({.types = 1, .dates = At(3, 9), .names = "C"});
    w->cmdInst_Click(0);
    w->cmdInst_Click(2);
    EXPECT_EQ(page->tvwLog->topLevelItem(0), root);
    EXPECT_EQ(page->lvwLog->topLevelItem(0), firstItem);
    EXPECT_EQ(page->lvwLog->topLevelItemCount(), 2);
    EXPECT_EQ(commands->ListedNode(), listed);

    w->DataChanged = true;  // as a download that stored a log sets it
    w->cmdInst_Click(0);
    w->cmdInst_Click(2);
    EXPECT_FALSE(w->DataChanged);
    EXPECT_EQ(commands->ListedNode(), Node("1.03/20 I"));
    EXPECT_EQ(ShownTexts(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(page->lvwLog->topLevelItemCount(), 3);
}

}  // namespace
