// The link's events: lamps, status lines, the live readings and the automatic start.
#include "mainwindow/operations/DownloadController.h"

#include "core/Settings.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/TextNumbers.h"
#include "mainwindow/shell/TextNumbers.h"
#include "platform/ui/Ui.h"

namespace operations {

void DownloadController::OnConnect()
{
    if (!link_.Connected())
        return;
    host_.AddStatusLine(modMain::LoadMessage(kTextConnected), kBlue);
    host_.SetLamp(0, LampColor::Green);
    host_.SetLamp(1, LampColor::Green);
    if (modMain::CurrentSettings.AutoLoad) {
        // Run after the connect answer has been handled, not nested inside it.
        defer_([this] { StartAutomaticDownload(); });
    } else {
        EnableConnectionCommands();
    }
    for (int i = 0; i < 3; ++i)
        host_.SetEnabled(OptionButton(i), true);
}

// Complete Download, Instrument Information and Power Off: what a connection offers by hand.
void DownloadController::EnableConnectionCommands()
{
    host_.SetEnabled(Control::Down0, true);
    host_.SetEnabled(Control::Down1, true);
    host_.SetEnabled(Control::Down4, true);
}

void DownloadController::StartAutomaticDownload()
{
    if (!link_.Connected())
        return;
    if (gate_.Running()) {
        // Another operation holds the instrument: the automatic run follows once it has ended,
        // rather than being dropped and leaving the commands disabled.
        gate_.WhenFree([this] { defer_([this] { StartAutomaticDownload(); }); });
        return;
    }
    if (!modMain::CurrentSettings.AutoLoad) {
        // Automatic mode was switched off meanwhile: the connection gets its commands by hand.
        EnableConnectionCommands();
        return;
    }
    RunAutomaticDownload();
}

void DownloadController::Densty(float v1, float v2)
{
    clsInstrument& instrument = instrument_();
    LiveReadings[0] = instrument.GasEnabled(0) ? v1 : -101.0f;
    LiveReadings[1] = instrument.GasEnabled(1) ? v2 : -101.0f;
    ReadingReceived = true;
    if (CalFrameOpen && RefreshCalReadings)
        RefreshCalReadings();
}

void DownloadController::ConnectRetry(int retryCount)
{
    host_.AddStatusLine(modMain::LoadMessage(kTextConnectSequence, {QString::number(retryCount)}), kGreen);
}

void DownloadController::RelayedMessage(const QString& text) { host_.AddStatusLine(text, kRelayed); }

void DownloadController::DumpMessage(const QString& text)
{
    if (progress_.Loaded())
        progress_.SetLabel(text);
}

void DownloadController::LinkLost()
{
    host_.SetLamp(0, LampColor::Green);
    host_.SetLamp(1, LampColor::Grey);
    for (int i = 0; i < 5; ++i) {
        host_.SetEnabled(DownButton(i), false);
        // A command running now gives them back disabled as well.
        if (gate_.Running())
            tags_[static_cast<size_t>(DownButton(i))] = false;
    }
    host_.SetEnabled(Control::Option0, false);
    host_.SetCalLampsVisible(false);
    link_.SetStatus(kFailed);
}

void DownloadController::IrDAError(int errorNumber)
{
    if (errorNumber != 10060 && errorNumber != 10048)
        return;
    host_.AddStatusLine(modMain::LoadMessage(kTextPortError), kRed);
    host_.SetLamp(0, LampColor::Red);
    host_.SetLamp(1, LampColor::Grey);
    ui::Current().MessageBox(nullptr, modMain::LoadMessage(kTextPortError), modMain::LoadMessage(kTextPortErrorTitle),
                             ui::Icon::None, ui::Buttons::Ok);
}

}  // namespace operations
