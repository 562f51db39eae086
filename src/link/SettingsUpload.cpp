/*
 * Writes the settings flagged as changed on an instrument object to the instrument as protocol
 * frames, and also sets the instrument clock and sends the check-data write. SetInstrument first
 * counts the rows it expects with RowsToSend, then calls SendIdentity, SendLevels and
 * SendIntervalAndLists in that order, and sends the commit "DW,W," when anything was written. One
 * Upload value is threaded through every step: after the first failed write, every later send is
 * skipped. Progress goes out through Report, which caps the count at the total and suppresses a
 * repeated count. SetDateTime and SetCheckData bypass the Upload state and call the engine's
 * Exchange directly.
 */
#include "link/SettingsUpload.h"

#include "link/LinkEngine.h"

#include "core/OleDate.h"
#include "core/Vb.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "link/TextNumbers.h"
#include "instrument/clsInstrument.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>

namespace {

constexpr int kTextUploadStarted = 5536;
constexpr int kTextUploadFinished = 5537;
constexpr int kTextUploadFailed = 5538;

using GM = clsInstrument::GasMember;
using GF = clsInstrument::GasFlag;

// The text followed by blanks, cut to n characters.
QString Padded(const QString& text, int n)
{
    // Pads and cuts to a fixed width: ("AB", 4) gives "AB  " and ("ABCDEF", 4) gives "ABCD".
    return (text + QString(n, QLatin1Char(' '))).left(n);
}

// Upper-case hex, at least two digits: 10 gives "0A" and 255 gives "FF".
QString EntryNumber(int n)
{
    return QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
}

// The level rows: both gases always travel together. The instrument returns the frame it took;
// for the rows marked `echoChecked` the flags are cleared only when it did.
struct LevelRow {
    const char* code;
    GM member;
    GF flag;
    bool echoChecked;
};

// The table order is the send order, and each row is sent only while its flag is set for gas 0 or
// gas 1.
constexpr LevelRow kLevelRows[] = {
    {"A1", GM::Warning, GF::Warn, true},  {"A2", GM::Alarm, GF::Alarm, true},
    {"A3", GM::AlarmH, GF::AlarmH, true}, {"AS", GM::Stel, GF::Stel, false},
    {"AW", GM::Twa, GF::Twa, false},      {"SA", GM::AutoCalib, GF::AutoCal, true},
};
// A row with echoChecked whose echo did not match keeps its flags, so a later pass sends it again,
// up to this many times. Other rows are cleared after their first successful send.
constexpr int kLevelPasses = 3;

// Eight characters with the gas's decimals; throws ValueTooWide for a value that does not fit.
QString LevelText(const clsInstrument& inst, GM member, int gas)
{
    // The value is taken as a float and formatted with GasPoint(gas) as its decimals.
    return modGasCommon::UploadValueText(inst.Value(member, gas).toFloat(), inst.GasPoint(gas));
}

} // namespace

// Mirrors the send conditions, one row per true test. Example: serial number changed, Warn flagged
// on gas 1, two station entries changed gives 1+1+2=4, plus the commit makes 5, plus 1 with
// AsfactorySave. A null inst counts only the factory row, if any.
int SettingsUpload::RowsToSend(const clsInstrument* inst, bool AsfactorySave)
{
    int rows = 0;
    if (inst) {
        rows += int(inst->Change_SerialNo()) + int(inst->Change_StationID()) + int(inst->Change_UserID());
        for (const LevelRow& row : kLevelRows)
            rows += int(inst->FlagValue(row.flag, 0) || inst->FlagValue(row.flag, 1));
        rows += int(inst->Change_Interval());
        // Same condition as the OI write in SendIntervalAndLists, so the count matches what is
        // sent.
        rows += int((inst->Change_CalInitialGo() || inst->Change_BumpInitialGo()) && inst->CalInitialGo() != -1
                    && inst->BumpInitialGo() != -1);
        for (int n = 0; n < clsInstrument::kListEntries; ++n)
            rows += int(inst->Change_StationList(n)) + int(inst->Change_UserList(n));
        rows += int(rows > 0); // the commit
    }
    return rows + int(AsfactorySave);
}

