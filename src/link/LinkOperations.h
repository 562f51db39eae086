#pragma once
// What the program's download, settings and calibration commands use of the link to the
// instrument. uclZmif implements it over the engine and its parts; the commands' tests pass
// fakes, so every command's road is reached without a port.
#include "link/BinaryLogReader.h"

#include "core/OleDate.h"

#include <QString>
#include <cstdint>

class clsInstrument;

// How a transfer of the memory image or the flash listing ended.
enum class DumpOutcome { Done, TimedOut, Cancelled, LinkLost, Failed, FileError };

class LinkOperations {
public:
    virtual ~LinkOperations() = default;
    virtual bool Connected() const = 0;
    virtual int32_t Status() const = 0;
    virtual void SetStatus(int32_t status) = 0;
    virtual bool Cancel() const = 0;
    virtual void SetCancel(bool cancel) = 0;
    virtual QString ModelName() const = 0;
    virtual void AddLog(const QString& text) = 0;

    virtual bool GetInstrument(clsInstrument& instrument) = 0;
    virtual bool GetInstPart(const QString& command, clsInstrument& instrument) = 0;
    virtual bool GetLatestHistory(clsInstrument& instrument) = 0;
    virtual bool GetLatestBumpHistory(clsInstrument& instrument) = 0;
    // The whole memory image into the image file; a transfer cut off by a block time-out is
    // repeated once.
    virtual DumpOutcome FetchBinDump(const QString& path) = 0;
    // Why the last transfer failed, in the link's words (the file and the system's reason for an
    // image file that could not be written); empty when it did not fail.
    virtual QString DumpError() const = 0;
    // Why the last operation on the instrument failed, in words the user can act on (the line was
    // lost, no answer for so many seconds, answers refused so many times); empty when the link
    // knows of no such cause.
    virtual QString FailureReason() const = 0;
    // A new operation starts: the cause of the last failure is forgotten, so that it never
    // stands under a later failure of another kind.
    virtual void ForgetFailure() = 0;
    // Hands the image file to a collection's reader (the link writes its own log lines).
    virtual void ReadBinDump(const QString& path, const BinaryLogReader& reader) = 0;
    virtual bool GetRomDump2(const QString& path) = 0;
    virtual bool BodyDataClear() = 0;
    virtual bool BodyPowerOff() = 0;
    // Whether the instrument acknowledged the last switch-off command.
    virtual bool PowerOffAcknowledged() const = 0;
    // Whether the instrument that is connected now answered the last switch-off command and the
    // link has not lost it since: it did not switch off.
    virtual bool StillOnAfterPowerOff() const = 0;
    virtual bool SetInstrument(clsInstrument& instrument, bool factorySave) = 0;
    virtual bool SetDateTime(OleDate when) = 0;
    virtual bool ZeroCal(const QString& mask) = 0;
    virtual bool SpanCal(const QString& mask) = 0;
    virtual bool ZeroStatus(int channel) const = 0;
    virtual bool SpanStatus(int channel) const = 0;
    virtual bool RunDensty() const = 0;
    virtual void SetRunDensty(bool on) = 0;
};
