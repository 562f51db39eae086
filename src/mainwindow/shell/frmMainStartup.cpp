// Start-up and shutdown of the main window.
#include "mainwindow/shell/frmMain.h"

#include "core/CommandLine.h"
#include "core/Database.h"
#include "core/SafeSaveFile.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "instrument/DefaultInstrument.h"
#include "link/modAddLib.h"
#include "link/uclZmif.h"
#include "mainwindow/shell/SerialLogFiles.h"
#include "mainwindow/shell/StartSettling.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/Twips.h"
#include "platform/serial/InfraredControl.h"
#include "core/ui/DialogFont.h"
#include "platform/serial/PortNames.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocumentFragment>

void frmMain::InitMainDefaults()
{
    modMain::Settings& s = modMain::CurrentSettings;
    // DataLocation, graph colours, font size, calibration ranges, print widths, waiting times
    // and the Completely switches.
    modMain::ApplyBuiltInDefaults(s, appFolder_);
    SetPage* p = set_;
    const QFont font = shellsettings::ToQFont(s.DisplayFont);
    p->cmdOptionDisp[0]->setText(shellsettings::FontCaption(font));
    p->cmdOptionDisp[0]->setFont(font);
    for (int i = 0; i < 3; ++i)
        SetPage::SetButtonColor(p->cmdOptionDisp[i + 1], shellsettings::ToQColor(s.GraphColors[i]));
    tmrInter.setInterval(100);
    tmrInter.start();
    download_->shpStatus[0]->SetColors(kLampGreen);
    for (int i = 1; i < 4; ++i)
        download_->shpStatus[i]->SetColors(kLampGrey);
    download_->rtbLog->Empty();
    p->cmdOption[0]->setEnabled(false);
    download_->shpStatus[2]->hide();
    download_->shpStatus[3]->hide();
    download_->lblStatus[8]->hide();
    download_->lblStatus[9]->hide();
    DataChanged = true;
    history_->optHistory[0]->setChecked(true);
    history_->optBumpHistory[0]->setChecked(true);
    modMain::ApplyBuiltInGasDefaults(modMain::DefaultInstrument(), s);
    ShowingStoredInstrument = false;
    download_->cmdInportDat->setVisible(modMain::DebugControls);
    data_->chkRawData->setVisible(modMain::DebugControls);
    cmdInst[6]->setVisible(modMain::DebugControls);
    download_->chkAutoLoad[2]->setVisible(modMain::ServiceMode);
}

void frmMain::ApplyDisplayFont(const QFont& font)
{
    coreui::ApplyFont(*this, font);
    // The pages' frame titles are bold whatever the display font.
    for (Page* page : fraMenu) {
        QFont bold = font;
        bold.setBold(true);
        page->setFont(bold);
    }
    // Windows given no font of their own (message boxes, the file and font dialogs, the
    // certificate editor) draw in the display font's face at their own size, not in the
    // system's face (in Japanese a monospaced one, where "20.9" reads like "20,9").
    QFont windows = QApplication::font();
    windows.setFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
    QApplication::setFont(windows);
}

void frmMain::LoadMainCaptions()
{
    const QString part = modMain::LoadMessageOrEmpty(modMain::kTextLanguage) == QLatin1String("JP")
                             ? QStringLiteral("07114")
                             : QStringLiteral("07115");
    try {
        setWindowTitle(modMain::LoadMessage(modMain::kTextProgramTitle) + QStringLiteral(" [P.No.") + part +
                       QStringLiteral("]"));
        const int buttons[6] = {kTextPageDownload, kTextPageInstruments, kTextPageData,
                                kTextPageLastCalibration, kTextPageSet, kTextExit};
        for (int i = 0; i < 6; ++i)
            SetButtonCaption(i, modMain::LoadMessage(buttons[i]));
        QStringList gasNames;
        for (int i = 0; i < 6; ++i)
            gasNames << modMain::DefaultInstrument().gasName(i);
        set_->gasNames = gasNames;
        dataView_->gasNames = gasNames;
        for (Page* page : {static_cast<Page*>(download_), static_cast<Page*>(instruments_),
                           static_cast<Page*>(data_), static_cast<Page*>(dataView_), static_cast<Page*>(history_),
                           static_cast<Page*>(set_)})
            page->LoadCaptions();
    } catch (const modMain::MissingText&) {
        // The captions after the missing text keep their design texts; start-up goes on.
    }
}

