// What the download, settings and calibration commands use of the link to the instrument and
// of the progress window. The main window passes adapters over uclZM43 and its progress window;
// tests pass fakes, so every command's road is reached without a port.
#pragma once

#include "core/OleDate.h"
#include "link/BinaryLogReader.h"

#include <QString>
#include <cstdint>
#include <functional>

class clsInstrument;

// The operation mode word: what the program is doing with the instrument. The progress window
// reads it when it is loaded (0 idle, 1 memory transfer, 3 zero, 4 span, 5 complete download,
// 6 automatic mode, 8 writing a view).
namespace modMain {
inline int32_t OperationMode = 0;
}

namespace operations {

enum LinkStatus : int32_t { kIdle = 0, kConnectedIdle = 2, kDone = 6, kFailed = 7, kCancelled = 8 };

class OperationsLink {
public:
    virtual ~OperationsLink() = default;
    virtual bool Connected() const = 0;
    virtual int32_t Status() const = 0;
    virtual void SetStatus(int32_t status) = 0;
    virtual bool Cancel() const = 0;
    virtual void SetCancel(bool cancel) = 0;
    virtual bool BinaryRetry() const = 0;
    virtual QString ModelName() const = 0;
    virtual void AddLog(const QString& text) = 0;

    virtual bool GetInstrument(clsInstrument& instrument) = 0;
    virtual bool GetInstPart(const QString& command, clsInstrument& instrument) = 0;
    virtual bool GetLatestHistory(clsInstrument& instrument) = 0;
    virtual bool GetLatestBumpHistory(clsInstrument& instrument) = 0;
    // Blocks sb..eb of the log memory into the image file; true when every block arrived.
    virtual bool GetBinDump(const QString& path, int16_t sb, int16_t eb) = 0;
    // Hands the image file to a collection's reader (the link writes its own log lines).
    virtual void ReadBinDump(const QString& path, const BinaryLogReader& reader) = 0;
    virtual bool GetRomDump2(const QString& path) = 0;
    virtual bool BodyDataClear() = 0;
    virtual bool BodyPowerOff() = 0;
    virtual bool SetInstrument(clsInstrument& instrument, bool factorySave) = 0;
    virtual bool SetDateTime(OleDate when) = 0;
    virtual bool ZeroCal(const QString& mask) = 0;
    virtual bool SpanCal(const QString& mask) = 0;
    virtual bool ZeroStatus(int channel) const = 0;
    virtual bool SpanStatus(int channel) const = 0;
    virtual bool RunDensty() const = 0;
    virtual void SetRunDensty(bool on) = 0;
};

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
