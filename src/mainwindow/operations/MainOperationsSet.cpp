// The Set page's contents: filling it, its controls' handlers, the clocks and the calibration
// frame. Filling the page writes nothing back into the instrument: only the user's own edits
// change settings (and raise the flags the upload sends).
#include "mainwindow/operations/MainOperations.h"

#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/uclZmif.h"
#include "mainwindow/operations/OptionChecks.h"
#include "mainwindow/operations/TextNumbers.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/ui/Ui.h"

#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace operations {

namespace {

// These are the interval list's entries, in list order. The activated handler maps a list index
// back through this array, so the list and the array must keep the same order.
const int kIntervals[] = {10, 20, 30, 60, 180, 300, 600};

}  // namespace

void MainOperations::WireSetPage()
{
    frmMain* w = &window_;
    SetPage* p = w->Set();
    for (int s : kIntervals)
        p->cmbInterval->addItem(QString::number(s));
    for (int s : {30, 60, 120, 180, 240, 300})
        p->cmbIntermittence->addItem(QString::number(s));

    // The ID text boxes lie over the lists at the same place and stay in front: they show the
    // instrument's own ID even when its list does not hold it.
    p->txtOption[1]->raise();
    // Raising the boxes keeps them drawn over the combo boxes that share their place.
    p->txtOption[2]->raise();
    // ID boxes: the characters of IDs only, upper case, at most 20 or 16 characters.
    static const QRegularExpression idChars(QStringLiteral("[A-Za-z0-9 *\\-]*"));
    // The limits are per box: the serial box takes kSerialLength, and the station and user boxes
    // take kIdLength.
    const int limits[3] = {clsInstrument::kSerialLength, clsInstrument::kIdLength, clsInstrument::kIdLength};
    for (int k = 0; k < 3; ++k) {
        QLineEdit* box = p->txtOption[static_cast<size_t>(k)];
        box->setMaxLength(limits[k]);
        // The box is the validator's parent, so the validator is destroyed with it.
        box->setValidator(new QRegularExpressionValidator(idChars, box));
        // inputRejected fires when the validator or the length limit refuses a keystroke.
        QObject::connect(box, &QLineEdit::inputRejected, w, [] { ui::Current().Beep(); });
        QObject::connect(box, &QLineEdit::textEdited, w, [box](const QString& text) {
            // The text is upper-cased after each user edit. The cursor is put back where it was,
            // because setText would otherwise move it to the end.
            if (text != text.toUpper()) {
                const int pos = box->cursorPosition();
                box->setText(text.toUpper());
                box->setCursorPosition(pos);
            }
        });
        QObject::connect(box, &QLineEdit::editingFinished, w, [this, box, k] {
            // The edit is written only when the user changed the box and no fill is running.
            if (filling_ || !box->isModified())
                return;
            clsInstrument& i = window_.EnsureInstrument();
            const QString t = box->text();
            if (k == 0)
                i.SetSerialNo(t);
            else if (k == 1)
                i.SetStationID(t);
            else
                i.SetUserID(t);
            box->setModified(false);
        });
    }
    // Lists and boxes: `activated` and `clicked` come from the user only.
    QObject::connect(p->cmbStation, &QComboBox::activated, w, [this](int index) {
        clsInstrument& i = window_.EnsureInstrument();
        i.SetStationID(i.StationList(index));
        // The ID box is rewritten from the instrument, so it shows the value the instrument
        // actually stored.
        window_.Set()->txtOption[1]->setText(i.StationID());
    });
    QObject::connect(p->cmbUser, &QComboBox::activated, w, [this](int index) {
        clsInstrument& i = window_.EnsureInstrument();
        i.SetUserID(i.UserList(index));
        window_.Set()->txtOption[2]->setText(i.UserID());
    });
    QObject::connect(p->cmbInterval, &QComboBox::activated, w, [this](int index) {
        // The list index picks the value from kIntervals, so index 3 sets 60.
        window_.EnsureInstrument().SetIntervals(static_cast<int16_t>(kIntervals[index]));
    });
    QObject::connect(p->cmbDateFormat, &QComboBox::activated, w, [this](int index) {
        // The index is stored as it stands: 0, 1 or 2, in the order of the three formats
        // ShowOptionPage loads.
        window_.EnsureInstrument().SetDateDispType(static_cast<int16_t>(index));
    });
    QObject::connect(p->chkOverWrite, &QCheckBox::clicked, w, [this](bool on) {
        window_.EnsureInstrument().SetLogOverWrite(on ? 1 : 0);
    });
    QObject::connect(p->Check1[0], &QCheckBox::clicked, w, [this](bool on) {
        window_.EnsureInstrument().SetBumpInitialGo(on ? 1 : 0);
    });
    QObject::connect(p->Check1[1], &QCheckBox::clicked, w, [this](bool on) {
        window_.EnsureInstrument().SetCalInitialGo(on ? 1 : 0);
    });

    // The settings grid.
    grid::GridModel& options = p->vfgOption->Model();
    options.SetEditable(true);
    // While filling_ is set, every grid edit is refused and validation and after-edit checks are
    // skipped. QSignalBlocker does not cover these grid callbacks.
    options.BeforeEdit = [this, &options](int row, int col) {
        return !filling_ && OptionBeforeEdit(options, row, col);
    };
    options.ValidateEdit = [this](int row, int col, QString& text) {
        if (filling_)
            return true;
        return OptionValidateEdit(window_.EnsureInstrument(), row, col, text);
    };
    options.AfterEdit = [this, &options](int, int) {
        if (filling_)
            return;
        // After each user edit, the alarm cells and then the value ranges are checked against the
        // instrument.
        CheckOptionAlarmCells(options, window_.EnsureInstrument());
        CheckOptionRanges(options, window_.EnsureInstrument());
    };

    // The calibration grid: the Use column is toggled by a click, the concentration is typed.
    grid::GridModel& calGrid = p->vfgCal->Model();
    calGrid.SetEditable(true);
    // Only column 2, the concentration, is opened for typing, and only where the calibration
    // controller allows it.
    calGrid.BeforeEdit = [this, &calGrid](int row, int col) { return col == 2 && cal_->CalBeforeEdit(calGrid, row, col); };
    calGrid.ValidateEdit = [this, &calGrid](int row, int col, QString& text) {
        return cal_->CalValidateEdit(calGrid, row, col, text, &window_.Set()->vfgOption->Model());
    };
    QObject::connect(p->vfgCal, &QAbstractItemView::clicked, w, [this, &calGrid](const QModelIndex& index) {
        const int row = index.row(), col = index.column();
        // Only column 1 of rows 1 and 2 toggles. For example, a click on row 2 flips Use[1] and
        // redraws its check box character.
        if (col != 1 || row < 1 || row > 2 || !cal_->CalBeforeEdit(calGrid, row, col))
            return;
        bool& use = cal_->Use[static_cast<size_t>(row - 1)];
        use = !use;
        calGrid.SetTextMatrix(row, 1, use ? QStringLiteral("\u2611") : QStringLiteral("\u2610"));
    });
    // Densty calls this while the calibration frame is open, so the live readings reach the
    // calibration grid.
    download_->RefreshCalReadings = [this] { cal_->RefreshCalReadings(window_.Set()->vfgCal->Model()); };

    QObject::connect(p->cmdOption[0], &QPushButton::clicked, w, [this] { set_->Update(); });
    QObject::connect(p->cmdOption[1], &QPushButton::clicked, w, [this] { set_->DateTimeSet(); });
    // The third option button opens the calibration frame instead of sending a command.
    QObject::connect(p->cmdOption[2], &QPushButton::clicked, w, [this] { OpenCalibrationFrame(); });
    QObject::connect(p->cmdCal[0], &QPushButton::clicked, w, [this] { cal_->Zero(); });
    QObject::connect(p->cmdCal[1], &QPushButton::clicked, w, [this] { cal_->Span(); });
    QObject::connect(p->cmdCal[2], &QPushButton::clicked, w, [this] { ExitCalibrationFrame(); });
}