// A nonzero count equal to the last one reported is not reported again, so rows resent in later
// level passes produce no duplicate callback. Report(0) always reaches the callback when the total
// is positive.
void SettingsUpload::Report(int done)
{
    done = std::min(done, rowsTotal_);
    const bool told = done == rowsDone_ && done > 0;
    rowsDone_ = done;
    if (report_ && rowsTotal_ > 0 && !told)
        report_(rowsDone_, rowsTotal_);
}

// Does nothing once success is false. StDone sets written, and any other status clears success for
// the rest of the upload. written is never reset here.
void SettingsUpload::SendAndWait(bool& success, const QString& frame, bool& written)
{
    if (!success)
        return;
    if (engine_.SendAndWait(frame, LinkEngine::StWriting) == LinkEngine::StDone)
        written = true;
    else
        success = false;
}

// Frames the command with EOT and counts a row only when the write succeeded.
bool SettingsUpload::Send(Upload& run, const QString& commandText)
{
    SendAndWait(run.success, ZmFrame::BuildFrame(commandText, QChar(ZmFrame::EOT)), run.written);
    if (run.success)
        Report(rowsDone_ + 1);
    return run.success;
}

// Each change flag is cleared only after its own write went through, so a failed or skipped write
// leaves it set. The serial number is padded to 20 characters and the IDs to 16.
void SettingsUpload::SendIdentity(Upload& run, clsInstrument& inst)
{
    if (inst.Change_SerialNo() && Send(run, QStringLiteral("IN,W,") + Padded(inst.SerialNo(), 20)))
        inst.SetChange_SerialNo(false);
    if (inst.Change_StationID() && Send(run, QStringLiteral("XS,W,**,") + Padded(inst.StationID(), 16)))
        inst.SetChange_StationID(false);
    if (inst.Change_UserID() && Send(run, QStringLiteral("XZ,W,**,") + Padded(inst.UserID(), 16)))
        inst.SetChange_UserID(false);
}

void SettingsUpload::SendLevels(Upload& run, clsInstrument& inst)
{
    for (int pass = 0; pass < kLevelPasses; ++pass) {
        for (const LevelRow& row : kLevelRows) {
            // Skipping rows whose flags are already clear keeps later passes from resending rows
            // that are done.
            if (!inst.FlagValue(row.flag, 0) && !inst.FlagValue(row.flag, 1))
                continue;
            QString frame;
            try {
                frame = ZmFrame::BuildFrame(QLatin1String(row.code) + QLatin1String(",W,")
                                                + LevelText(inst, row.member, 0) + QLatin1Char(',')
                                                + LevelText(inst, row.member, 1),
                                            QChar(ZmFrame::EOT));
            } catch (const modGasCommon::ValueTooWide& e) {
                // Cutting the value would set another level: the row fails, nothing is sent.
                engine_.WriteSerialLog(
                    modMain::LoadReason(kTextValueRefused, {QLatin1String(row.code), QString::fromStdString(e.what())}));
                // Every later write is skipped: this is what ended the upload.
                if (run.success)
                    engine_.NoteFailure(modMain::LoadReason(kTextLevelNotSent, {QLatin1String(row.code)}));
                // Clearing success also skips every later pass and step. The failure note above is
                // recorded only for the first refused row, because success is false after that.
                run.success = false;
                continue;
            }
            SendAndWait(run.success, frame, run.written);
            if (pass == 0 && run.success) // a row sent again in a later pass is no further row
                Report(rowsDone_ + 1);
            // An echo-checked row is cleared only when the instrument's last answer equals the
            // sent frame. Otherwise its flags stay set for the next pass.
            if (run.success && (!row.echoChecked || frame == engine_.LastIrAnswer())) {
                inst.SetFlagValue(row.flag, 0, false);
                inst.SetFlagValue(row.flag, 1, false);
            }
        }
    }
}

