// What the download, settings and calibration commands use of the link to the instrument and
// of the progress window. The main window passes uclZM43 itself and an adapter of its progress
// window; tests pass fakes, so every command's road is reached without a port.
#pragma once

#include "link/LinkOperations.h"

#include <QString>
#include <cstdint>
#include <functional>

// The operation mode word: what the program is doing with the instrument. The progress window
// reads it when it is loaded (0 idle, 1 memory transfer, 3 zero, 4 span, 5 complete download,
// 6 automatic mode, 8 writing a view).
namespace modMain {
inline int32_t OperationMode = 0;
}

namespace operations {

enum LinkStatus : int32_t { kIdle = 0, kConnectedIdle = 2, kDone = 6, kFailed = 7, kCancelled = 8 };

// The link's own interface: uclZmif implements it.
using OperationsLink = LinkOperations;

// The progress window: loaded (its texts chosen by the mode word, Canceled cleared), shown,
// unloaded. Canceled stays as it was after Unload until the next Load. Its Cancel button sets
// the link's Cancel.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void Load() = 0;
    virtual void Show(const QString& caption) = 0;
    virtual void SetLabel(const QString& text) = 0;
    virtual void Unload() = 0;
    virtual bool Canceled() const = 0;
    virtual bool Loaded() const = 0;
};

}  // namespace operations
