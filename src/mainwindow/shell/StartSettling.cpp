#include "mainwindow/shell/StartSettling.h"

#include "core/EndRequest.h"
#include "logs/FileJournal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace shell {

namespace {

// Thrown out of the settling when the program is ending: it unwinds before the next file is
// touched, and the journal, removed only once every file is settled, stays.
struct SettlingEnded {};

// Lets events through during the settling: every so many files or milliseconds, whichever comes
// first, so that the window paints and a signal is heard however fast or slow a file is.
class EventTurns {
public:
    void Turn()
    {
        if (++files_ % kFiles != 0 && clock_.isValid() && clock_.elapsed() < kMilliseconds)
            return;
        clock_.start();
        QCoreApplication::processEvents();
    }

private:
    static constexpr int kFiles = 64;
    static constexpr qint64 kMilliseconds = 20;
    int files_ = 0;
    QElapsedTimer clock_;
};

}  // namespace

StartSettling SettleSampleFileJournals(db::Connection& conn, const QString& dataFolder,
                                       const std::function<std::unique_ptr<QWidget>()>& showProgress)
{
    StartSettling out;
    if (endrequest::Asked()) {
        out.ended = true;
        return out;
    }
    // Shown at the first file a journal names: a start with nothing to settle shows no window.
    std::unique_ptr<QWidget> progress;
    EventTurns turns;
    try {
        out.problems = logs::CompleteFileJournals(conn, dataFolder, [&](const QString& path, bool folder) {
            if (!progress && showProgress)
                progress = showProgress();
            turns.Turn();
            if (endrequest::Asked())
                throw SettlingEnded{};
            return logs::SampleFileOwned(conn, dataFolder, path, folder);
        });
    } catch (const SettlingEnded&) {
        out.ended = true;
    }
    return out;
}

}  // namespace shell
