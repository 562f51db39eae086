/*
 * Tests the detail-settings dialog, which edits the instrument's 128 station entries and 128 user
 * entries in two grids. Each test starts from the fixture: a recording fake UI is installed, the
 * lists are filled with "ST<i>" and "US<i>", the change flags are cleared, and the dialog is
 * built, given the instrument and activated, in that order. The dialog's OK, Cancel, export and
 * import handlers are called directly, and the results are read back from the instrument's values
 * and change flags and from what the fake UI recorded. The tests cover saving, red/white
 * validation, the key filter, the CSV round trip, the left-space label, and the layout in both
 * languages and several font sizes.
 */
#include "core/modMain.h"
#include "instrument/frmFsDialog.h"
#include "support/RecordingUi.h"
#include "support/TextFit.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

class FsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Message texts are compared in English, so the language is fixed here and reset in
        // TearDown.
        modMain::SetMessageLanguageOverride("EN");
        // Message boxes, beeps and file dialogs go to the fake, where tests read messages, beeps
        // and saveRequests and queue fileNames beforehand.
        ui::Install(&fake);
        // Each index gets a distinct text, so an entry written to the wrong row shows up in the
        // checks.
        for (int i = 0; i < 128; ++i) {
            inst.SetStationList(i, QStringLiteral("ST%1").arg(i));
            inst.SetUserList(i, QStringLiteral("US%1").arg(i));
        }
        // Filling the lists raises change flags, so they are cleared here; any flag a test sees
        // afterwards came from the dialog.
        inst.ClearChangeFlags();
        dialog = std::make_unique<frmFsDialog>();
        // SetInstrument comes before Activate, which loads the grids from the instrument.
        dialog->SetInstrument(&inst);
        dialog->Activate();
    }
    void TearDown() override
    {
        // The dialog is destroyed before the fake UI is uninstalled, the reverse of SetUp's order.
        dialog.reset();
        ui::Install(nullptr);
        modMain::SetMessageLanguageOverride("");
    }
    // Checks all 256 flags and returns at the first one set.
    bool AnyListFlag() const
    {
        for (int i = 0; i < 128; ++i)
            if (inst.Change_StationList(i) || inst.Change_UserList(i))
                return true;
        return false;
    }
    // Row r shows the number r+1 in column 0 and the entry in column 1.
    grid::GridModel& Stations() { return dialog->vfgStation->Model(); }

    ui::RecordingUi fake;
    clsInstrument inst;
    std::unique_ptr<frmFsDialog> dialog;
};

}  // namespace

TEST_F(FsDialog, ImmediateOkChangesNothingNotEvenValuesOutsideTheLists)
{
    // These values lie outside the lists; the dialog is rebuilt so it sees them after the flags
    // are cleared.
    inst.SetLogOverWrite(2);
    inst.SetCalCheck(3);
    inst.ClearChangeFlags();
    dialog = std::make_unique<frmFsDialog>();
    dialog->SetInstrument(&inst);
    dialog->Activate();
    // Numbering is one-based: row 5 shows "6".
    EXPECT_EQ(Stations().TextMatrix(5, 0), "6");
    EXPECT_EQ(Stations().TextMatrix(5, 1), "ST5");
    dialog->cmdOK_Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(inst.LogOverWrite(), 2);
    EXPECT_EQ(inst.CalCheck(), 3);
    EXPECT_FALSE(inst.Change_LogOverWrite());
    EXPECT_FALSE(inst.Change_CalCheck());
    EXPECT_FALSE(AnyListFlag());
}

TEST_F(FsDialog, OnlyTheEditedEntryGoesBackFlagged)
{
    // An upper-case entry within the length limit commits and keeps a white cell.
    EXPECT_TRUE(Stations().CommitEdit(3, 1, "NEW-ID"));
    EXPECT_EQ(Stations().CellBackColor(3, 1), QColor(255, 255, 255));
    // Committing the same text that was already there must not count as a change.
    dialog->vfgUser->Model().CommitEdit(7, 1, "US7");  // edited back to its own text
    dialog->cmdOK_Click();
    EXPECT_EQ(inst.StationList(3), "NEW-ID");
    EXPECT_TRUE(inst.Change_StationList(3));
    EXPECT_FALSE(inst.Change_UserList(7));
    EXPECT_FALSE(inst.Change_StationList(4));
}