QString frmMain::PortErrorLine() const
{
    return modMain::LoadMessageOrEmpty(kTextPortError) + QStringLiteral(" (%1)").arg(portFailure_);
}

void frmMain::ShowPortFailure()
{
    // The device and the system's reason with the text; in the log too once this run's log has
    // been started (Form_Load writes it there after the old log is put aside).
    AddStatusLine(PortErrorLine(), QColor(255, 0, 0));
    if (loaded_)
        uclZM43->AddLog(PortErrorLine());
    // The port lamp shows the failure, as it does for a failing infrared port.
    download_->shpStatus[0]->SetColors(kLampRed);
    download_->shpStatus[1]->SetColors(kLampGrey);
}

bool frmMain::OpenCommPort()
{
    modMain::Settings& s = modMain::CurrentSettings;
    bool several = false;
    modAddLib::FindUsbModulePort(
        QStringLiteral("VID_10C4&PID_EA60"),
        [&several](const QString& text, const QString& title) {
            several = true;
            ui::Current().MessageBox(nullptr, text, title, ui::Icon::Critical, ui::Buttons::Ok);
        },
        findConverters);
    portFailure_.clear();
    if (s.IrCommNum != 0) {
        uclZM43->SetSerialComm(true);
        uclZM43->SetCommPort(s.IrCommNum);
        uclZM43->SetRTSEnable(true);
        uclZM43->SetDTREnable(true);
        uclZM43->SetHandshaking(2);
        uclZM43->SetSettings(s.CommSettings);
        uclZM43->SetPortOpen(true);
        if (!uclZM43->PortOpen()) {
            portFailure_ = uclZM43->PortOpenFailure();
            ShowPortFailure();
        }
        return true;
    }
    uclZM43->SetSerialComm(false);
    if (!uclZM43->Engine().InfraredControl().available()) {
        // Without the infrared transport, no converter leaves no port the instrument could be on
        // (the serial control's stored port is a built-in one): said as a port that does not
        // open is said, or the lamp would show green over a link that can never connect.
        portFailure_ = modMain::LoadMessageOrEmpty(several ? kTextSeveralConverters : kTextNoConverter);
        ShowPortFailure();
        return false;
    }
    uclZM43->SetPortOpen(true);
    return false;
}

