// A stored log that could not be reloaded, told as every view of it tells it: a sample file that
// cannot be read (gone, unreadable, or what is no sample file of the store's: a link, a FIFO, a
// folder) in the File Error box with its own reason, anything else as a database error.
#pragma once

#include <QString>

class QWidget;
namespace logs {
class RecordIdentity;
}

namespace dataview {

struct ReloadFailure {
    QString why;
    bool sampleFile = false;  // why is the sample file's reason; otherwise the database's
};

// Why the reload of record failed: the reason of its sample file (when it has one) when that
// file cannot be read, else the record's fail line.
ReloadFailure ReloadFailureOf(const logs::RecordIdentity& record, const QString& sampleFile);

// The failure's message box over parent; the hourglass, when it is up, gives way to it meanwhile.
void TellReloadFailure(QWidget* parent, const ReloadFailure& failure);

}  // namespace dataview
