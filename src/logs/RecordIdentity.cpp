/*
 * Opens a record's database: the program's own for an empty path.
 */
#include "logs/RecordIdentity.h"

#include "core/Database.h"

namespace logs {

db::Connection OpenRecordDatabase(const QString& path)
{
    return path.isEmpty() ? modMain::OpenDatabase() : db::Connection::Open(path);
}

}  // namespace logs
