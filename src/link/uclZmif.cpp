#include "link/uclZmif.h"

uclZmif::uclZmif(QObject* parent, serial::SerialControl* serialControl,
                 serial::InfraredControl* infraredControl)
    : QObject(parent), m_engine(nullptr, serialControl, infraredControl)
{
    // The events keep the names the main window connects to, whichever part raises them.
    connect(&m_engine, &LinkEngine::OnConnect, this, &uclZmif::OnConnect);
    connect(&m_engine, &LinkEngine::Densty, this, &uclZmif::Densty);
    connect(&m_engine, &LinkEngine::ConnectRetry, this, &uclZmif::ConnectRetry);
    connect(&m_engine, &LinkEngine::AlarmMessage, this, &uclZmif::AlarmMessage);
    connect(&m_engine, &LinkEngine::LinkLost, this, &uclZmif::LinkLost);
    connect(&m_engine, &LinkEngine::IrDAError, this, &uclZmif::IrDAError);
    connect(&m_engine, &LinkEngine::StsTransmit, this, &uclZmif::StsTransmit);
    connect(&m_engine, &LinkEngine::StsIdle, this, &uclZmif::StsIdle);
    connect(&m_reader, &InstrumentReader::InstMessage, this, &uclZmif::InstMessage);
    connect(&m_reader, &InstrumentReader::InterMessage, this, &uclZmif::InterMessage);
    connect(&m_transfer, &ImageTransfer::DumpMessage, this, &uclZmif::DumpMessage);
    connect(&m_transfer, &ImageTransfer::TransferFailed, this, &uclZmif::TransferFailed);
    connect(&m_transfer, &ImageTransfer::Progress, this, &uclZmif::Progress);
    m_upload.SetProgressReport([this](int done, int total) { emit Progress(done, total); });
}

uclZmif::~uclZmif() = default;
