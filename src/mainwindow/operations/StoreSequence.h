// Storing the logs of a fetched memory image: one step per log type, always in the same order
// (interval trend, alarm trend, alarm events, trouble events, calibration and bump-test history,
// power events, setting changes). Each step reads its type out of the image and stores every
// log that is not stored yet, writing its status and communication-log lines.
//
// A type whose reader and store are not part of this program yet has no runner: its step
// writes its communication-log lines and reports NotAvailable, which counts as not stored, so
// nothing that relies on every log being stored (the automatic data removal) goes ahead.
#pragma once

#include "mainwindow/operations/OperationsHost.h"
#include "mainwindow/operations/OperationsLink.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace logs {
class StoreBatch;
}

namespace operations {

enum class StoreOutcome { Stored, NoData, Failed, NotAvailable };

// What one type's runner did: how many logs the image held, whether any failed to store, how
// many the reader left out (a refused header; the reader's lines in the communication log say
// which and why), and why logs could not be stored (the database's words, the file that could
// not be written), one line each.
struct StoreCount {
    int logs = 0;
    bool error = false;
    int skipped = 0;
    QStringList reasons = {};
    // The image file could not be read at all (a failure): the reasons are the reader's, which are
    // in the communication log already.
    bool imageUnread = false;
    // The first reason is a sample file's that could not be written, not the database's: the
    // status box introduces it as such.
    bool sampleFileFirst = false;
};
// download: the batch of the download the step is part of, whose transaction its logs go into
// (in a savepoint of the step's own); nullptr for a step run alone, which stores its logs in a
// batch of its own and commits it.
using StoreRunner = std::function<StoreCount(const QString& imagePath, OperationsLink& link,
                                             clsInstrument& instrument, logs::StoreBatch* download)>;

enum class LogType { IntervalTrend, AlarmTrend, AlarmEvents, TroubleEvents, History, PowerEvents, SettingEvents, Count };
inline constexpr int kLogTypeCount = static_cast<int>(LogType::Count);

// Texts and rules of one step (text numbers; 0 = none).
struct StoreStepTexts {
    int start, storing, complete, noData, failed;  // status lines
    int logStart, logFinished, logFailed;           // communication log
    bool statusLines;          // false: no status lines at all (history)
    bool statusOnlyInService;  // power and setting events
    bool logLines;             // false: no communication-log lines (history)
    bool setsDataChanged;
    bool archivesOnError;
};
const StoreStepTexts& StepTexts(LogType type);

// The type's name as the user knows it (the Data page's names).
QString LogTypeName(LogType type);
// Their names in order, separated by commas.
QString LogTypeNames(const QList<LogType>& types);

// Stores the instrument's latest calibration and bump-test rows in the database the log steps
// store into; false with the reason when it refuses them.
bool StoreInstrumentRows(const clsInstrument& instrument, QString* why);
// Where a command stores those rows: StoreInstrumentRows, or a test's own database.
using InstrumentStore = std::function<bool(const clsInstrument& instrument, QString* why)>;


struct StoreReport {
    std::array<StoreOutcome, kLogTypeCount> outcome{};
    // Logs of each type the reader left out (refused headers).
    std::array<int, kLogTypeCount> skipped{};
    // Every type's logs are in the database (stored now, stored before, or none in the image).
    bool AllStored() const { return NotHeld().isEmpty(); }
    // The types of which the image may hold logs that are not in the database: a store that
    // failed, a type this program cannot store yet, logs left out for a refused header.
    QList<LogType> NotHeld() const;
    // A store step failed (a type without data or without a store yet is no failure).
    bool AnyFailed() const;
};

class StoreSequence {
public:
    StoreSequence(OperationsLink& link, OperationsHost& host);

    // The runners of the types this program stores are set by default.
    void SetRunner(LogType type, StoreRunner runner) { runners_[static_cast<size_t>(type)] = std::move(runner); }
    bool HasRunner(LogType type) const { return bool(runners_[static_cast<size_t>(type)]); }

    // Runs every step in order on the image file, all of them in one transaction committed at
    // the end (the batch is handed to each step). Every step that fails with a reason shows it
    // in the status box right under its failure line ("Database error. ..."); every reason goes
    // to the communication log, and a failed step logs its failure, not its end.
    // A step whose logs went into the transaction says it is complete (and logs its end) only
    // once the commit has kept them; when the commit fails, each such step reads as failed
    // instead, with the reason, in the box, in the communication log and in the report.
    StoreReport Run(const QString& imagePath, clsInstrument& instrument);
    // One step; without download it is run alone and commits its own batch. With download, a
    // step that stored its logs leaves its completion to be told once the download's batch is
    // committed (Run does that).
    StoreOutcome RunStep(LogType type, const QString& imagePath, clsInstrument& instrument,
                         int* skipped = nullptr, logs::StoreBatch* download = nullptr);

private:
    // A step whose logs wait in the download's transaction: what its end lines need.
    struct Uncommitted {
        LogType type;
        qint64 elapsed;  // the step's own time, in seconds
    };
    // Whether the step's status lines show (its failure line shows in every mode).
    bool StatusShown(LogType type) const;
    void Committed();
    void CommitFailed(StoreReport& report, const QString& reason);

    QList<Uncommitted> uncommitted_;

    OperationsLink& link_;
    OperationsHost& host_;
    std::array<StoreRunner, kLogTypeCount> runners_;
    // The last reason the status box showed.
    QString shownReason_;
};

// The runners of the two trend types.
StoreCount StoreIntervalTrend(const QString& imagePath, OperationsLink& link, clsInstrument& instrument,
                              logs::StoreBatch* download = nullptr);
StoreCount StoreAlarmTrend(const QString& imagePath, OperationsLink& link, clsInstrument& instrument,
                           logs::StoreBatch* download = nullptr);
// The runner of the calibration and bump-test histories: every record with entries is stored.
StoreCount StoreHistory(const QString& imagePath, OperationsLink& link, clsInstrument& instrument,
                        logs::StoreBatch* download = nullptr);

// Snapshots, benzene-select snapshots and leak checks of an image file. Not one of the steps
// above and started by no command: their region lies beyond the image a download fetches, so
// only a larger image file holds any. Writes its status lines (text 5467 on) and its plain
// communication-log lines, stores every reading not stored yet and sets the data-changed flag.
StoreOutcome StoreSnapShots(const QString& imagePath, OperationsLink& link, OperationsHost& host,
                            clsInstrument& instrument);

}  // namespace operations