void SettingsUpload::SendIntervalAndLists(Upload& run, clsInstrument& inst)
{
    // The interval is zero-padded to three digits: 5 gives "XP,W,005".
    if (inst.Change_Interval()
        && Send(run, QStringLiteral("XP,W,") + (QStringLiteral("000") + QString::number(inst.Intervals())).right(3)))
        inst.SetChange_Interval(false);
    // -1 stands for a value the instrument did not give: never sent.
    if ((inst.Change_CalInitialGo() || inst.Change_BumpInitialGo()) && inst.CalInitialGo() != -1
        && inst.BumpInitialGo() != -1
        && Send(run, QStringLiteral("OI,W,%1,%2").arg(inst.BumpInitialGo()).arg(inst.CalInitialGo()))) {
        // One frame carries both values, bump first, so both change flags are cleared together.
        inst.SetChange_BumpInitialGo(false);
        inst.SetChange_CalInitialGo(false);
    }
    // Station entries are sent before user entries, each numbered by EntryNumber and padded to 16
    // characters.
    for (int n = 0; n < clsInstrument::kListEntries; ++n)
        if (inst.Change_StationList(n)
            && Send(run, QStringLiteral("XS,W,") + EntryNumber(n) + QLatin1Char(',') + Padded(inst.StationList(n), 16)))
            inst.SetChange_StationList(n, false);
    for (int n = 0; n < clsInstrument::kListEntries; ++n)
        if (inst.Change_UserList(n)
            && Send(run, QStringLiteral("XZ,W,") + EntryNumber(n) + QLatin1Char(',') + Padded(inst.UserList(n), 16)))
            inst.SetChange_UserList(n, false);
}

bool SettingsUpload::SetInstrument(clsInstrument* iObj, bool AsfactorySave)
{
    Upload run;
    // The total is fixed before anything is sent, and Report(0) gives the caller the starting
    // point.
    rowsTotal_ = RowsToSend(iObj, AsfactorySave);
    rowsDone_ = 0;
    Report(0);
    const QString started = vb::NowText();
    QElapsedTimer clock;
    clock.start();

    if (iObj) {
        engine_.SetCancel(false);
        // success becomes true only when there is an instrument. With a null iObj every send,
        // including "FB,W,", is skipped and the failure line is logged.
        run.success = true;
        engine_.SetFilledInstrument(iObj);
        engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextUploadStarted, {started}));
        SendIdentity(run, *iObj);
        SendLevels(run, *iObj);
        SendIntervalAndLists(run, *iObj);
        // The commit is sent only when at least one write went through.
        if (run.written)
            Send(run, QStringLiteral("DW,W,"));
        // Nothing flagged: the upload reports no success, and the user is told it was not the link.
        if (run.success && !run.written && !AsfactorySave)
            engine_.NoteFailure(modMain::LoadReason(kTextNothingChanged));
    }
    // The factory write also sets written, so a factory save with nothing flagged can still return
    // true.
    if (AsfactorySave)
        Send(run, QStringLiteral("FB,W,"));

    // On success the progress jumps to the total in case fewer rows were counted on the way.
    if (run.success)
        Report(rowsTotal_);
    const QString now = vb::NowText();
    if (run.success) {
        engine_.WriteSerialLog(
            modMain::LoadMessageOrEmpty(kTextUploadFinished, {now, vb::ElapsedText(clock.elapsed() / 1000)}));
    } else {
        engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextUploadFailed, {now}));
    }
    // An upload that wrote nothing returns false even without a failed write.
    return run.written ? run.success : false;
}

bool SettingsUpload::SetDateTime(OleDate vData)
{
    QDate date;
    QTime time;
    if (!OleDateToParts(vData, date, time))
        return false; // no clock to set: nothing sent
    engine_.RestartTickCount();
    // Six two-digit fields, year modulo 100, then month, day, hour, minute and second, all
    // zero-padded.
    const QString stamp = QStringLiteral("%1%2%3%4%5%6")
                              .arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                              .arg(date.month(), 2, 10, QLatin1Char('0'))
                              .arg(date.day(), 2, 10, QLatin1Char('0'))
                              .arg(time.hour(), 2, 10, QLatin1Char('0'))
                              .arg(time.minute(), 2, 10, QLatin1Char('0'))
                              .arg(time.second(), 2, 10, QLatin1Char('0'));
    // Goes through Exchange, so it touches neither the progress count nor the Upload state.
    return engine_.Exchange(QStringLiteral("HC,W,") + stamp, LinkEngine::StWriting) == LinkEngine::StDone;
}

bool SettingsUpload::SetCheckData()
{
    engine_.RestartTickCount();
    // Same pattern as SetDateTime, with no data after the command.
    return engine_.Exchange(QStringLiteral("XH,W,"), LinkEngine::StWriting) == LinkEngine::StDone;
}