TEST_F(FsDialog, InvalidEntryRefusesOkNamingTheStationListFirst)
{
    // "abc" fails because of lower case; "THIS-IS-SEVENTEEN" has 17 characters, one more than the
    // 16 the key filter allows.
    Stations().CommitEdit(0, 1, "abc");
    dialog->vfgUser->Model().CommitEdit(0, 1, "THIS-IS-SEVENTEEN");
    EXPECT_EQ(Stations().CellBackColor(0, 1), QColor(255, 0, 0));
    EXPECT_FALSE(dialog->StationListValid());
    EXPECT_FALSE(dialog->UserListValid());
    // Both lists are invalid, yet only one message appears, and it names the station list, so that
    // list is checked first.
    dialog->cmdOK_Click();
    ASSERT_EQ(fake.messages.size(), 1);
    EXPECT_EQ(fake.messages[0].text, "Improper data found  ( Station List )");
    EXPECT_EQ(fake.messages[0].icon, ui::Icon::Critical);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(inst.StationList(0), "ST0");
    EXPECT_EQ(Stations().TextMatrix(0, 1), "abc") << "the text stays for correcting";
}

TEST_F(FsDialog, KeyFilterStopsAtSixteenCharactersButKeepsBackspace)
{
    // KeyPressEdit gets the current text and the key by reference, and its return value says
    // whether the key is taken.
    QChar key('a');
    EXPECT_TRUE(Stations().KeyPressEdit(0, 1, "ABC", key));
    EXPECT_EQ(key, QChar('a')) << "lower case is typed as it is and judged at the end";
    key = QChar('X');
    // With 16 characters already present, a further character is refused and the fake records one
    // beep.
    EXPECT_FALSE(Stations().KeyPressEdit(0, 1, QString(16, 'A'), key));
    EXPECT_EQ(fake.beeps, 1);
    // Character 8 (backspace) still passes at full length, so a full entry can be shortened.
    key = QChar(8);
    EXPECT_TRUE(Stations().KeyPressEdit(0, 1, QString(16, 'A'), key));
}

TEST_F(FsDialog, CancelLeavesTheInstrumentAlone)
{
    // The edit stays in the grid only; Cancel writes nothing back.
    Stations().CommitEdit(1, 1, "CHANGED");
    dialog->cmdCancel_Click();
    EXPECT_EQ(inst.StationList(1), "ST1");
    EXPECT_FALSE(AnyListFlag());
}

TEST_F(FsDialog, ExportAndImportRoundTripFlagsEveryImportedEntry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Station.csv");
    // Leading blanks must survive the export and the import.
    Stations().CommitEdit(2, 1, "  TWO BLANKS");
    // The queued name answers the fake save dialog.
    fake.fileNames.push_back(path);
    dialog->cmdStationExport_Click();
    ASSERT_EQ(fake.saveRequests.size(), 1);
    // The save dialog offers "Station.csv" with filter index 2.
    EXPECT_EQ(fake.saveRequests[0].fileName, "Station.csv");
    EXPECT_EQ(fake.saveRequests[0].filterIndex, 2);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(fake.messages.last().text, "Export Complete");

    // Into the user list: every line read replaces an entry and is flagged.
    fake.fileNames.push_back(path);
    // Importing the station file into the user list: row 127 holding "ST127" shows that all 128
    // lines were read.
    dialog->cmdUserImport_Click();
    EXPECT_EQ(dialog->vfgUser->Model().TextMatrix(2, 1), "  TWO BLANKS");
    EXPECT_EQ(dialog->vfgUser->Model().TextMatrix(127, 1), "ST127");
    dialog->cmdOK_Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Every imported entry is flagged.
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(inst.Change_UserList(i)) << i;
    EXPECT_EQ(inst.UserList(2), "  TWO BLANKS");
}

