/*
 * Builds the modal detail-settings dialog: two 128-row ID grids for the station and user lists,
 * their CSV export and import buttons, OK and Cancel, and a hidden grid of fourteen settings. The
 * constructor places widgets in twips, and FitCsvButtons with FitCaptionsAndButtonRow refits them
 * to the dialog's font on every show. Activate runs once, from the first showEvent that finds an
 * instrument set: it copies that instrument into local_, clears its change flags and fills the
 * grids. At OK the grids are read back into local_, and CopyInstrumentSettings writes only the
 * flagged members into the caller's instrument; red entry cells block OK.
 */
#include "instrument/frmFsDialog.h"

#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "core/ui/DialogFont.h"
#include "core/ui/TextWrap.h"
#include "instrument/StationUserListFile.h"
#include "instrument/TextNumbers.h"
#include "platform/ui/Ui.h"
#include "platform/units/Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace {

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

// Places a widget from a design rectangle given in twips (left, top, width, height), converting
// each value to pixels separately.
void Design(QWidget* w, int l, int t, int width, int height)
{
    w->setGeometry(twips::ToPixels(l), twips::ToPixels(t), twips::ToPixels(width), twips::ToPixels(height));
}

// Shortcut for the message texts that every caption and message box here loads by number.
QString Text(int number)
{
    return modMain::LoadMessageOrEmpty(number);
}

// The rows of the hidden settings grid: caption text, kind (true: choice) and list.
struct SettingRow {
    // Row in vfgDatas: row 0 is the fixed header and row 13 is not used, so the table covers rows
    // 1 to 12, 14 and 15.
    int row;
    int caption;
    bool choice;
    // Choices separated by '|', in code order, so choice index 0 is code 0. It is empty for rows 1
    // and 5, whose lists FillSettingsGrid builds from texts, and for the numeric rows 3 and 7.
    QString list;
};

}  // namespace

frmFsDialog::frmFsDialog(QWidget* parent) : QDialog(parent)
{
    // Only a title bar is shown: the customize hint drops the close and system buttons that a
    // dialog would otherwise get.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // Provisional size from the design; FitCaptionsAndButtonRow replaces it with one that follows
    // the fitted widgets.
    setFixedSize(twips::ToPixels(10005), twips::ToPixels(7110));
    LblStation = new QLabel(this);
    LblStation->setFrameShape(QFrame::Box);
    LblStation->setAlignment(Qt::AlignCenter);
    Design(LblStation, 480, 480, 3135, 315);
    vfgStation = new grid::GridView(this);
    Design(vfgStation, 480, 795, 3135, 5235);
    lblUser = new QLabel(this);
    lblUser->setFrameShape(QFrame::Box);
    lblUser->setAlignment(Qt::AlignCenter);
    Design(lblUser, 5160, 480, 3135, 315);
    vfgUser = new grid::GridView(this);
    Design(vfgUser, 5160, 795, 3135, 5235);
    auto button = [this](int l, int t, int w, int h) {
        auto* b = new QPushButton(this);
        Design(b, l, t, w, h);
        return b;
    };
    cmdStationExport = button(3720, 4800, 1095, 555);
    cmdStationImport = button(3720, 5460, 1095, 555);
    cmdUserExport = button(8460, 4800, 1095, 555);
    cmdUserImport = button(8460, 5460, 1095, 555);
    // Starting text; the handlers that WireListGrid installs rewrite or clear it as list cells get
    // focus and are edited.
    lblSpaceCount = new QLabel(QStringLiteral("(Left space 0)"), this);
    Design(lblSpaceCount, 4800, 6480, 1575, 255);
    cmdOK = button(6360, 6360, 1572, 492);
    cmdCancel = button(8160, 6360, 1572, 492);
    // The settings grid is created but never shown; its values pass only through FillSettingsGrid
    // and ReadSettingsGrid.
    vfgDatas = new grid::GridView(this);
    Design(vfgDatas, 120, 3360, 2295, 2955);
    vfgDatas->hide();

    // Load: the display font comes from the window that opens the dialog; the texts here.
    setWindowTitle(Text(kTextDetailSettingsTitle));
    LblStation->setText(Text(kTextStationList));
    lblUser->setText(Text(kTextUserList));
    // Runs here with the constructor's font, and runs again from showEvent once the opener has set
    // the display font.
    FitCsvButtons();
    cmdOK->setText(Text(kTextDialogOk));
    cmdCancel->setText(Text(kTextDialogCancel));
    // Enter presses OK.
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &frmFsDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFsDialog::cmdCancel_Click);
    connect(cmdStationExport, &QPushButton::clicked, this, &frmFsDialog::cmdStationExport_Click);
    connect(cmdStationImport, &QPushButton::clicked, this, &frmFsDialog::cmdStationImport_Click);
    connect(cmdUserExport, &QPushButton::clicked, this, &frmFsDialog::cmdUserExport_Click);
    connect(cmdUserImport, &QPushButton::clicked, this, &frmFsDialog::cmdUserImport_Click);
    // Both list grids get the same key filter, entry check and leading-blank count hooks.
    WireListGrid(List::Station);
    WireListGrid(List::User);
}

