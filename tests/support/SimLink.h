#pragma once
// The link on the simulated instrument's pseudo-terminal, through the same serial control that
// opens a real port, for the link tests, the end-to-end tests and the benchmarks:
//
//   PtyLink      the link (uclZmif) with its log in a temporary folder and an instrument for its
//                answers, opened on a pseudo-terminal as the main window opens the converter;
//                the benchmarks serve it from a simulator in their own process.
//   SimLinkRig   a PtyLink on a simulator process (SimProcess): start, connect, checked
//                control commands, a memory image to serve.
//
// Header only: the suites that include it link the link library themselves.
#include "support/SimProcess.h"

#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/uclZmif.h"
#include "platform/serial/SerialControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// Lets events run until `done` or the time is up (for waits on the simulator process).
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The communication log of a link (the engine or the front), whole and as its entries without
// their time stamps ("hh:mm:ss " cut off).
template <class Link>
QString ReadLog(const Link& link)
{
    QFile f(link.SerialLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
template <class Link>
QStringList LogEntries(const Link& link)
{
    QStringList entries;
    for (const QString& line : ReadLog(link).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        entries.append(line.mid(9));
    return entries;
}
inline QString ReadLog(const uclZmif& link) { return ReadLog(link.Engine()); }
inline QStringList LogEntries(const uclZmif& link) { return LogEntries(link.Engine()); }

struct PtyLink {
    // The engine tick is shortened (Timeout 1 is then 10 ticks of 10 ms) unless the caller keeps
    // the program's 100 ms.
    explicit PtyLink(int16_t timeoutSeconds = 3, int tickMilliseconds = 10)
    {
        link.SetLogFolder(dir.path());
        if (tickMilliseconds > 0)
            link.Engine().SetEngineTickInterval(tickMilliseconds);
        link.SetRetry(3);
        link.SetTimeout(timeoutSeconds);
        link.Engine().SetInstrument(&inst);
    }
    ~PtyLink() { link.SetPortOpen(false); }
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    // Opens the port as the main window does when it found the converter; true when it is open.
    bool OpenPort(const QString& ptyPath)
    {
        link.Engine().SerialControl().setPortName(ptyPath);
        link.SetSerialComm(true);
        link.SetRTSEnable(true);
        link.SetDTREnable(true);
        link.SetHandshaking(2);
        link.SetSettings(QStringLiteral("921600,n,8,1"));
        link.SetPortOpen(true);
        return link.PortOpen();
    }
    // Connected, and the connect answer taken (Status 6).
    bool Ready() const { return link.Connected() && link.Status() == LinkEngine::StDone; }

    QTemporaryDir dir;
    uclZmif link;
    clsInstrument inst;
};

class SimLinkRig : public PtyLink {
public:
    explicit SimLinkRig(int16_t timeoutSeconds = 3) : PtyLink(timeoutSeconds) {}
    ~SimLinkRig()
    {
        // The port closes before the simulator goes: its hang-up would read as a pulled cable.
        link.SetPortOpen(false);
        modMain::SetReportedModelName(QStringLiteral("ZL-4"));
    }

    // Starts the simulator with optional command-line switches; then each of `commands`, which
    // it must accept.
    void StartSim(const QStringList& switches = {}, const QStringList& commands = {})
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(sim.Start(switches)) << sim.ErrorText().toStdString();
        for (const QString& command : commands)
            ASSERT_TRUE(sim.Apply(command));
    }
    void OpenPort() { ASSERT_TRUE(PtyLink::OpenPort(sim.PtyPath())); }
    void OpenAndConnect()
    {
        ASSERT_NO_FATAL_FAILURE(OpenPort());
        ASSERT_TRUE(PumpUntil([this] { return Ready(); }));
    }
    // The memory image the simulator serves from now on.
    void ServeImage(const QByteArray& image)
    {
        const QString source = dir.filePath(QStringLiteral("served.img"));
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(image), image.size());
        f.close();
        ASSERT_TRUE(sim.Apply(QStringLiteral("image ") + source));
    }
    // Memory blocks the simulator has served.
    int ServedBlocks() { return sim.Query(QStringLiteral("served")).toInt(); }

    SimProcess sim;
};
