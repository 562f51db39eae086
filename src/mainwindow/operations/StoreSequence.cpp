#include "mainwindow/operations/StoreSequence.h"

#include "core/CommandLine.h"
#include "core/Database.h"
#include "core/TextNumbers.h"
#include "core/VbDate.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "logs/events/EventCollections.h"
#include "logs/LogStore.h"
#include "logs/history/clsHistorys.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
#include "logs/settingchange/clsSettingEvents.h"
#include "logs/snapshot/clsSnapShots.h"
#include "mainwindow/operations/TextNumbers.h"

#include <algorithm>
#include <optional>

namespace operations {

namespace {

const std::array<StoreStepTexts, kLogTypeCount> kSteps{{
    {kTextIntervalDownload, kTextIntervalStoring, kTextIntervalComplete, kTextIntervalNoData, kTextIntervalFailed,
     kTextLogIntervalStarted, kTextLogIntervalFinished, kTextLogIntervalFailed, true, false, true, true, true},
    {kTextAlarmTrendDownload, kTextAlarmTrendStoring, kTextAlarmTrendComplete, kTextAlarmTrendNoData,
     kTextAlarmTrendFailed, kTextLogAlarmTrendStarted, kTextLogAlarmTrendFinished, kTextLogAlarmTrendFailed, true, false,
     true, true, true},
    {kTextAlarmEventsDownload, kTextAlarmEventsStoring, kTextAlarmEventsComplete, kTextAlarmEventsNoData,
     kTextAlarmEventsFailed, kTextLogAlarmEventsStarted, kTextLogAlarmEventsFinished, kTextLogAlarmEventsFailed, true,
     false, true, true, false},
    {kTextTroubleEventsDownload, kTextTroubleEventsStoring, kTextTroubleEventsComplete, kTextTroubleEventsNoData,
     kTextTroubleEventsFailed, kTextLogTroubleEventsStarted, kTextLogTroubleEventsFinished, kTextLogTroubleEventsFailed,
     true, false, true, true, false},
    // The histories have no lines of their own but their failure's.
    {0, 0, 0, 0, kTextHistoryFailed, 0, 0, 0, false, false, false, false, true},
    {kTextPowerEventsDownload, kTextPowerEventsStoring, kTextPowerEventsComplete, kTextPowerEventsNoData,
     kTextPowerEventsFailed, kTextLogPowerEventsStarted, kTextLogPowerEventsFinished, kTextLogPowerEventsFailed, true,
     true, true, false, false},
    {kTextSettingEventsDownload, kTextSettingEventsStoring, kTextSettingEventsComplete, kTextSettingEventsNoData,
     kTextSettingEventsFailed, kTextLogSettingEventsStarted, kTextLogSettingEventsFinished, kTextLogSettingEventsFailed,
     true, true, true, false, false},
}};

db::Connection OpenStore(const QString& path)
{
    return path.isEmpty() ? modMain::OpenDatabase() : db::Connection::Open(path);
}

// Runs store(batch) for the logs of one step. Inside the download's batch (download, when it is
// over the same database) the step has a savepoint of its own: when the step fails as a whole
// (store throws), its rows and files are taken back and the other steps' stay. Without one the
// step is a batch of its own, committed at its end. Throws db::Error.
template <typename Store>
void StoreStep(logs::StoreBatch* download, const QString& path, Store&& store)
{
    if (download && (path.isEmpty() || path == download->Connection().Path())) {
        logs::LogScope step(*download);
        store(*download);
        step.Commit();
        return;
    }
    db::Connection conn = OpenStore(path);
    logs::StoreBatch batch(conn);
    store(batch);
    batch.Commit();
}

// Hands the image file to the collection's reader through the link (which writes the reader's
// lines to the communication log). An image file the reader could not load (missing, unreadable,
// or refused as no file of the program's own) holds logs nobody has seen: count becomes a failure
// with the reader's reasons, never "no data", which would let the automatic removal clear the
// instrument. True when the image was read.
template <typename Collection>
bool ReadImage(Collection& logs, const QString& imagePath, OperationsLink& link, StoreCount& count)
{
    logs.SetModelName(link.ModelName());
    link.ReadBinDump(imagePath, BinaryLogOf(logs));
    if (!logs.ImageUnread())
        return true;
    count.error = true;
    count.imageUnread = true;
    count.reasons << logs.FailLine().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return false;
}

// Whether a record's store failed on its sample file; records without one never do.
template <typename Record>
bool FailedOnSampleFile(const Record& record)
{
    if constexpr (requires { record.SampleFileFailed(); })
        return record.SampleFileFailed();
    else
        return false;
}

template <typename Collection>
StoreCount StoreTrend(const QString& imagePath, OperationsLink& link, clsInstrument& instrument,
                      logs::StoreBatch* download)
{
    Collection logs;
    StoreCount count;
    if (!ReadImage(logs, imagePath, link, count))
        return count;
    count.logs = logs.Count();
    count.skipped = logs.RefusedCount();
    // The reader's lines are in the communication log already (ReadBinDump writes them).
    const qsizetype readerLines = logs.FailLine().size();
    if (count.logs < 1)
        return count;
    for (int i = 1; i <= count.logs; ++i)
        logs.Item(i)->SetInstrument(&instrument);
    // All logs through one connection in one transaction; each log is still stored whole or not
    // at all, and a failed commit fails every log.
    try {
        StoreStep(download, logs.Item(1)->DatabasePath(),
                  [&](logs::StoreBatch& batch) { count.error = logs.UpdateAll(batch) > 0; });
    } catch (const db::Error& e) {
        count.error = true;
        count.reasons << e.Text();
    }
    // Why: each log that failed says so itself; a commit that failed is a line of the
    // collection's after the reader's.
    for (int i = 1; i <= count.logs; ++i) {
        const auto& log = logs.Item(i);
        if (log->Error() && !log->FailLine().isEmpty()) {
            count.sampleFileFirst = count.sampleFileFirst || (count.reasons.isEmpty() && FailedOnSampleFile(*log));
            count.reasons << log->FailLine();
        }
    }
    count.reasons << logs.FailLine().mid(readerLines).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    count.reasons.removeDuplicates();
    return count;
}

}  // namespace

bool StoreInstrumentRows(const clsInstrument& instrument, QString* why)
{
    try {
        db::Connection conn = OpenStore(modMain::DatabasePath);
        return instrument.HistoryUpdate(conn, why);
    } catch (const db::Error& e) {
        if (why)
            *why = e.Text();
        return false;
    }
}

const StoreStepTexts& StepTexts(LogType type) { return kSteps[static_cast<size_t>(type)]; }

QList<LogType> StoreReport::NotHeld() const
{
    QList<LogType> types;
    for (int i = 0; i < kLogTypeCount; ++i) {
        const StoreOutcome o = outcome[static_cast<size_t>(i)];
        if ((o != StoreOutcome::Stored && o != StoreOutcome::NoData) || skipped[static_cast<size_t>(i)] > 0)
            types << static_cast<LogType>(i);
    }
    return types;
}

bool StoreReport::AnyFailed() const
{
    return std::find(outcome.begin(), outcome.end(), StoreOutcome::Failed) != outcome.end();
}

QString LogTypeName(LogType type)
{
    switch (type) {
    case LogType::IntervalTrend: return Text(kTextIntervalTrendName);
    case LogType::AlarmTrend: return Text(kTextAlarmTrendName);
    case LogType::AlarmEvents: return Text(kTextAlarmEventsName);
    case LogType::TroubleEvents: return Text(kTextTroubleEventsName);
    // The step stores both histories.
    case LogType::History: return Text(kTextCalibrationHistory) + QStringLiteral(", ") + Text(kTextBumpTestName);
    case LogType::PowerEvents: return Text(kTextPowerEventsName);
    case LogType::SettingEvents: return Text(kTextSettingEventsName);
    case LogType::Count: break;
    }
    return {};
}

QString LogTypeNames(const QList<LogType>& types)
{
    QStringList names;
    for (LogType type : types)
        names << LogTypeName(type);
    return names.join(QStringLiteral(", "));
}

StoreCount StoreIntervalTrend(const QString& imagePath, OperationsLink& link, clsInstrument& instrument,
                              logs::StoreBatch* download)
{
    return StoreTrend<clsIntervals>(imagePath, link, instrument, download);
}

StoreCount StoreAlarmTrend(const QString& imagePath, OperationsLink& link, clsInstrument& instrument,
                           logs::StoreBatch* download)
{
    return StoreTrend<clsAlarms>(imagePath, link, instrument, download);
}

StoreOutcome StoreSnapShots(const QString& imagePath, OperationsLink& link, OperationsHost& host,
                            clsInstrument& instrument)
{
    host.AddStatusLine(modMain::LoadMessage(kTextSnapShotDownload), kGreen);
    const OleDate started = OleNow();
    link.AddLog(QStringLiteral("Snap Shot start ") + vb::NowText());
    const StoreCount count = StoreTrend<clsSnapShots>(imagePath, link, instrument, nullptr);
    if (!count.imageUnread) {
        for (const QString& reason : count.reasons)
            link.AddLog(reason);
    }
    StoreOutcome outcome = StoreOutcome::Stored;
    if (count.logs < 1) {
        outcome = count.error ? StoreOutcome::Failed : StoreOutcome::NoData;
        host.AddStatusLine(modMain::LoadMessage(count.error ? kTextSnapShotFailed : kTextSnapShotNoData),
                           count.error ? kRed : kNoData);
    } else {
        host.AddStatusLine(modMain::LoadMessage(kTextSnapShotStoring), kGreen);
        // A reading that could not be stored is a failure, not a completion.
        outcome = count.error ? StoreOutcome::Failed : StoreOutcome::Stored;
        host.AddStatusLine(modMain::LoadMessage(count.error ? kTextSnapShotFailed : kTextSnapShotComplete),
                           count.error ? kRed : kGreen);
    }
    const qint64 elapsed = OleDateToSeconds(OleNow()) - OleDateToSeconds(started);
    link.AddLog(QStringLiteral("Snap Shot finished[Time =") + vb::ElapsedText(elapsed) + QLatin1Char(']'));
    host.SetDataChanged();
    return outcome;
}

StoreCount StoreHistory(const QString& imagePath, OperationsLink& link, clsInstrument& instrument,
                        logs::StoreBatch* download)
{
    clsHistorys histories;
    StoreCount count;
    if (!ReadImage(histories, imagePath, link, count))
        return count;
    count.skipped = histories.RefusedCount() + histories.SkippedEntries();
    std::vector<clsHistorys::Ptr> stored;
    for (const auto& record : histories) {
        record->SetInstrument(&instrument);
        if (record->Dcount() > 0)
            stored.push_back(record);
    }
    count.logs = static_cast<int>(stored.size());
    if (stored.empty())
        return count;
    try {
        StoreStep(download, stored.front()->DatabasePath(), [&](logs::StoreBatch& batch) {
            for (const auto& record : stored) {
                record->HistoryUpdate(batch);
                if (record->Error()) {
                    count.error = true;
                    count.reasons << record->FailLine();
                }
            }
        });
    } catch (const db::Error& e) {
        count.error = true;
        count.reasons << e.Text();
    }
    count.reasons.removeDuplicates();
    return count;
}

StoreSequence::StoreSequence(OperationsLink& link, OperationsHost& host) : link_(link), host_(host)
{
    SetRunner(LogType::IntervalTrend, StoreIntervalTrend);
    SetRunner(LogType::AlarmTrend, StoreAlarmTrend);
    // The event types and the setting changes are stored as the trends are: every record is
    // given the instrument (power events are kept under its IDs).
    SetRunner(LogType::AlarmEvents, StoreTrend<clsAlarmEvents>);
    SetRunner(LogType::TroubleEvents, StoreTrend<clsTroubleEvents>);
    SetRunner(LogType::PowerEvents, StoreTrend<clsPowerEvents>);
    SetRunner(LogType::SettingEvents, StoreTrend<clsSettingEvents>);
    SetRunner(LogType::History, StoreHistory);
}

StoreReport StoreSequence::Run(const QString& imagePath, clsInstrument& instrument)
{
    StoreReport report;
    shownReason_.clear();
    uncommitted_.clear();
    // Every step's logs in one transaction, committed once at the end (each log and each step
    // still whole or absent through their savepoints): the download is stored whole or not at
    // all, for one sync of the database. A database that cannot be opened leaves each step to
    // open it and to say why it cannot.
    std::optional<db::Connection> conn;
    std::optional<logs::StoreBatch> batch;
    try {
        conn.emplace(OpenStore(modMain::DatabasePath));
        batch.emplace(*conn);
    } catch (const db::Error&) {
        batch.reset();
        conn.reset();
    }
    logs::StoreBatch* download = batch ? &*batch : nullptr;
    for (int i = 0; i < kLogTypeCount; ++i) {
        const auto at = static_cast<size_t>(i);
        report.outcome[at] = RunStep(static_cast<LogType>(i), imagePath, instrument, &report.skipped[at], download);
    }
    if (batch) {
        try {
            batch->Commit();
            Committed();
        } catch (const db::Error& e) {
            CommitFailed(report, e.Text());
        }
    }
    uncommitted_.clear();
    return report;
}

bool StoreSequence::StatusShown(LogType type) const
{
    const StoreStepTexts& t = StepTexts(type);
    return HasRunner(type) && t.statusLines && (!t.statusOnlyInService || modMain::ServiceMode);
}

void StoreSequence::Committed()
{
    // The logs are kept now: each step that stored some says it is complete, in its order. The
    // completions come together, after every step's lines, so they stand as one block with the
    // blank line after its last, as a step's lines did when each step ended with its own.
    QStringList complete;
    for (const Uncommitted& step : uncommitted_) {
        const StoreStepTexts& t = StepTexts(step.type);
        if (t.complete && StatusShown(step.type))
            complete << modMain::LoadMessage(t.complete);
        if (t.logLines)
            link_.AddLog(modMain::LoadMessage(t.logFinished, {vb::NowText(), vb::ElapsedText(step.elapsed)}));
    }
    AddLineBlock(host_, complete, kGreen);
}

void StoreSequence::CommitFailed(StoreReport& report, const QString& reason)
{
    // The logs of every step that stored any are gone with the transaction (their files taken
    // back): each such step reads as failed, in the box, in the communication log and in the
    // report, and each says why under its own failure.
    const QString why = db::WithoutStatement(reason);
    const QStringList reasons{Text(modMain::kTextDatabaseError, {why})};
    bool archive = false;
    bool logged = false;
    bool shown = false;
    for (const Uncommitted& step : uncommitted_) {
        report.outcome[static_cast<size_t>(step.type)] = StoreOutcome::Failed;
        const StoreStepTexts& t = StepTexts(step.type);
        if (t.logLines) {
            link_.AddLog(reason);
            link_.AddLog(modMain::LoadMessage(t.logFailed, {vb::NowText(), vb::ElapsedText(step.elapsed)}));
            logged = true;
        }
        if (t.failed && HasRunner(step.type)) {
            AddFailureLines(host_, modMain::LoadMessage(t.failed), reasons);
            shown = true;
        }
        archive = archive || t.archivesOnError;
    }
    // Without a step to say it under, the reason still goes to the communication log, and to
    // the box unless the last reason shown says it already.
    if (!logged)
        link_.AddLog(reason);
    if (!shown && why != shownReason_)
        host_.AddStatusLine(reasons.first(), kRed);
    shownReason_ = why;
    if (archive)
        host_.ArchiveSerialLog();
}

StoreOutcome StoreSequence::RunStep(LogType type, const QString& imagePath, clsInstrument& instrument, int* skipped,
                                    logs::StoreBatch* download)
{
    const StoreStepTexts& t = StepTexts(type);
    const StoreRunner& runner = runners_[static_cast<size_t>(type)];
    // A type this program cannot store yet shows no status line: a start line with no end
    // would read as a download that hangs. Its communication-log lines are still written.
    const bool status = StatusShown(type);
    // A failure shows in every mode: a step whose lines only service mode shows must not fail
    // unseen, nor the histories, which have no other line.
    const bool failureShown = runner && t.failed;
    auto line = [&](int number, const QColor& color) {
        if (number && (status || (failureShown && number == t.failed)))
            host_.AddStatusLine(modMain::LoadMessage(number), color);
    };
    // The failure line of the step waits for its reason, which goes right under it.
    bool failedLine = false;
    // Logs stored into the download's transaction are not kept until it is committed: the step's
    // completion waits for the commit (Committed), its failure is told at once.
    bool awaitsCommit = false;
    line(t.start, kGreen);
    const OleDate started = OleNow();
    if (t.logLines)
        link_.AddLog(modMain::LoadMessage(t.logStart, {vb::NowText()}));

    StoreOutcome outcome = StoreOutcome::NotAvailable;
    if (runner) {
        const StoreCount count = runner(imagePath, link_, instrument, download);
        if (skipped)
            *skipped = count.skipped;
        if (count.skipped > 0)
            link_.AddLog(modMain::LoadReason(kTextLogsSkipped, {count.skipped}));
        if (!count.imageUnread) {
            for (const QString& reason : count.reasons)
                link_.AddLog(reason);
        }
        if (count.error && count.logs < 1) {
            failedLine = true;
            outcome = StoreOutcome::Failed;
        } else if (count.logs < 1) {
            line(t.noData, kNoData);
            outcome = StoreOutcome::NoData;
        } else {
            line(t.storing, kGreen);
            // A log that could not be stored is a failure, not a completion.
            if (count.error)
                failedLine = true;
            else if (download)
                awaitsCommit = true;
            else
                line(t.complete, kGreen);
            outcome = count.error ? StoreOutcome::Failed : StoreOutcome::Stored;
        }
        // Every failure line says why right under it, without the statement the database
        // refused, even when the line above said the same: a red line is read on its own.
        const bool ownLine = failedLine && failureShown;
        QStringList reasons;
        if (outcome == StoreOutcome::Failed && !count.reasons.isEmpty()) {
            const QString why = db::WithoutStatement(count.reasons.first());
            if (ownLine || why != shownReason_) {
                shownReason_ = why;
                reasons << Text(count.sampleFileFirst ? kTextSampleFileNotWritten : modMain::kTextDatabaseError, {why});
            }
        }
        if (ownLine)
            AddFailureLines(host_, modMain::LoadMessage(t.failed), reasons);
        else
            for (const QString& why : reasons)
                host_.AddStatusLine(why, kRed);
    }
    const qint64 elapsed = OleDateToSeconds(OleNow()) - OleDateToSeconds(started);
    if (awaitsCommit)
        uncommitted_.append({type, elapsed});
    else if (t.logLines)
        // A step that failed (a store that could not even be opened among them) did not finish:
        // its reasons are logged above, then its failure.
        link_.AddLog(modMain::LoadMessage(outcome == StoreOutcome::Failed ? t.logFailed : t.logFinished,
                                          {vb::NowText(), vb::ElapsedText(elapsed)}));
    if (t.setsDataChanged)
        host_.SetDataChanged();
    if (outcome == StoreOutcome::Failed && t.archivesOnError)
        host_.ArchiveSerialLog();
    return outcome;
}

}  // namespace operations