namespace {

// Breaks a caption into lines no wider than width: first where the text has a run of blanks
// (the designed line break), then at single blanks.
QStringList CaptionLines(const QString& text, const QFontMetrics& fm, int width)
{
    // A run of two or more blanks marks a designed break: "Export  CSV" becomes the parts "Export"
    // and "CSV", and WrapWords then breaks each part at single blanks to fit width.
    QStringList lines;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts))
        lines << coreui::WrapWords(part, float(width), [&](const QString& t) { return float(fm.horizontalAdvance(t)); });
    return lines;
}

}  // namespace

void frmFsDialog::FitCsvButtons()
{
    // The export and import buttons show their captions whole in the dialog's font: at least as
    // wide and tall as designed, wider where a word needs it, taller as the lines need. Beside
    // its list, an import button's foot is in line with the list's and the export button stands
    // above it; the user list and what lies right of it move right by what the station's
    // buttons grew.
    for (QPushButton* b : {cmdStationExport, cmdStationImport, cmdUserExport, cmdUserImport})
        b->setFont(font());
    // Beside a caption, the room every push button keeps; above and below it, a few pixels.
    const int padding = coreui::PushButtonWidth(*cmdStationExport, QString());
    const int heightPadding = 12;
    const QFontMetrics fm(font());
    const QString texts[2] = {Text(kTextExportCsv), Text(kTextImportCsv)};
    // room is the widest line a caption may use: the designed 1095-twip width less padding,
    // widened to the widest single word, so no word is ever split.
    int room = twips::ToPixels(1095) - padding;
    for (const QString& text : texts)
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            room = std::max(room, fm.horizontalAdvance(word));
    // Both captions wrap to the same room, so all four buttons share one width and one height.
    const QStringList lines[2] = {CaptionLines(texts[0], fm, room), CaptionLines(texts[1], fm, room)};
    int width = twips::ToPixels(1095);
    int height = twips::ToPixels(555);
    for (const QStringList& l : lines) {
        for (const QString& line : l)
            width = std::max(width, fm.horizontalAdvance(line) + padding);
        // Height grows with the longer caption: for example, two lines at a line spacing of 16 px
        // need 44 px, which is used whenever it exceeds the designed 555 twips.
        height = std::max(height, int(l.size()) * fm.lineSpacing() + heightPadding);
    }
    // The lists' designed bottom edge, 795 + 5235 = 6030 twips; each import button's foot is
    // aligned with it.
    const int listBottom = twips::ToPixels(795 + 5235);
    // The designed space between export and import, 5460 - 4800 - 555 = 105 twips, kept whatever
    // the button height.
    const int gap = twips::ToPixels(5460 - 4800 - 555);
    // left starts at the station list and, after the first pass, carries the user list's new
    // position into the second.
    int left = vfgStation->x();
    // beside is each button column's designed distance from its list: 3720 - 3615 = 105 twips for
    // the station list (480 + 3135 = 3615) and 8460 - 8295 = 165 twips for the user list.
    for (auto [caption, list, exportButton, importButton, beside] :
         {std::tuple{LblStation, vfgStation, cmdStationExport, cmdStationImport, twips::ToPixels(3720 - 3615)},
          std::tuple{lblUser, vfgUser, cmdUserExport, cmdUserImport, twips::ToPixels(8460 - 8295)}}) {
        caption->move(left, caption->y());
        list->move(left, list->y());
        // QRect::right() is the last pixel inside the list, so the + 1 makes beside measure the
        // real gap.
        const int x = list->geometry().right() + 1 + beside;
        exportButton->setText(lines[0].join(QLatin1Char('\n')));
        importButton->setText(lines[1].join(QLatin1Char('\n')));
        importButton->setGeometry(x, listBottom - height, width, height);
        exportButton->setGeometry(x, importButton->y() - gap - height, width, height);
        // The next list starts 5160 - 4815 = 345 twips past the import button's right edge
        // (designed at 3720 + 1095 = 4815), and never left of its designed 5160; the value
        // computed after the second pass is not used.
        left = std::max(twips::ToPixels(5160), importButton->geometry().right() + 1 + twips::ToPixels(5160 - 4815));
    }
    FitCaptionsAndButtonRow();
}

