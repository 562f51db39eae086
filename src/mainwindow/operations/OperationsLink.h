// What the download, settings and calibration commands use of the link to the instrument and
// of the progress window. The main window passes uclZM43 itself and an adapter of its progress
// window; tests pass fakes, so every command's road is reached without a port.
#pragma once

#include "link/LinkOperations.h"
#include "mainwindow/operations/OperationGate.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace operations {

enum LinkStatus : int32_t { kIdle = 0, kConnectedIdle = 2, kDone = 6, kFailed = 7, kCancelled = 8 };

// The link's own interface: uclZmif implements it.
using OperationsLink = LinkOperations;

// Why the link failed, for under a failure line (and written to the communication log); none
// when the link knows of no cause.
inline QStringList LinkFailureReason(OperationsLink& link)
{
    const QString why = link.FailureReason();
    if (why.isEmpty())
        return {};
    link.AddLog(why);
    return {why};
}

// The progress window: loaded (its texts chosen by the operation's mode, Canceled cleared),
// shown, unloaded. Canceled stays as it was after Unload until the next Load. Its Cancel button
// sets the link's Cancel.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void Load(OperationMode mode) = 0;
    virtual void Show(const QString& caption) = 0;
    virtual void SetLabel(const QString& text) = 0;
    virtual void Unload() = 0;
    virtual bool Canceled() const = 0;
    virtual bool Loaded() const = 0;
};

}  // namespace operations