bool frmMain::Form_Load()
{
    modMain::Settings& s = modMain::CurrentSettings;
    // The application folder is the current folder; the communication log is written there.
    appFolder_ = QDir::currentPath();
    firstActivation_ = true;
    uclZM43->SetLogFolder(appFolder_);
    // Values the settings file does not hold: no factory auto-calibration concentrations yet,
    // the built-in gas table.
    s.FactAutoCal = {-101, -101, -101};
    s.GasTable = modMain::BuiltInGasTable();
    // The window's defaults, then the trend search window and the link's retries and time-out.
    InitMainDefaults();
    s.TrendSearchBefore = -30;
    s.TrendSearchAfter = 45;
    s.Retry = 3;
    s.Timeout = 3;
    // The settings file; it fills the default instrument and sets the window's size, state and
    // grouping boxes.
    // Lines whose value cannot work have given way to built-in values: said once, here.
    for (const QString& problem : modMain::LoadSettingsFile(appFolder_))
        AddStatusLine(problem, QColor(255, 0, 0));
    modMain::ApplySettingsToInstrument(s, modMain::DefaultInstrument());
    shellsettings::ApplyWindowSettings(s, *this);
    // The database and its lock: another copy holding it ends this one.
    const modMain::DatabaseOpening opening =
        modMain::OpenDatabaseAndLock(s.DataLocation.isEmpty() ? appFolder_ : s.DataLocation);
    if (opening.outcome == modMain::DatabaseOpening::Outcome::HeldByOther) {
        ui::Current().MessageBox(this, opening.message, modMain::LoadMessageOrEmpty(modMain::kTextProgramTitle),
                                 ui::Icon::Critical, ui::Buttons::Ok);
        unloaded_ = true;  // nothing of this run may be written back
        return false;
    }
    for (const QString& problem : opening.problems)
        AddStatusLine(problem, QColor(255, 0, 0));
    // What a save of the program's own files left beside them when it was killed half-way.
    SafeSaveFile::RemoveLeftovers(modMain::SettingsFilePath(appFolder_));
    // The memory image is saved at its name alone, never where a link leads: its leftovers lie
    // beside the name.
    SafeSaveFile::RemoveLeftovers(QDir(appFolder_).filePath(QStringLiteral("ZL4.DAT")), true);
    // Sample files that a crash left in the middle of a store or a delete are settled by their
    // rows before anything else writes.
    if (opening.outcome == modMain::DatabaseOpening::Outcome::Opened) {
        try {
            db::Connection conn = modMain::OpenDatabase();
            // A large journal takes seconds: a window says so meanwhile, and a signal ends the
            // start here (the journal stays for the next one).
            const shell::StartSettling settled = shell::SettleSampleFileJournals(
                conn, modMain::DataFolder, [this]() -> std::unique_ptr<QWidget> {
                    return hooks.ShowProgress ? hooks.ShowProgress(modMain::LoadMessageOrEmpty(kTextSettlingJournals))
                                              : nullptr;
                });
            for (const QString& problem : settled.problems)
                AddStatusLine(db::WithoutStatement(problem), QColor(255, 0, 0));
        } catch (const db::Error& e) {
            AddStatusLine(modMain::LoadMessage(modMain::kTextDatabaseError, {db::WithoutStatement(e.Text())}),
                          QColor(255, 0, 0));
        }
    }
    // The automatic-mode boxes as the settings left them (setting them raises no click).
    download_->chkAutoLoad[0]->setChecked(s.AutoLoad);
    download_->chkAutoLoad[1]->setChecked(s.AutoRemoveData);
    download_->chkAutoLoad[2]->setChecked(s.AutoTerminate);
    if (!s.AutoLoad) {
        download_->chkAutoLoad[1]->setEnabled(false);
        download_->chkAutoLoad[2]->setEnabled(false);
    }
    // The Set page's font and graph-colour buttons show the chosen font and colours.
    const QFont font = shellsettings::ToQFont(s.DisplayFont);
    set_->cmdOptionDisp[0]->setText(shellsettings::FontCaption(font));
    for (int i = 0; i < 3; ++i)
        SetPage::SetButtonColor(set_->cmdOptionDisp[i + 1], shellsettings::ToQColor(s.GraphColors[i]));
    // The display font on every control (the page titles stay bold), then the captions.
    ApplyDisplayFont(font);
    LoadMainCaptions();
    // The port, with the link's retries and time-out.
    uclZM43->SetSerialComm(false);
    OpenCommPort();
    uclZM43->SetRetry(s.Retry);
    uclZM43->SetTimeout(s.Timeout);
    // On the first run the window takes its size from the screen; it opens centred.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        if (s.ExecuteCount == 1) {
            const layout::WindowSize size =
                layout::FirstRunSize(twips::FromPixels(area.width()), twips::FromPixels(area.height()));
            resize(twips::ToPixels(size.Width), twips::ToPixels(size.Height));
        }
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    // The Set page opens on its settings, not on the calibration frame.
    set_->SetStatusState(true);
    // The communication logs: the old ones are rotated when kept, and this run's log starts
    // empty. A log that cannot be moved or deleted, or what stands at its name and is no file, is
    // reported at once (nothing waits for it) and kept.
    for (const QString& line : seriallog::StartRunLog(appFolder_, s.SerialLogFile))
        AddStatusLine(line, QColor(255, 0, 0));
    if (!portFailure_.isEmpty())
        uclZM43->AddLog(PortErrorLine());
    // The file-name suffix box and where the memory image is kept.
    download_->txtSuffix->setText(s.FactoryRecordSuffix);
    memoryImagePath_ = QDir(appFolder_).filePath(QStringLiteral("ZL4.DAT"));
    // What the start had to say (a red line and its reasons) stands apart from the first line
    // of the connection, as every failure with its reasons does.
    download_->rtbLog->EndBlock();
    loaded_ = true;
    return true;
}