void frmFsDialog::FitCaptionsAndButtonRow()
{
    // The list captions, the leading-blank count and OK and Cancel take the height their texts
    // need in the dialog's font; the row of OK and Cancel stands below the lists, Cancel's
    // right edge in line with the import buttons', the count left of OK. The dialog keeps the
    // lists' margin at the left and top on its right and bottom too.
    const QFontMetrics fm(font());
    // At least the designed 315 twips, or the font height plus both frame borders and 2 px,
    // whichever is larger.
    const int captionHeight = std::max(twips::ToPixels(315), fm.height() + 2 * LblStation->frameWidth() + 2);
    const int listBottom = twips::ToPixels(795 + 5235);
    for (auto [caption, list] : {std::pair{LblStation, vfgStation}, std::pair{lblUser, vfgUser}}) {
        caption->resize(caption->width(), captionHeight);
        // Each list's top follows its caption's bottom while its bottom stays at listBottom, so a
        // taller caption shortens the list instead of pushing it down.
        list->setGeometry(list->x(), caption->geometry().bottom() + 1, list->width(),
                          listBottom - caption->geometry().bottom() - 1);
    }
    // The user import button's right edge becomes Cancel's right edge and the basis for the dialog
    // width.
    const int right = cmdUserImport->geometry().right() + 1;
    const int gap = twips::ToPixels(120);
    // The row sits at the designed 6360 twips unless a grown import button reaches lower, in which
    // case it sits 120 twips below that button.
    const int rowTop = std::max({twips::ToPixels(6360), cmdStationImport->geometry().bottom() + 1 + gap,
                                 cmdUserImport->geometry().bottom() + 1 + gap});
    const int buttonHeight = std::max(twips::ToPixels(492), fm.height() + 12);
    auto buttonWidth = [&](const QPushButton* b) {
        return std::max(twips::ToPixels(1572), coreui::PushButtonWidth(*b, b->text()));
    };
    cmdCancel->setGeometry(right - buttonWidth(cmdCancel), rowTop, buttonWidth(cmdCancel), buttonHeight);
    // OK keeps the designed gap to Cancel, 8160 - 6360 - 1572 = 228 twips.
    cmdOK->setGeometry(cmdCancel->x() - twips::ToPixels(8160 - 6360 - 1572) - buttonWidth(cmdOK), rowTop,
                       buttonWidth(cmdOK), buttonHeight);
    // Measured for 16 leading blanks, the most an entry can hold, since the key filter stops at 16
    // characters; the label thus never clips "(Left space 16)".
    const int countWidth = std::max(twips::ToPixels(1575), fm.horizontalAdvance(LeftSpacesText(QString(16, QLatin1Char(' ')))) + 4);
    // The count stays at its designed 4800 twips unless OK would overlap it; in that case it moves
    // to 120 twips left of OK.
    const int countLeft = std::min(twips::ToPixels(4800), cmdOK->x() - gap - countWidth);
    lblSpaceCount->setGeometry(countLeft, rowTop + twips::ToPixels(120), countWidth,
                               std::max(twips::ToPixels(255), fm.height() + 2));
    const int bottom = std::max(cmdOK->geometry().bottom(), lblSpaceCount->geometry().bottom()) + 1;
    // The right and bottom margins repeat the caption's left and top offsets, so the border looks
    // even on all sides.
    setFixedSize(right + LblStation->x(), bottom + LblStation->y());
}

