#pragma once
// A connected link to the simulated instrument with a memory image to serve, for the transfer
// tests here and the end-to-end download.
#include "LinkTestSupport.h"
#include "support/SimProcess.h"

#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "platform/serial/SerialControl.h"

#include <QFile>
#include <gtest/gtest.h>

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The simulator, a link to it and a temporary folder for ZL4.DAT and SerialLog.log.
class DumpRig {
public:
    void StartRig(const QStringList& simSwitches = {})
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(sim.Start(simSwitches)) << sim.ErrorText().toStdString();
        imagePath = dir.filePath(QStringLiteral("ZL4.DAT"));
        link.SetLogFolder(dir.path());
        // Timeout 3 is then 30 ticks of 10 ms: short for the time-out cases, long enough for a
        // block on a busy machine.
        link.SetEngineTickInterval(10);
        link.SetRetry(3);
        link.SetTimeout(3);
        link.SetInstrument(&inst);
    }
    void StopRig()
    {
        link.SetPortOpen(false);
        modMain::SetReportedModelName(QStringLiteral("ZL-4"));
    }
    void OpenPort()
    {
        link.SerialControl().setPortName(sim.PtyPath());
        link.SetSerialComm(true);
        link.SetHandshaking(2);
        link.SetSettings(QStringLiteral("921600,n,8,1"));
        link.SetPortOpen(true);
        ASSERT_TRUE(link.PortOpen());
    }
    void OpenAndConnect()
    {
        ASSERT_NO_FATAL_FAILURE(OpenPort());
        ASSERT_TRUE(PumpUntil([&] { return link.Connected() && link.Status() == uclZmif::StDone; }));
    }
    // The image the simulator serves from now on.
    void ServeImage(const QByteArray& image)
    {
        const QString source = dir.filePath(QStringLiteral("served.img"));
        ASSERT_NO_FATAL_FAILURE(WriteFile(source, image));
        ASSERT_EQ(sim.Command(QStringLiteral("image ") + source), QStringLiteral("ok"));
    }
    int ServedBlocks() { return sim.Command(QStringLiteral("served")).mid(3).toInt(); }

    // Every byte value occurs, control characters and frame terminators among them.
    static QByteArray PatternImage()
    {
        QByteArray image(0x20000, 0);
        for (qsizetype i = 0; i < image.size(); ++i)
            image[i] = char((i * 31 + i / 256) & 0xFF);
        return image;
    }

    QTemporaryDir dir;
    SimProcess sim;
    uclZmif link;
    clsInstrument inst;
    QString imagePath;
};

class DumpSimFixture : public ::testing::Test, public DumpRig {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig()); }
    void TearDown() override { StopRig(); }
};
