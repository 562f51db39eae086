#pragma once
// Writing edited settings to the instrument over the link engine (only what is flagged, in a
// fixed order, then the commit "DW,W,"), setting its clock and the check-data write.
#include "core/OleDate.h"

#include <QString>

class LinkEngine;
class clsInstrument;

class SettingsUpload {
public:
    explicit SettingsUpload(LinkEngine& engine) : m_engine(engine) {}

    // The flagged settings of iObj, then the commit "DW,W," (and "FB,W," when AsfactorySave).
    // True when at least one write was made and none failed.
    bool SetInstrument(clsInstrument* iObj, bool AsfactorySave);
    bool SetDateTime(OleDate vData);
    bool SetCheckData();

private:
    // Sends one frame while every write before it succeeded; a failed write ends the upload.
    void SendAndWait(bool& success, const QString& frame, bool& written);

    LinkEngine& m_engine;
};