void MainOperations::ShowOptionPage()
{
    SetPage* p = window_.Set();
    const clsInstrument& i = window_.EnsureInstrument();
    uclZmif* link = window_.uclZM43;
    // The page is hidden during the fill and then given back its earlier visibility.
    const bool wasVisible = p->isVisible();
    p->setVisible(false);
    // filling_ covers the grid callbacks and editingFinished, which the signal blockers below do
    // not stop.
    filling_ = true;
    {
        // The shown values are set without any handler writing them back.
        QSignalBlocker b1(p->chkOverWrite), b2(p->cmbDateFormat), b3(p->cmbStation), b4(p->cmbUser),
            b5(p->cmbInterval), b6(p->Check1[0]), b7(p->Check1[1]), b8(p->txtOption[0]), b9(p->txtOption[1]),
            b10(p->txtOption[2]), b11(p->cmbIntermittence);
        p->chkOverWrite->setChecked(i.LogOverWrite() == 1);
        p->cmbDateFormat->clear();
        for (int n : {kTextDateFormatDmy, kTextDateFormatMdy, kTextDateFormatYmd})
            p->cmbDateFormat->addItem(modMain::LoadMessage(n));
        // Any stored format outside 0..2 is shown as the first format.
        p->cmbDateFormat->setCurrentIndex(i.DateDispType() >= 0 && i.DateDispType() <= 2 ? i.DateDispType() : 0);
        // Entries are compared after trimming, and the last match wins. If nothing matches, entry
        // 0 is selected; for example, the ID "A " matches the entry "A".
        auto fillList = [](QComboBox* box, const std::function<QString(int)>& entry, const QString& id) {
            box->clear();
            int selected = 0;
            for (int k = 0; k < clsInstrument::kListEntries; ++k) {
                box->addItem(entry(k));
                if (entry(k).trimmed() == id.trimmed())
                    selected = k;
            }
            box->setCurrentIndex(selected);
        };
        fillList(p->cmbStation, [&i](int k) { return i.StationList(k); }, i.StationID());
        fillList(p->cmbUser, [&i](int k) { return i.UserList(k); }, i.UserID());
        p->cmdOptionDisp[8]->setVisible(false);
        p->cmdOption[2]->setVisible(false);
        // CalInitialGo of -1 hides both auto-start check boxes and their labels.
        const bool autoStart = i.CalInitialGo() != -1;
        for (QWidget* c : {static_cast<QWidget*>(p->lblOption[13]), static_cast<QWidget*>(p->lblOption[14]),
                           static_cast<QWidget*>(p->Check1[0]), static_cast<QWidget*>(p->Check1[1])})
            c->setVisible(autoStart);
        if (autoStart) {
            p->Check1[0]->setChecked(i.BumpInitialGo() == 1);
            p->Check1[1]->setChecked(i.CalInitialGo() == 1);
        }
        for (int k = 0; k < 3; ++k)
            p->cmdOption[static_cast<size_t>(k)]->setEnabled(link->Connected());
        // Values are shown only when the link status is nonzero and the instrument's CommFlags is
        // set; otherwise the boxes are cleared and the lists reset.
        const bool data = link->Status() != 0 && i.CommFlags();
        if (data) {
            p->cmdOptionDisp[8]->setEnabled(true);
            p->txtOption[0]->setText(i.SerialNo());
            p->txtOption[1]->setText(i.StationID());
            p->txtOption[2]->setText(i.UserID());
            p->cmbInterval->setCurrentIndex(modGasCommon::IntervalIndex(i.Intervals()));
        } else {
            for (QLineEdit* box : p->txtOption)
                box->clear();
            // Index 5 of the interval list is 300 from kIntervals. The intermittence list's index
            // 5 is also 300.
            p->cmbInterval->setCurrentIndex(5);
            p->cmbIntermittence->setCurrentIndex(5);
        }
        // Clearing the modified flags stops an editingFinished after the fill from writing the
        // filled texts back.
        for (QLineEdit* box : p->txtOption)
            box->setModified(false);
        FillOptionGrid(p->vfgOption->Model(), i, data);
        cal_->FillCalGrid(p->vfgCal->Model(), data);
    }
    filling_ = false;
    p->setVisible(wasVisible);
}