void frmFsDialog::showEvent(QShowEvent* event)
{
    // The font may have changed since construction, so the layout is refitted before the dialog
    // appears.
    FitCsvButtons();
    QDialog::showEvent(event);
    // Activate does work only on the first showing that has an instrument; later showings keep the
    // grids as they are.
    Activate();
}

void frmFsDialog::Activate()
{
    // activated_ is set here and never cleared. Without an instrument, nothing is filled and a
    // later showing tries again.
    if (activated_ || !instrument_)
        return;
    activated_ = true;
    local_ = *instrument_;
    // With the flags cleared, only changes made inside the dialog are flagged, which is what
    // CopyInstrumentSettings copies at OK.
    local_.ClearChangeFlags();
    // Both fill steps read local_, so it must be copied before them.
    FillSettingsGrid();
    FillIdLists();
}

QString frmFsDialog::LeftSpacesText(const QString& text)
{
    // Counts only the space character, not tabs, from the start: "  AB" gives "(Left space 2)" and
    // an empty text gives 0.
    int n = 0;
    while (n < text.size() && text.at(n) == QLatin1Char(' '))
        ++n;
    return QStringLiteral("(Left space %1)").arg(n);
}

void frmFsDialog::WireListGrid(List list)
{
    grid::GridView* view = Grid(list);
    grid::GridModel& m = view->Model();
    m.KeyPressEdit = [](int, int, const QString& editorText, QChar& key) {
        int code = key.unicode();
        const bool backspace = code == 8;
        // A key is refused when CheckNameKey rejects it, or when it is not backspace (code 8) and
        // the editor already holds 16 characters; false with a beep drops the key.
        if (!modMain::CheckNameKey(code, true, true) || (!backspace && editorText.size() >= 16)) {
            ui::Current().Beep();
            return false;
        }
        // key is rebuilt from code, so the editor receives whatever code holds after CheckNameKey.
        key = QChar(code);
        return true;
    };
    // Every finished edit colours its row, and ListValid reads that colour.
    m.AfterEdit = [this, &m](int row, int) { Judge(m, row); };
    m.ChangeEdit = [this](int, int col, const QString& text) {
        // The count follows the editor text while typing, only in the entry column; the number
        // column clears it.
        lblSpaceCount->setText(col == 1 ? LeftSpacesText(text) : QString());
    };
    // Shows the count for the current cell when the current cell or the focus changes; row >= 0
    // covers a grid that has no current row.
    auto fromCell = [this, view] {
        const int row = view->Row();
        const int col = view->Col();
        lblSpaceCount->setText(col == 1 && row >= 0 ? LeftSpacesText(view->Model().TextMatrix(row, col)) : QString());
    };
    connect(view, &grid::GridView::RowColChanged, this, fromCell);
    connect(view, &grid::GridView::GotFocus, this, fromCell);
    connect(view, &grid::GridView::LostFocus, lblSpaceCount, &QLabel::clear);
}

void frmFsDialog::Judge(grid::GridModel& model, int row)
{
    // The entry cell turns white when IsValidListEntry accepts its text and red otherwise; red is
    // the only mark that ListValid and OK check.
    model.SetCellBackColor(row, 1, StationUserListFile::IsValidListEntry(model.TextMatrix(row, 1)) ? kWhite : kRed);
}

void frmFsDialog::FillIdLists()
{
    for (List list : {List::Station, List::User}) {
        grid::GridView* view = Grid(list);
        grid::GridModel& m = view->Model();
        // Editing is off while the rows are rebuilt and filled, and turned back on at the end.
        m.SetEditable(false);
        // Going to zero rows first discards earlier contents before the 128 fresh rows are made.
        m.SetRows(0);
        m.SetCols(2);
        m.SetRows(128);
        m.SetFixedRows(0);
        m.SetFixedCols(1);
        m.SetColWidth(0, 400);
        for (int r = 0; r < 128; ++r) {
            // Column 0 is the fixed column and shows numbers 1 to 128 for rows 0 to 127.
            m.SetTextMatrix(r, 0, QString::number(r + 1));
            m.SetTextMatrix(r, 1, list == List::Station ? local_.StationList(r) : local_.UserList(r));
        }
        // A large display font needs a wider number column; the entries take what is left.
        view->FitNumberColumn(0);
        // In twips: the grid width less the number column and a further 300 twips.
        m.SetColWidth(1, twips::FromPixels(view->width()) - m.ColWidth(0) - 300);
        m.SetEditable(true);
    }
}

