#pragma once
// What every log record class holds alike to be found and stored: its key, its SeqNo and model
// in the database, the instrument it came from, the database it stores into and reloads from,
// and the outcome of the last store or reload (Error, FailLine). Also the two ways a record
// reaches its database on its own: a connection of its own, and a batch of its own.
#include "logs/LogStore.h"
#include "platform/db/Sqlite.h"

#include <QFileInfo>
#include <QString>

#include <cstdint>

class clsInstrument;

namespace logs {

// The database at path; the program's database when path is empty.
db::Connection OpenRecordDatabase(const QString& path);

class RecordIdentity {
public:
    QString Key() const { return key_; }
    void SetKey(const QString& key) { key_ = key; }
    int64_t SeqNo() const { return seqNo_; }
    void SetSeqNo(int64_t seqNo) { seqNo_ = seqNo; }
    QString ModelName() const { return modelName_; }
    void SetModelName(const QString& name) { modelName_ = name; }
    clsInstrument* Instrument() const { return instrument_; }
    void SetInstrument(clsInstrument* instrument) { instrument_ = instrument; }
    bool Error() const { return error_; }
    void SetError(bool value) { error_ = value; }
    // Why the last store or reload failed (empty when it did not).
    QString FailLine() const { return failLine_; }
    // The database this record stores into and reloads from.
    QString DatabasePath() const { return databasePath_; }
    void SetDatabasePath(const QString& path) { databasePath_ = path; }

protected:
    RecordIdentity() = default;
    ~RecordIdentity() = default;
    RecordIdentity(const RecordIdentity&) = default;
    RecordIdentity& operator=(const RecordIdentity&) = default;
    RecordIdentity(RecordIdentity&&) = default;
    RecordIdentity& operator=(RecordIdentity&&) = default;

    // store(conn) over a connection of the record's own to DatabasePath(); a database that cannot
    // be opened is the record's failure (Error, FailLine).
    template <class Store>
    void StoreOverOwnConnection(Store&& store)
    {
        try {
            db::Connection conn = OpenRecordDatabase(databasePath_);
            store(conn);
        } catch (const db::Error& e) {
            error_ = true;
            failLine_ = e.Text();
        }
    }
    // store(batch) in a batch of its own over conn, committed unless the record then reports
    // Error; a batch that cannot begin or commit is the record's failure.
    template <class Store>
    void StoreInOwnBatch(db::Connection& conn, Store&& store)
    {
        StoreInBatch(conn, store, error_, failLine_);
    }

    // What an empty DatabasePath() means to a reload over a connection of its own.
    enum class EmptyPath { NothingToLoad, ProgramDatabase };
    // load(conn) over a connection of the record's own: without a database file nothing happens
    // (true); a database that fails gives false with FailLine.
    template <class Load>
    bool ReLoadOverOwnConnection(Load&& load, EmptyPath empty = EmptyPath::NothingToLoad)
    {
        const bool programDatabase = empty == EmptyPath::ProgramDatabase && databasePath_.isEmpty();
        if (!programDatabase && !QFileInfo::exists(databasePath_))
            return true;
        try {
            db::Connection conn = OpenRecordDatabase(databasePath_);
            return load(conn);
        } catch (const db::Error& e) {
            failLine_ = e.Text();
            return false;
        }
    }

    QString key_;
    int64_t seqNo_ = 0;
    QString modelName_;
    clsInstrument* instrument_ = nullptr;
    QString databasePath_;
    bool error_ = false;
    QString failLine_;
};

}  // namespace logs
