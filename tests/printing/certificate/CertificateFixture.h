// A database with one stored calibration history of two gases, reloaded as the Data View
// browses it, and the view's table built by hand in its calibration layout: three rows per
// calibration (gas titles, Before readings, After readings), the history row's SeqNo in the
// hidden column 9.
#pragma once

#include "core/Database.h"
#include "core/OleDate.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "logs/history/clsHistory.h"
#include "mainwindow/shell/BrowseDatasType.h"
#include "platform/db/Sqlite.h"
#include "platform/grid/GridModel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

// Before and after readings of gas 0 and gas 1 at one date.
struct Calibration {
    OleDate date;
    float before0, after0, before1, after1;
};

// Each test gets its own temporary directory, so database files never outlive a test.
class CertificateFixture : public ::testing::Test {
public:  // the steps of a table reach them too
    QTemporaryDir dir;
    QString path;
    QString guid;
    BrowseDatasType browse;
    grid::GridModel table;

    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("ZL4.mdb"));
        // An empty string means the database file was created. The ASSERT in SetUp stops the test
        // before its body runs.
        ASSERT_EQ(modMain::CreateDatabaseFile(path), QString());
        db::Connection conn = db::Connection::Open(path);
        guid = modMain::ReadOrCreateDatabaseGuid(conn);
        // A GUID in its 36-character hyphenated text form, which prefixes every report number.
        ASSERT_EQ(guid.size(), 36);
    }

    db::Connection Open() { return db::Connection::Open(path); }

    // Stores the calibrations as one history of serial "SN-1" and browses it.
    void StoreHistory(const std::vector<Calibration>& calibrations, const QString& serial = QStringLiteral("SN-1"))
    {
        db::Connection conn = Open();
        clsHistory r;
        HistoryHead& h = r.Head();
        h.Names = QStringLiteral("history");
        // The head takes the first calibration's date.
        h.Dates = calibrations.front().date;
        h.UserID = QStringLiteral("USER-A");
        h.StationID = QStringLiteral("STATION-B");
        h.SerialNo = serial;
        h.FolderID = QStringLiteral("00/00");
        h.Gas[0].Name = QStringLiteral("CH4");
        h.Gas[0].Full = 100;
        h.Gas[0].Point = 0;
        h.Gas[0].Unit = QStringLiteral("%LEL");
        h.Gas[1].Name = QStringLiteral("O2");
        h.Gas[1].Full = 25;
        h.Gas[1].Point = 1;
        h.Gas[1].Unit = QStringLiteral("vol%");
        // Each calibration adds one history entry per gas, gas 0 then gas 1, all at the
        // calibration's date.
        for (const Calibration& c : calibrations) {
            r.AddHistory(0, c.date, c.before0, c.after0, QString(), 0);
            r.AddHistory(1, c.date, c.before1, c.after1, QString(), 1);
        }
        r.SetModelName(QStringLiteral("ZL-4"));
        r.HistoryUpdate(conn);
        ASSERT_FALSE(r.Error()) << r.FailLine().toStdString();
        // The highest Log_Head SeqNo is taken as the log just written; StoreHistory then browses
        // it.
        db::Statement q = conn.Prepare(QStringLiteral("SELECT MAX(SeqNo) FROM Log_Head"));
        q.Step();
        Browse(q.ColumnInt64(0));
    }

    // Reloads the log from the database as the view does and rebuilds the table. Edits made
    // directly in the database show only after this.
    void Browse(int64_t logSeqNo)
    {
        db::Connection conn = Open();
        // The browse record keeps the SeqNo as 32 bits while the history takes the full value.
        browse.SeqNo = int32_t(logSeqNo);
        browse.Types = clsHistory::kTypeCalibration;
        browse.SetModelName(QStringLiteral("ZL-4"));
        browse.History.Reset();
        browse.History->SetSeqNo(logSeqNo);
        browse.History->SetModelName(QStringLiteral("ZL-4"));
        ASSERT_TRUE(browse.History->ReLoad(conn));
        FillTable();
    }

    // bit 1 masks LoFlag for Before readings and bit 2 for After readings.
    static QString Reading(const HistoryReading& g, float value, int bit)
    {
        QString unit;
        return modGasCommon::FormatGasValue(value, g.Points, 0, g.FullScale, g.Point_l, g.FullScale_l,
                                            int16_t(int(g.LoFlag) & bit), g.unit, g.unit_l, unit);
    }

    void FillTable()
    {
        const clsHistory& h = *browse.History;
        table.SetCols(10);
        // One header row plus three rows per calibration. For example, two calibrations give 7
        // rows, with calibration 1 at rows 4, 5 and 6.
        table.SetRows(3 * h.DataCount() + 1);
        for (const auto& [c, text] : std::vector<std::pair<int, QString>>{{0, "No"}, {1, "Date/Time"}, {3, "Ch1"}, {4, "Ch2"}})
            table.SetTextMatrix(0, c, text);
        for (int d = 0; d < h.DataCount(); ++d) {
            const int r = 3 * d + 1;
            table.SetTextMatrix(r, 0, QString::number(d + 1));
            table.SetTextMatrix(r, 1, vb::GeneralDateText(h.Dates(d)));
            table.SetTextMatrix(r, 2, QStringLiteral("Gas"));
            table.SetTextMatrix(r + 1, 2, QStringLiteral("Before"));
            table.SetTextMatrix(r + 2, 2, QStringLiteral("After"));
            for (int g = 0; g < 2; ++g) {
                const HistoryReading& e = h.Reading(g, d);
                table.SetTextMatrix(r, 3 + g, e.gasName);
                table.SetTextMatrix(r + 1, 3 + g, Reading(e, e.Before, 1));
                table.SetTextMatrix(r + 2, 3 + g, Reading(e, e.After, 2));
            }
            // All three rows of a calibration carry its history row's SeqNo, so any of them
            // identifies it.
            for (int k = 0; k < 3; ++k)
                table.SetTextMatrix(r + k, 9, QString::number(h.RealSeqNo(d)));
        }
    }

    // The Before row of calibration k as the table shows it (0 the newest).
    static int BeforeRow(int k) { return 3 * k + 2; }

    QString Scalar(const QString& sql)
    {
        db::Connection conn = Open();
        db::Statement q = conn.Prepare(sql);
        return q.Step() ? q.ColumnText(0) : QStringLiteral("<none>");
    }
};
