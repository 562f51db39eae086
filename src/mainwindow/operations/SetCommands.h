// The Set page's commands: upload of the changed settings, setting the instrument's clock, and
// the clock labels the window's timer refreshes. One instrument operation at a time (the gate).
#pragma once

#include "core/OleDate.h"
#include "mainwindow/operations/OperationGate.h"
#include "mainwindow/operations/OperationsHost.h"
#include "mainwindow/operations/OperationsLink.h"

#include <QString>
#include <functional>

class clsInstrument;

namespace operations {

// Fetches the instrument's flash memory as a listing into `path` (a memory transfer meanwhile),
// with its status and communication-log lines.
void DownloadFramDumpList(OperationsLink& link, OperationsHost& host, ProgressWindow& progress, OperationGate& gate,
                          const QString& path);

class SetCommands {
public:
    SetCommands(OperationsLink& link, OperationsHost& host, ProgressWindow& progress, OperationGate& gate,
                std::function<clsInstrument&()> instrument);

    // Update: the checks, the question, the transfer of the flagged settings. True when sent.
    bool Update();
    // Date/Time Set: the instrument's clock set to the PC's. True when the instrument took it.
    bool DateTimeSet();

    // FRAM DUMP: refused while live readings are polled or a span calibration runs; asks first.
    bool FramDump(const QString& appFolder);

    // The PC and instrument clock labels for one timer tick. `lastShown` is the time shown
    // last (the label's tag); the labels change once a second while connected, every tick
    // otherwise. False when nothing is to change.
    static bool ClockTexts(int32_t linkStatus, OleDate now, OleDate sysDateOffset, OleDate& lastShown,
                           QString& pcText, QString& instrumentText);

private:
    bool Transfer(const std::function<bool()>& send);

    OperationsLink& link_;
    OperationsHost& host_;
    ProgressWindow& progress_;
    OperationGate& gate_;
    std::function<clsInstrument&()> instrument_;
};

}  // namespace operations