namespace {

const std::array<SettingRow, 14>& SettingRows()
{
    // Table order does not follow row numbers (3 before 2, 7 before 6); each entry names its own
    // row, so the order does not matter to FillSettingsGrid.
    static const std::array<SettingRow, 14> rows = {{
        {1, kTextAlarmPattern, true, {}},  // list from texts kTextAlarmReset, kTextAlarmLatch
        {3, kTextCalTimeLimit, false, {}},
        {2, kTextLoggerOverWrite, true, QStringLiteral("Off|On")},
        {4, kTextCalLimitDisplay, true, QStringLiteral("Off|On")},
        {5, kTextCalLimitCheck, true, {}},  // list from texts kTextConfirmToUse, kTextCannotUse, kTextNoCheck
        {7, kTextBacklightTime, false, {}},
        {6, kTextAutoBacklight, true, QStringLiteral("Off|On")},
        {8, kTextAlarmFunction, true, QStringLiteral("Off|On")},
        {9, kTextBumpTestTime, true, QStringLiteral("30|45|60|90")},
        {10, kTextBumpTestThreshold, true, QStringLiteral("10|20|30|40|50")},
        {11, kTextCalTimeAfterFailedBump, true, QStringLiteral("90|120")},
        {12, kTextCalAfterFailedBump, true, QStringLiteral("Off|On")},
        {14, kTextAutoZero, true, QStringLiteral("Off|On")},
        {15, kTextZeroOnDemand, true, QStringLiteral("Off|On")},
    }};
    return rows;
}

int16_t MemberOfRow(const clsInstrument& i, int row)
{
    // Maps a grid row to its instrument member; rows without a setting, 0 and 13, give 0.
    switch (row) {
    case 1: return i.AlarmMode();
    case 2: return i.LogOverWrite();
    case 3: return i.CalLimit();
    case 4: return i.DispCalLimit();
    case 5: return i.CalCheck();
    case 6: return i.autoBackLight();
    case 7: return i.LcdBackLight();
    case 8: return i.AlarmOnOff();
    case 9: return i.BumpTime();
    case 10: return i.BumpThreshold();
    case 11: return i.BumpFailCalTime();
    case 12: return i.BumpFailAfter();
    case 14: return i.AutoZero();
    case 15: return i.DemandZero();
    default: return 0;
    }
}

void SetMemberOfRow(clsInstrument& i, int row, int16_t v)
{
    // Same row-to-member mapping as MemberOfRow; rows without a setting are ignored.
    switch (row) {
    case 1: i.SetAlarmMode(v); break;
    case 2: i.SetLogOverWrite(v); break;
    case 3: i.SetCalLimit(v); break;
    case 4: i.SetDispCalLimit(v); break;
    case 5: i.SetCalCheck(v); break;
    case 6: i.SetautoBackLight(v); break;
    case 7: i.SetLcdBackLight(v); break;
    case 8: i.SetAlarmOnOff(v); break;
    case 9: i.SetBumpTime(v); break;
    case 10: i.SetBumpThreshold(v); break;
    case 11: i.SetBumpFailCalTime(v); break;
    case 12: i.SetBumpFailAfter(v); break;
    case 14: i.SetAutoZero(v); break;
    case 15: i.SetDemandZero(v); break;
    default: break;
    }
}

// The value text of a choice row back as its code.
int16_t GridTextToCode(int row, const QString& text)
{
    // Matching ignores case and surrounding blanks.
    const QString t = text.trimmed().toUpper();
    switch (row) {
    // Only "OFF" gives 0; any other text, empty included, gives 1.
    case 2: case 4: case 6: case 8: case 12: case 14: case 15: return t == QLatin1String("OFF") ? 0 : 1;
    case 1: return t == Text(kTextAlarmReset).trimmed().toUpper() ? 0 : 1;
    case 5:
        // For example, the cannot-use text gives 1, and any text matching neither of the first two
        // texts gives 2.
        return t == Text(kTextConfirmToUse).trimmed().toUpper()
                   ? 0
                   : (t == Text(kTextCannotUse).trimmed().toUpper() ? 1 : 2);
    // "30" and any text not listed give 0, so the code is the index into "30|45|60|90".
    case 9: return t == QLatin1String("45") ? 1 : t == QLatin1String("60") ? 2 : t == QLatin1String("90") ? 3 : 0;
    case 10:
        return t == QLatin1String("20") ? 1 : t == QLatin1String("30") ? 2 : t == QLatin1String("40") ? 3
               : t == QLatin1String("50") ? 4 : 0;
    case 11: return t == QLatin1String("120") ? 1 : 0;
    // Rows 3 and 7 are numeric and never come here from ReadSettingsGrid, which converts them with
    // toInt.
    default: return -1;
    }
}

}  // namespace

