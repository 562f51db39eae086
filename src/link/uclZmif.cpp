#include "link/uclZmif.h"

// Builds the engine on the given transports, with no Qt parent. The parts are built on the engine,
// which is declared before them. The engine's and the parts' signals are forwarded under this
// class's names.
uclZmif::uclZmif(QObject* parent, serial::SerialControl* serialControl,
                 serial::InfraredControl* infraredControl)
    : QObject(parent), engine_(nullptr, serialControl, infraredControl)
{
    // The events keep the names the main window connects to, whichever part raises them.
    connect(&engine_, &LinkEngine::OnConnect, this, &uclZmif::OnConnect);
    connect(&engine_, &LinkEngine::Densty, this, &uclZmif::Densty);
    connect(&engine_, &LinkEngine::ConnectRetry, this, &uclZmif::ConnectRetry);
    connect(&engine_, &LinkEngine::AlarmMessage, this, &uclZmif::AlarmMessage);
    connect(&engine_, &LinkEngine::LinkLost, this, &uclZmif::LinkLost);
    connect(&engine_, &LinkEngine::IrDAError, this, &uclZmif::IrDAError);
    connect(&engine_, &LinkEngine::StsTransmit, this, &uclZmif::StsTransmit);
    connect(&engine_, &LinkEngine::StsIdle, this, &uclZmif::StsIdle);
    connect(&engine_, &LinkEngine::SerialLogFailed, this, &uclZmif::SerialLogFailed);
    connect(&reader_, &InstrumentReader::InstMessage, this, &uclZmif::InstMessage);
    connect(&reader_, &InstrumentReader::InterMessage, this, &uclZmif::InterMessage);
    connect(&transfer_, &ImageTransfer::DumpMessage, this, &uclZmif::DumpMessage);
    connect(&transfer_, &ImageTransfer::TransferFailed, this, &uclZmif::TransferFailed);
    connect(&transfer_, &ImageTransfer::Progress, this, &uclZmif::Progress);
    // Upload progress leaves through the same Progress signal as the image transfer's.
    upload_.SetProgressReport([this](int done, int total) { emit Progress(done, total); });
}

uclZmif::~uclZmif() = default;
