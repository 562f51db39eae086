#pragma once
// A database for snapshot tests, blocks built by the image builder, readings stored through the
// record's own store, and power events written in the form the power-event store gives them
// (a type-7 Log_head row per instrument, Power_Event rows with the date text and Power_Type
// -1 for a switch-on, 0 for a switch-off).
#include "support/TrendFixture.h"

#include "logs/snapshot/clsSnapShot.h"

#include <utility>
#include <vector>

class SnapshotFixture : public TrendFixture {
protected:
    static QByteArray Block(const imagetest::SnapshotPlan& plan)
    {
        imagetest::ImageBuilder b;
        imagetest::SnapshotPlan p = plan;
        p.block = 0;
        b.AddSnapshot(p);
        return b.Image().mid(imagetest::kSnapshotFirst, imagetest::kSnapshotBlockSize);
    }

    // A record parsed from the plan's block (header and readings accepted).
    static void Parse(clsSnapShot& record, const imagetest::SnapshotPlan& plan)
    {
        const QByteArray block = Block(plan);
        qint64 cursor = 0;
        ASSERT_TRUE(record.SetHeader(modBinaryDump::View(block), cursor)) << record.FailLine().toStdString();
        cursor += 2;
        ASSERT_TRUE(record.SetData(modBinaryDump::View(block), cursor)) << record.FailLine().toStdString();
    }

    // Parses and stores the plan's reading under the model.
    void Store(const imagetest::SnapshotPlan& plan, const QString& model = QStringLiteral("ZL-4"))
    {
        clsSnapShot record;
        record.SetModelName(model);
        ASSERT_NO_FATAL_FAILURE(Parse(record, plan));
        record.Update();
        ASSERT_FALSE(record.Error()) << record.FailLine().toStdString();
    }

    struct PowerEvent {
        OleDate when;
        bool on;
    };
    void StorePowerEvents(const QString& serial, const QString& model, const std::vector<PowerEvent>& events)
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement next = conn.Prepare(QStringLiteral("SELECT IFNULL(MAX(SeqNo), 0) + 1 FROM Log_head"));
        ASSERT_TRUE(next.Step());
        const int64_t relNo = next.ColumnInt64(0);
        db::Statement head = conn.Prepare(QStringLiteral(
            "INSERT INTO Log_head (SeqNo, Names, SerialNo, Types, Model, Dates) "
            "VALUES (?, 'power', ?, 7, ?, '2019-01-01 00:00:00')"));
        head.Bind(1, relNo).Bind(2, serial).Bind(3, model);
        head.Run();
        for (const PowerEvent& e : events) {
            db::Statement row = conn.Prepare(QStringLiteral(
                "INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) "
                "VALUES ((SELECT IFNULL(MAX(SeqNo), 0) + 1 FROM Power_Event), ?, 0, ?, ?)"));
            row.Bind(1, relNo).Bind(2, OleDateToDbText(e.when)).Bind(3, int64_t{e.on ? -1 : 0});
            row.Run();
        }
    }

    void Execute(const QString& sql)
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Execute(sql);
    }

    QString Scalar(const QString& sql)
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement q = conn.Prepare(sql);
        return q.Step() ? (q.IsNull(0) ? QStringLiteral("<null>") : q.ColumnText(0)) : QStringLiteral("<none>");
    }

    static OleDate At(int month, int day, int hour, int minute, int second = 0)
    {
        return OleDateFromParts(2019, month, day, hour, minute, second);
    }
    static std::array<int, 6> Parts(int month, int day, int hour, int minute, int second = 0)
    {
        return {19, month, day, hour, minute, second};
    }
};