void frmFsDialog::FillSettingsGrid()
{
    grid::GridModel& m = vfgDatas->Model();
    m.SetRows(0);
    // Column 0 holds the caption, column 1 the value and column 2 the row's choice list; row 0 is
    // the fixed header.
    m.SetCols(3);
    m.SetRows(16);
    m.SetFixedRows(1);
    m.SetFixedCols(1);
    for (const SettingRow& r : SettingRows()) {
        QString list = r.list;
        if (r.row == 1)
            list = Text(kTextAlarmReset) + QLatin1Char('|') + Text(kTextAlarmLatch);
        if (r.row == 5)
            list = Text(kTextConfirmToUse) + QLatin1Char('|') + Text(kTextCannotUse) + QLatin1Char('|') +
                   Text(kTextNoCheck);
        const int16_t value = MemberOfRow(local_, r.row);
        m.SetTextMatrix(r.row, 0, Text(r.caption));
        if (r.choice) {
            m.SetTextMatrix(r.row, 2, list);
            const QStringList choices = list.split(QLatin1Char('|'), Qt::SkipEmptyParts);
            // The member value picks its choice by index; for example BumpTime 2 shows "60", and a
            // value outside the list shows an empty text.
            m.SetTextMatrix(r.row, 1, value >= 0 && value < choices.size() ? choices.at(value) : QString());
        } else {
            m.SetTextMatrix(r.row, 1, QString::number(value));
        }
        if (r.row == 6)
            m.SetCellLocked(6, 1, true);
        // Records the value text exactly as shown, for ReadSettingsGrid to compare against.
        shownSettings_[size_t(r.row)] = m.TextMatrix(r.row, 1);
    }
    m.SetColWidth(0, twips::FromPixels(vfgDatas->width()) * 6 / 10);
    // A width of 0 keeps the choice lists in the model without taking any room.
    m.SetColWidth(2, 0);
    m.SetEditable(true);
}

void frmFsDialog::ReadSettingsGrid()
{
    const grid::GridModel& m = vfgDatas->Model();
    // Fixed order of the fourteen setting rows; each is read and written independently.
    for (int row : {1, 3, 2, 7, 6, 8, 9, 10, 12, 11, 4, 5, 14, 15}) {
        const QString text = m.TextMatrix(row, 1);
        // Only a value the user changed goes back: an untouched row keeps the member as it
        // was, even when that value is not among the row's choices.
        if (text == shownSettings_[size_t(row)])
            continue;
        // Rows 3 and 7 are numbers; a text that does not parse gives 0 through toInt.
        const int16_t value = (row == 3 || row == 7) ? int16_t(text.toInt()) : GridTextToCode(row, text);
        // A value equal to the member is never written back.
        if (value != MemberOfRow(local_, row))
            SetMemberOfRow(local_, row, value);
    }
    // Each list entry is written only when its grid text differs from local_.
    for (int r = 0; r < 128; ++r) {
        const QString station = vfgStation->Model().TextMatrix(r, 1);
        if (station != local_.StationList(r))
            local_.SetStationList(r, station);
        const QString user = vfgUser->Model().TextMatrix(r, 1);
        if (user != local_.UserList(r))
            local_.SetUserList(r, user);
    }
}

bool frmFsDialog::ListValid(List list) const
{
    const grid::GridModel& m = Grid(list)->Model();
    // Scans every row for the red mark; cells never judged keep their colour and pass.
    for (int r = 0; r < m.Rows(); ++r)
        if (m.CellBackColor(r, 1) == kRed)
            return false;
    return true;
}

