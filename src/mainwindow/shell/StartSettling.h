#pragma once
// The start settles the sample-file journals that a killed store or delete left, before anything
// else writes to the database. A delete of tens of thousands of logs leaves a journal whose
// settling takes many seconds, so it does not run behind a window that never comes: a progress
// window says what the start is doing, events go on being processed, and the program's end (a
// signal) stops the settling between two files. What was settled stays settled; the journal
// stays for the next start, which settles the rest (settling again what is done changes nothing).
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace db {
class Connection;
}

namespace shell {

struct StartSettling {
    QStringList problems;  // what could not be settled, one line each
    bool ended = false;    // the program's end stopped it before it was done
};

// Settles the journals beside the connection's database as logs::CompleteSampleFileJournals does;
// showProgress (when given) makes the window shown while it runs.
StartSettling SettleSampleFileJournals(db::Connection& conn, const QString& dataFolder,
                                       const std::function<std::unique_ptr<QWidget>()>& showProgress);

}  // namespace shell
