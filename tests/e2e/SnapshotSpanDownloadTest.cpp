// The power-on span of snapshots and leak checks comes from power events a real download stored:
// the simulated instrument serves the standard image (switched on at 08:00 and off at 17:00 on
// two days) over a pseudo-terminal, the Download page's controller stores it, then the snapshots
// and leak checks of a larger image file of the same instrument are stored and reloaded.
#include "mainwindow/operations/Fakes.h"
#include "support/DumpTestSupport.h"
#include "support/TrendFixture.h"

#include "mainwindow/operations/DownloadController.h"
#include "mainwindow/operations/StoreSequence.h"

#include "logs/snapshot/clsLeak.h"
#include "logs/snapshot/clsSnapShot.h"

using namespace imagetest;

namespace {

class SnapshotSpanDownload : public TrendFixture, public DumpRig {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TrendFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSim());
        const BuiltImage built = StandardImage();
        ASSERT_EQ(built.expected.powerEvents.size(), 4u);  // one record per switch-on or -off
        ASSERT_NO_FATAL_FAILURE(ServeImage(built.image));
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    }

    // A reading of the connected instrument on 2019-06-dd hh:mm.
    SnapshotPlan At(int block, uint8_t mode, int day, int hour, int minute) const
    {
        SnapshotPlan p;
        p.block = block;
        p.logNo = block + 1;
        p.mode = mode;
        p.serialNo = inst.SerialNo().toLatin1();
        p.date = {19, 6, day, hour, minute, 0};
        p.entries[0] = {static_cast<uint16_t>(day * 100 + hour), 0};
        return p;
    }

    int64_t SeqNoOf(int types, int day, int hour, int minute)
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement q = conn.Prepare(QStringLiteral("SELECT SeqNo FROM Log_head WHERE Types = ? AND Dates = ?"));
        q.Bind(1, int64_t{types}).Bind(2, OleDateToDbText(OleDateFromParts(2019, 6, day, hour, minute, 0)));
        return q.Step() ? q.ColumnInt64(0) : -1;
    }

    static std::vector<std::string> Dates(const clsSnapShot& r)
    {
        std::vector<std::string> d;
        for (int i = 0; i < r.SnapCount(); ++i)
            d.push_back(OleDateToDbText(r.GasDate(i)).toStdString());
        return d;
    }

    fakes::FakeHost host;
    fakes::FakeProgress progress{link};
    operations::OperationGate gate;
    operations::DownloadController controller{
        link, host, progress, gate, [this]() -> clsInstrument& { return inst; }, imagePath};
};

std::string Day(int day, int hour, int minute)
{
    return OleDateToDbText(OleDateFromParts(2019, 6, day, hour, minute, 0)).toStdString();
}

}  // namespace

TEST_F(SnapshotSpanDownload, StoredPowerEventsGiveTheSpanOfSnapshotsAndLeakChecks)
{
    controller.cmdDown_Click(0);
    ASSERT_EQ(CountRows("Power_Event"), 4) << host.Texts().join('|').toStdString();

    // Readings inside the first day's span, one before it, one in the second day's span.
    ImageBuilder b;
    b.AddSnapshot(At(0, 0, 5, 7, 30));
    b.AddSnapshot(At(1, 0, 5, 9, 0));
    b.AddSnapshot(At(2, 1, 5, 12, 0));
    b.AddSnapshot(At(3, 2, 5, 13, 0));  // leak check, peak
    b.AddSnapshot(At(4, 0, 6, 10, 0));
    const QString file = dir.filePath(QStringLiteral("Snap.DAT"));
    ASSERT_TRUE(WriteImageFile(file, b.Image()));
    ASSERT_EQ(operations::StoreSnapShots(file, link, host, inst), operations::StoreOutcome::Stored)
        << host.Texts().join('|').toStdString();

    struct Case {
        const char* name;
        int day, hour, minute;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"inside the first span: 08:00 to 17:00", 5, 9, 0, {Day(5, 9, 0), Day(5, 12, 0)}},
        {"before the first switch-on: only its own second", 5, 7, 30, {Day(5, 7, 30)}},
        {"the second day's span", 6, 10, 0, {Day(6, 10, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSnapShot snap;
        snap.SetModelName(link.ModelName());
        snap.SetSeqNo(SeqNoOf(11, c.day, c.hour, c.minute));
        ASSERT_GT(snap.SeqNo(), 0);
        ASSERT_TRUE(snap.ReLoad()) << snap.FailLine().toStdString();
        EXPECT_EQ(Dates(snap), c.rows);
    }

    clsLeak leak;
    leak.SetModelName(link.ModelName());
    leak.SetSeqNo(SeqNoOf(13, 5, 13, 0));
    ASSERT_GT(leak.SeqNo(), 0);
    ASSERT_TRUE(leak.ReLoad()) << leak.FailLine().toStdString();
    ASSERT_EQ(leak.LeakCount(), 1);
    EXPECT_EQ(OleDateToDbText(leak.GasDate(0)).toStdString(), Day(5, 13, 0));
}