bool frmFsDialog::StationListValid() const { return ListValid(List::Station); }
bool frmFsDialog::UserListValid() const { return ListValid(List::User); }

void frmFsDialog::cmdOK_Click()
{
    for (List list : {List::Station, List::User}) {
        // The first invalid list, station before user, is named in the message and the dialog
        // stays open.
        if (!ListValid(list)) {
            ui::Current().MessageBox(
                this,
                modMain::LoadMessageOrEmpty(kTextImproperData,
                                            {Text(list == List::Station ? kTextStationList : kTextUserList)}),
                Text(modMain::kTextProgramTitle), ui::Icon::Critical, ui::Buttons::Ok);
            return;
        }
    }
    ReadSettingsGrid();
    if (instrument_)
        CopyInstrumentSettings(*instrument_, local_, true);
    accept();
}

void frmFsDialog::cmdCancel_Click()
{
    reject();
}

void frmFsDialog::CopyInstrumentSettings(clsInstrument& dst, const clsInstrument& src, bool onlyChanged)
{
// Copies one member through dst's setter, either always or only when src's Change_ flag for it is
// raised.
#define ZL4_COPY(Name)                                   \
    if (!onlyChanged || src.Change_##Name())             \
        dst.Set##Name(src.Name());
    // RomNumber, SysDate and SysDateOffset have no flag test and are copied only in a full copy.
    if (!onlyChanged) {
        dst.SetRomNumber(src.RomNumber());
    }
    ZL4_COPY(UserID)
    ZL4_COPY(StationID)
    ZL4_COPY(SerialNo)
    if (!onlyChanged) {
        dst.SetSysDate(src.SysDate());
        dst.SetSysDateOffset(src.SysDateOffset());
    }
    ZL4_COPY(DummySerial)
    ZL4_COPY(AlarmMode)
    ZL4_COPY(DispCalLimit)
    ZL4_COPY(CalLimit)
    ZL4_COPY(CalCheck)
    ZL4_COPY(LogOverWrite)
    ZL4_COPY(LcdBackLight)
    ZL4_COPY(autoBackLight)
    ZL4_COPY(AlarmOnOff)
    ZL4_COPY(StelTwaOnOff)
    for (int i = 0; i < clsInstrument::kListEntries; ++i) {
        // Each list entry has its own flag, so with onlyChanged only the edited positions are
        // copied.
        if (!onlyChanged || src.Change_StationList(i))
            dst.SetStationList(i, src.StationList(i));
        if (!onlyChanged || src.Change_UserList(i))
            dst.SetUserList(i, src.UserList(i));
    }
    ZL4_COPY(FlowLevel)
    ZL4_COPY(AlarmO2)
    ZL4_COPY(SpecType)
    ZL4_COPY(AutoZero)
    ZL4_COPY(DemandZero)
    ZL4_COPY(UseUserPassword)
    ZL4_COPY(UserPassword2)
#undef ZL4_COPY
    for (int g = 0; g < clsInstrument::kGasChannels; ++g) {
        // A full copy takes eleven per-channel members; a changed-only copy takes six of them
        // through flags whose names differ (Change_GasEnable, Change_Warn). gasName, GasDesit,
        // GasUnit, GasFullScale and AutoCalib go only in a full copy.
        if (!onlyChanged) {
            dst.SetgasName(g, src.gasName(g));
            dst.SetGasDesit(g, src.GasDesit(g));
            dst.SetGasPoint(g, src.GasPoint(g));
            dst.SetGasUnit(g, src.GasUnit(g));
            dst.SetGasFullScale(g, src.GasFullScale(g));
            dst.SetGasEnabled(g, src.GasEnabled(g));
            dst.SetWarning(g, src.Warning(g));
            dst.SetAlarm(g, src.Alarm(g));
            dst.SetStel(g, src.Stel(g));
            dst.SetTwa(g, src.Twa(g));
            dst.SetAutoCalib(g, src.AutoCalib(g));
            continue;
        }
        if (src.Change_GasPoint(g))
            dst.SetGasPoint(g, src.GasPoint(g));
        if (src.Change_GasEnable(g))
            dst.SetGasEnabled(g, src.GasEnabled(g));
        if (src.Change_Warn(g))
            dst.SetWarning(g, src.Warning(g));
        if (src.Change_Alarm(g))
            dst.SetAlarm(g, src.Alarm(g));
        if (src.Change_Stel(g))
            dst.SetStel(g, src.Stel(g));
        if (src.Change_Twa(g))
            dst.SetTwa(g, src.Twa(g));
    }
}

QStringList frmFsDialog::Entries(List list) const
{
    QStringList entries;
    const grid::GridModel& m = Grid(list)->Model();
    // All 128 entry texts in row order, empty ones included.
    for (int r = 0; r < 128; ++r)
        entries << m.TextMatrix(r, 1);
    return entries;
}

namespace {

ui::FileRequest ListRequest(const QString& proposed, bool save)
{
    ui::FileRequest request;
    request.filter = QStringLiteral("All files (*.*)|*.*|Comma separated (*.csv)|*.csv|");
    request.filterIndex = 2;
    request.fileName = proposed;
    // A save asks before overwriting, and an open accepts only an existing file.
    request.confirmOverwrite = save;
    request.mustExist = !save;
    return request;
}

}  // namespace

void frmFsDialog::ExportList(List list)
{
    // Only the station list is checked by colour before saving; the user list is written out as it
    // stands.
    if (list == List::Station && !StationListValid()) {
        ui::Current().MessageBox(this, modMain::LoadMessageOrEmpty(kTextImproperData, {Text(kTextStationList)}),
                                 Text(modMain::kTextProgramTitle), ui::Icon::Critical, ui::Buttons::Ok);
        return;
    }
    const QString path = ui::Current().SaveFileName(
        this, ListRequest(list == List::Station ? QStringLiteral("Station.csv") : QStringLiteral("User.csv"), true));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    // The error text comes from ExportList and is shown unchanged.
    if (!StationUserListFile::ExportList(path, Entries(list), &error)) {
        ui::Current().MessageBox(this, error, Text(modMain::kTextProgramTitle), ui::Icon::Critical, ui::Buttons::Ok);
        return;
    }
    ui::Current().MessageBox(this, QStringLiteral("Export Complete"), Text(modMain::kTextProgramTitle), ui::Icon::None,
                             ui::Buttons::Ok);
}

void frmFsDialog::ImportList(List list)
{
    const QString path = ui::Current().OpenFileName(this, ListRequest(QString(), false));
    if (path.isEmpty())
        return;
    // The import starts from the grid's current entries.
    QStringList entries = Entries(list);
    const StationUserListFile::ImportResult result = StationUserListFile::ImportList(
        path, entries, local_,
        list == List::Station ? StationUserListFile::ListKind::Station : StationUserListFile::ListKind::User);
    grid::GridView* view = Grid(list);
    grid::GridModel& m = view->Model();
    // Only the first linesRead rows, at most 128, are written back; entries.value gives an empty
    // text for a missing index.
    for (int r = 0; r < result.linesRead && r < 128; ++r)
        m.SetTextMatrix(r, 1, entries.value(r));
    // Every entry is judged, also after a failed import: the entries read before the failure
    // stay flagged, and an invalid one among them must not pass OK unmarked.
    for (int r = 0; r < 128 && size_t(r) < result.valid.size(); ++r)
        m.SetCellBackColor(r, 1, result.valid[size_t(r)] ? kWhite : kRed);
    if (!result.ok) {
        // The entries read so far stay, flagged; the user learns why the rest did not come.
        ui::Current().MessageBox(this, result.errorText, Text(modMain::kTextProgramTitle), ui::Icon::Critical,
                                 ui::Buttons::Ok);
        return;
    }
    // Only a complete import widens the entry column to its contents, less 100 twips.
    view->resizeColumnToContents(1);
    m.SetColWidth(1, std::max(0, twips::FromPixels(view->columnWidth(1)) - 100));
}

// Each CSV button passes its list to the shared export or import code.
void frmFsDialog::cmdStationExport_Click() { ExportList(List::Station); }
void frmFsDialog::cmdStationImport_Click() { ImportList(List::Station); }
void frmFsDialog::cmdUserExport_Click() { ExportList(List::User); }
void frmFsDialog::cmdUserImport_Click() { ImportList(List::User); }