void frmMain::SaveDisplaySettings()
{
    modMain::Settings& s = modMain::CurrentSettings;
    const QFont f = set_->cmdOptionDisp[0]->font();
    s.DisplayFont.Name = f.family();
    s.DisplayFont.Size = float(f.pointSizeF());
    s.DisplayFont.Bold = f.bold();
    s.DisplayFont.Italic = f.italic();
    s.DisplayFont.Underline = f.underline();
    for (int i = 0; i < 3; ++i)
        s.GraphColors[i] = shellsettings::FromQColor(SetPage::ButtonColor(set_->cmdOptionDisp[i + 1]));
    s.AutoLoad = download_->chkAutoLoad[0]->isChecked();
    s.AutoRemoveData = download_->chkAutoLoad[1]->isChecked();
    s.AutoTerminate = download_->chkAutoLoad[2]->isChecked();
    shellsettings::StoreWindowSettings(*this, s);
    modMain::StoreInstrumentInSettings(modMain::DefaultInstrument(), s);
    // Settings whose save failed and which have not changed since are not saved again: the
    // restart after a failed save reads the file back, so they are the file's own, and the exit
    // that follows it at once (automatic mode) would only fail and say so a second time.
    // Undated, and without the salted hash of the built-in password that each writing makes anew.
    modMain::Settings compared = s;
    if (compared.AppPasswordHash.isEmpty())
        compared.AppPasswordHash = QStringLiteral("-");
    const QString text = modMain::SettingsFileText(compared, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    if (!failedSettingsText_.isEmpty() && text == failedSettingsText_)
        return;
    const QString error = modMain::SaveSettingsFile(appFolder_);
    failedSettingsText_ = error.isEmpty() ? QString() : text;
    if (!error.isEmpty())
        ui::Current().MessageBox(this, error, modMain::LoadMessageOrEmpty(modMain::kTextProgramTitle),
                                 ui::Icon::Critical, ui::Buttons::Ok);
}
void frmMain::RestartWindow()
{
    modMain::Settings& s = modMain::CurrentSettings;
    if (loaded_)
        SaveDisplaySettings();
    // The defaults empty the status box; the lines of the sequence that switched the
    // instrument off (its progress, its "power off" line) are kept, so the user can read
    // the whole run above its result line.
    const QTextDocumentFragment lines(download_->rtbLog->document());
    InitMainDefaults();
    if (!lines.isEmpty()) {
        QTextCursor end(download_->rtbLog->document());
        end.movePosition(QTextCursor::End);
        end.insertFragment(lines);
        download_->rtbLog->setTextCursor(end);
    }
    // A line replaced at the start was told then, and the file just written holds its working value.
    modMain::LoadSettingsFile(appFolder_);
    modMain::ApplySettingsToInstrument(s, modMain::DefaultInstrument());
    const QFont font = shellsettings::ToQFont(s.DisplayFont);
    set_->cmdOptionDisp[0]->setText(shellsettings::FontCaption(font));
    for (int i = 0; i < 3; ++i)
        SetPage::SetButtonColor(set_->cmdOptionDisp[i + 1], shellsettings::ToQColor(s.GraphColors[i]));
    ApplyDisplayFont(font);
    if (hooks.ShowDownloadStatus)
        hooks.ShowDownloadStatus();
    firstActivation_ = true;
    download_->chkAutoLoad[0]->setEnabled(true);
    if (download_->chkAutoLoad[0]->isChecked())
        download_->chkAutoLoad[1]->setEnabled(true);
    Form_Activate();
    OpenCommPort();
}

void frmMain::CloseWithoutQuestion()
{
    closeWithoutQuestion_ = true;
    close();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (unloaded_) {
        event->accept();
        return;
    }
    if (!closeWithoutQuestion_) {
        if (!cmdInst[5]->isEnabled()) {
            event->ignore();
            return;
        }
        const ui::Answer answer =
            ui::Current().MessageBox(this, modMain::LoadMessageOrEmpty(kTextAskEnd), QStringLiteral("ZL-4"),
                                     ui::Icon::Question, ui::Buttons::YesNo);
        if (answer != ui::Answer::Yes) {
            event->ignore();
            return;
        }
    }
    tmrInter.stop();
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    uclZM43->SetTimerEnabled(false);
    if (!loaded_)
        return;
    SaveDisplaySettings();
    modMain::CloseDatabase();
}