void MainOperations::OpenCalibrationFrame()
{
    SetPage* p = window_.Set();
    // The same data rule as ShowOptionPage decides whether the calibration grid gets values.
    const bool data = window_.uclZM43->Status() != 0 && window_.EnsureInstrument().CommFlags();
    cal_->FillCalGrid(p->vfgCal->Model(), data);
    for (QPushButton* b : p->cmdOption)
        b->hide();
    // Null entries of cmdInst are skipped. The page buttons stay disabled until
    // ExitCalibrationFrame enables them again.
    for (QToolButton* b : window_.cmdInst)
        if (b)
            b->setEnabled(false);
    p->SetStatusState(false);
    window_.Form_Resize();
    download_->CalFrameOpen = true;
    // Live readings start only after CalFrameOpen is set, so the first Densty already refreshes
    // the calibration grid.
    window_.uclZM43->SetRunDensty(true);
}

void MainOperations::ExitCalibrationFrame()
{
    SetPage* p = window_.Set();
    // Readings are stopped first, before the frame's controls are restored.
    window_.uclZM43->SetRunDensty(false);
    for (QPushButton* b : p->cmdOption)
        b->show();
    // All option buttons are shown again, except the fourth, which stays hidden.
    p->cmdOption[3]->hide();
    for (QToolButton* b : window_.cmdInst)
        if (b)
            b->setEnabled(true);
    p->SetStatusState(true);
    download_->CalFrameOpen = false;
    window_.Form_Resize();
}

void MainOperations::RefreshClocks()
{
    SetPage* p = window_.Set();
    // The clocks are refreshed only while the Set page is visible.
    if (!p->isVisible())
        return;
    QString pc, inst;
    // The labels change only when ClockTexts returns true. clockShown_ is passed along with the
    // link status, the time now and the instrument's date offset.
    if (SetCommands::ClockTexts(window_.uclZM43->Status(), OleNow(), window_.EnsureInstrument().SysDateOffset(),
                                clockShown_, pc, inst)) {
        p->lblOption[5]->setText(pc);
        p->lblOption[6]->setText(inst);
    }
}

}  // namespace operations
