// The Data page's detail grid of a tree node or list item: the common head, the dispatch by the
// key's letter, the folder layout and one layout per log type. Everything here writes a
// grid::GridModel from one database connection, so each layout is tested without a window;
// DetailPage puts the outcome on the page (buttons, browsed log, column widths).
//
//     detail::DetailOutcome o = detail::FillLogDetail(grid, {"12 P", "ZL-4", dataFolder}, dbPath);
//     if (o.types != 0) { browse.Types = o.types; browse.SeqNo = o.seqNo; }
#pragma once

#include "platform/db/Sqlite.h"
#include "platform/grid/GridModel.h"

#include <QString>

#include <array>
#include <cstdint>

namespace detail {

struct DetailRequest {
    QString key;         // payload, blank, letter
    QString model;       // the model the log is listed under ("" for a folder item)
    QString dataFolder;  // where the sample files of trend logs lie
    bool serviceMode = false;
};

struct DetailOutcome {
    bool folder = false;  // the folder layout was shown: the buttons go off
    int32_t types = 0;    // the log type the letter names; 0: the letter names none
    int64_t seqNo = 0;    // the payload as a number, with types
    QString error;        // why the database failed during the fill ("" when it did not)
    QString fileError;    // why the log's sample file could not be read ("" when it was, or is missing)
};

// The three readings of an alarm trend's alarm moment (record 181 of its sample file), with the
// range flag of each (always the normal range).
struct AlarmMoment {
    std::array<float, 3> value{-101.0f, -101.0f, -101.0f};
    std::array<int16_t, 3> loFlag{};
    QString problem;  // why the sample file could not be read, when something is at its name
};

// The readings of the log's own alarm moment. A missing head row, a sample file that is missing,
// outside the data folder or holds fewer than 181 whole records gives -101 on every channel; so
// does one that cannot be read or is no sample file of the store's (a link, a FIFO, a folder, one
// too large), with the reason in problem.
AlarmMoment ReadAlarmMoment(db::Connection& conn, int64_t seqNo, const QString& model, const QString& dataFolder);

// Empties the grid and fills it for the key: opens the database at databasePath once, runs the
// layout of the key's letter and closes it on every road. A failure of the database keeps the
// layout's title row over one empty row and is returned in error; it never throws.
DetailOutcome FillLogDetail(grid::GridModel& grid, const DetailRequest& request, const QString& databasePath);

}  // namespace detail
