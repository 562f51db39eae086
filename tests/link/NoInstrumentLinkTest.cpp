// Reading and uploading while no instrument is connected: the engine guards no exchange then
// (no time-out, no retry), so each operation must end at once as failed instead of waiting for
// an answer that nothing will ever bring.
#include "LinkTestSupport.h"

#include "instrument/clsInstrument.h"
#include "support/FakeSerialControl.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(NoInstrumentLink, ReadsAndUploadsFailAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto* port = new serial::FakeSerialControl;
    uclZmif link{nullptr, port};
    link.SetLogFolder(dir.path());
    link.SetTimerEnabled(false);
    port->setOpen(true);
    ASSERT_EQ(link.Engine().LinkState(), LinkEngine::LinkNone);
    clsInstrument inst;

    // Should an operation wait all the same, end that wait after a while and remember it.
    bool rescued = false;
    QTimer rescue;
    rescue.setInterval(1000);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        rescued = true;
        link.SetStatus(LinkEngine::StFailed);
    });
    rescue.start();

    EXPECT_FALSE(link.GetInstrument(inst));
    EXPECT_EQ(link.Status(), LinkEngine::StFailed);
    EXPECT_FALSE(link.GetInstPart(QStringLiteral("IN,R,"), inst));
    EXPECT_FALSE(link.GetLatestHistory(inst));
    inst.SetWarning(0, 10.0f);
    EXPECT_FALSE(link.SetInstrument(inst, false));
    EXPECT_TRUE(inst.Change_Warn(0)); // not written: kept for the next upload
    EXPECT_FALSE(rescued);
}
