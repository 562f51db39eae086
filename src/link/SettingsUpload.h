#pragma once
// Writing edited settings to the instrument over the link engine (only what is flagged, in a
// fixed order, then the commit "DW,W,"), setting its clock and the check-data write.
#include "core/OleDate.h"

#include <QString>

#include <functional>

class LinkEngine;
class clsInstrument;

class SettingsUpload {
public:
    explicit SettingsUpload(LinkEngine& engine) : engine_(engine) {}

    // The flagged settings of iObj, then the commit "DW,W," (and "FB,W," when AsfactorySave).
    // True when at least one write was made and none failed.
    bool SetInstrument(clsInstrument* iObj, bool AsfactorySave);
    bool SetDateTime(OleDate vData);
    bool SetCheckData();

    // Told how far an upload is: `done` of the `total` rows it sends when every write succeeds.
    void SetProgressReport(std::function<void(int done, int total)> report) { report_ = std::move(report); }
    // The rows an upload of `inst` sends when every write succeeds, each once.
    static int RowsToSend(const clsInstrument* inst, bool AsfactorySave);

private:
    // One upload's outcome so far: success until a write fails (every later write is then
    // skipped), written once any write went through.
    struct Upload {
        bool success = false;
        bool written = false;
    };
    // The upload's steps, in the order they are sent: the serial number, station and user ID;
    // the gas levels, in three passes; the interval, the bump and calibration initial values,
    // the station and user lists.
    void SendIdentity(Upload& run, clsInstrument& inst);
    void SendLevels(Upload& run, clsInstrument& inst);
    void SendIntervalAndLists(Upload& run, clsInstrument& inst);
    // Sends one command while every write before it succeeded, and counts its row; true when it
    // was written.
    bool Send(Upload& run, const QString& commandText);
    // Sends one frame while every write before it succeeded; a failed write ends the upload.
    void SendAndWait(bool& success, const QString& frame, bool& written);
    void Report(int done);

    LinkEngine& engine_;
    std::function<void(int, int)> report_;
    int rowsDone_ = 0;
    int rowsTotal_ = 0;
};