TEST_F(FsDialog, AnImportThatFailsHalfWayStillMarksTheInvalidEntriesItRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second line has 61 fields ("2" plus 60), more than the import accepts, so reading stops
    // there.
    QByteArray tooMany = "2";
    for (int i = 0; i < 60; ++i)
        tooMany += ",F" + QByteArray::number(i);
    file.write("1,lower case\r\n" + tooMany + "\r\n3,THREE\r\n");
    file.close();
    fake.fileNames.push_back(path);
    dialog->cmdStationImport_Click();
    EXPECT_EQ(Stations().TextMatrix(0, 1), "lower case");
    EXPECT_EQ(Stations().CellBackColor(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(Stations().TextMatrix(2, 1), "ST2") << "nothing after the failing line";
    // The red entry left by the import blocks OK.
    dialog->cmdOK_Click();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(inst.StationList(0), "ST0") << "the invalid entry did not reach the instrument";
}

TEST_F(FsDialog, StationExportRefusesARedList)
{
    // A red station list stops the export before any save dialog is requested.
    Stations().CommitEdit(0, 1, "bad");
    dialog->cmdStationExport_Click();
    EXPECT_TRUE(fake.saveRequests.isEmpty());
    ASSERT_EQ(fake.messages.size(), 1);
    EXPECT_EQ(fake.messages[0].text, "Improper data found  ( Station List )");
}

TEST(FsDialogText, LeftSpaces)
{
    // Counts the leading blanks: an all-blank string counts all 4, and an empty one gives 0.
    EXPECT_EQ(frmFsDialog::LeftSpacesText("   AB"), "(Left space 3)");
    EXPECT_EQ(frmFsDialog::LeftSpacesText(""), "(Left space 0)");
    EXPECT_EQ(frmFsDialog::LeftSpacesText("    "), "(Left space 4)");
}

// The lists show 128 numbered entries; with ZL4_SCREENSHOT_DIR set a picture is saved.
TEST_F(FsDialog, ListsShowNumberedEntries)
{
    // The dialog is shown so that the grab below has a real picture to save.
    dialog->show();
    EXPECT_EQ(Stations().Rows(), 128);
    EXPECT_EQ(Stations().TextMatrix(127, 0), "128");
    EXPECT_EQ(dialog->windowTitle(), "ZL-4 Detail Settings");
    // The screenshot is taken only when the variable is set.
    const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
    if (!out.isEmpty())
        dialog->grab().save(out + "/detail_settings.png");
}

TEST_F(FsDialog, LeftSpaceLabelFollowsTheFocusOfAListGrid)
{
    // The label shows the count only while the grid has focus and its current cell is in the entry
    // column; losing focus or moving to column 0 clears it.
    Stations().CommitEdit(4, 1, "   AB");
    dialog->vfgStation->SetCurrentCell(4, 1);
    emit dialog->vfgStation->LostFocus();
    EXPECT_EQ(dialog->lblSpaceCount->text(), "");
    emit dialog->vfgStation->GotFocus();
    EXPECT_EQ(dialog->lblSpaceCount->text(), "(Left space 3)");
    dialog->vfgStation->SetCurrentCell(4, 0);
    EXPECT_EQ(dialog->lblSpaceCount->text(), "");
}

// The export and import buttons show their captions whole in the display font, in Japanese
// (no blank breaks its words into lines) and at 14 pt as at the default size.
TEST_F(FsDialog, CsvButtonCaptionsFitTheirButtonsInEveryLanguageAndSize)
{
    // The language is set before each dialog is built, so every combination starts from a fresh
    // dialog.
    for (const char* language : {"EN", "JP"}) {
        for (qreal size : {9.0, 12.0, 14.0}) {
            modMain::SetMessageLanguageOverride(language);
            frmFsDialog d;
            QFont f(QStringLiteral("Arial"));
            // IPAPGothic follows Arial so that Japanese captions have glyphs.
            f.setFamilies({QStringLiteral("Arial"), QStringLiteral("IPAPGothic")});
            f.setPointSizeF(size);
            d.setFont(f);
            d.FitCsvButtons();
            for (QPushButton* b : {d.cmdStationExport, d.cmdStationImport, d.cmdUserExport, d.cmdUserImport}) {
                const QFontMetrics fm(b->font());
                const QStringList lines = b->text().split('\n');
                for (const QString& line : lines)
                    EXPECT_LE(fm.horizontalAdvance(line), b->width() - 8) << language << " " << size << " " << line.toStdString();
                // All caption lines together must leave at least 4 px of the button's height free.
                EXPECT_LE(int(lines.size()) * fm.lineSpacing(), b->height() - 4) << language << " " << size;
                EXPECT_TRUE(b->text().contains("csv"));
            }
            EXPECT_GE(d.cmdStationImport->y(), d.cmdStationExport->geometry().bottom()) << "import under export";
            EXPECT_LE(d.cmdStationExport->geometry().right(), d.lblUser->x()) << "clear of the user list";
        }
    }
}

// At every display size, in both languages: the export and import buttons in the dialog's own
// size, each import button's foot in line with its list's, Cancel's right edge in line with the
// import buttons', and the same margin on all four sides; every text whole.
TEST_F(FsDialog, TheDialogIsLaidOutEvenlyAtEveryDisplaySize)
{
    // Faults are collected into one list so that each language and size reports everything wrong
    // at once.
    for (const char* language : {"EN", "JP"}) {
        for (qreal size : {9.0, 14.0}) {
            modMain::SetMessageLanguageOverride(language);
            frmFsDialog d;
            d.setFont(support::DisplayFontForTest(size));
            d.SetInstrument(&inst);
            d.show();
            const std::string look = std::string(language) + " " + std::to_string(int(size)) + " pt: ";
            QStringList faults = support::TextsThatDoNotFit(d);
            // The captions must keep the display size and must not be shrunk to fit.
            for (QPushButton* b : {d.cmdStationExport, d.cmdStationImport, d.cmdUserExport, d.cmdUserImport})
                if (b->font().pointSizeF() != size)
                    faults << QStringLiteral("\"%1\" in %2 pt").arg(b->text().replace('\n', ' ')).arg(b->font().pointSizeF());
            // Each import button's bottom edge must equal its list's bottom edge.
            for (auto [list, import] : {std::pair{d.vfgStation, d.cmdStationImport}, std::pair{d.vfgUser, d.cmdUserImport}})
                if (import->geometry().bottom() != list->geometry().bottom())
                    faults << QStringLiteral("\"%1\" ends %2 px below its list")
                                  .arg(import->text().replace('\n', ' '))
                                  .arg(import->geometry().bottom() - list->geometry().bottom());
            if (d.cmdCancel->geometry().right() != d.cmdUserImport->geometry().right())
                faults << QStringLiteral("Cancel ends at %1 px, the import button at %2 px")
                              .arg(d.cmdCancel->geometry().right()).arg(d.cmdUserImport->geometry().right());
            // Union of the visible direct children, used to measure the margins.
            QRect used;
            for (const QWidget* w : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisibleTo(&d))
                    used |= w->geometry();
            // QRect::right and bottom are inclusive, hence the -1: width 400 with used.right 389
            // gives a right margin of 10.
            const int margins[4] = {used.left(), used.top(), d.width() - 1 - used.right(), d.height() - 1 - used.bottom()};
            // A spread of more than 1 px between the largest and smallest margin is a fault.
            if (*std::max_element(std::begin(margins), std::end(margins)) - *std::min_element(std::begin(margins), std::end(margins)) > 1)
                faults << QStringLiteral("margins left %1, top %2, right %3, bottom %4 px")
                              .arg(margins[0]).arg(margins[1]).arg(margins[2]).arg(margins[3]);
            EXPECT_TRUE(faults.isEmpty()) << look << faults.join('\n').toStdString();
        }
    }
}

// The number column of each list holds its widest number, 128, whole in the display font, and
// the entries column still ends inside the grid.
TEST_F(FsDialog, ListNumbersShowWholeAtEveryDisplaySize)
{
    for (qreal size : {9.0, 14.0}) {
        frmFsDialog d;
        d.setFont(support::DisplayFontForTest(size));
        d.SetInstrument(&inst);
        d.Activate();
        for (grid::GridView* view : {d.vfgStation, d.vfgUser}) {
            // Column 0 is the number column; its widest value is "128".
            const QStringList faults = support::CellsThatDoNotFit(*view, 0);
            EXPECT_TRUE(faults.isEmpty()) << size << " pt\n" << faults.join('\n').toStdString();
            // The two columns together must fit inside the grid's width.
            EXPECT_LE(view->columnWidth(0) + view->columnWidth(1), view->width()) << size << " pt";
        }
    }
}
