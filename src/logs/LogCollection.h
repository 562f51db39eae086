#pragma once
// A keyed collection of log records in the order they were added (the record classes'
// collections: clsIntervals, clsAlarms, ...). Records are shared, so a record a caller still
// holds stays usable after Remove or Clear.
//
// A collection's reader (ReadBinaryLog / ReadBinaryImage) only fills records in memory: it never
// writes or creates a file or folder. Files that belong to a log are written when the log is
// stored (UpdateAll, or the record's Update), after its rows are in (logs/LogStore.h).
#include "logs/LogStore.h"
#include "logs/modBinaryDump.h"
#include "platform/db/Sqlite.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

class clsInstrument;

template <typename Record>
class LogCollection {
public:
    using Ptr = std::shared_ptr<Record>;

    QString ModelName() const { return modelName_; }
    void SetModelName(const QString& name) { modelName_ = name; }
    clsInstrument* Instruments() const { return instrument_; }
    void SetInstruments(clsInstrument* instrument) { instrument_ = instrument; }
    // What a reader could not read or had to leave out, one line per problem.
    QString FailLine() const { return failLine_; }
    // The last reader could not load the memory-image file at all (its FailLine says why): the
    // image's logs are unknown, which is no image without logs.
    bool ImageUnread() const { return imageUnread_; }
    void SetFailLine(const QString& text) { failLine_ = text; }
    QString MessageString() const { return messageString_; }
    void SetMessageString(const QString& text) { messageString_ = text; }
    // The logs a reader met but left out, since their header was refused (a serial number that is
    // no ID text, say): how many, and one line each with the record's key and the reason. The
    // lines are lines of FailLine() as well, so the communication log shows them where it shows
    // the reader's other problems.
    int RefusedCount() const { return static_cast<int>(refusals_.size()); }
    QStringList RefusalLines() const
    {
        QStringList lines;
        for (const Refusal& r : refusals_)
            lines << r.line;
        return lines;
    }

    // A new record under key (which must not be present yet: std::invalid_argument).
    Ptr Add(const QString& key, int64_t seqNo = 0)
    {
        if (Item(key))
            throw std::invalid_argument("a record with this key is already in the collection");
        auto record = std::make_shared<Record>();
        record->SetKey(key);
        record->SetSeqNo(seqNo);
        record->SetModelName(modelName_);
        if (instrument_)
            record->SetInstrument(instrument_);
        items_.push_back(record);
        return record;
    }
    // 1-based index; nullptr outside 1..Count.
    Ptr Item(int index) const
    {
        return index >= 1 && index <= Count() ? items_[static_cast<size_t>(index - 1)] : nullptr;
    }
    Ptr Item(const QString& key) const
    {
        for (const Ptr& r : items_) {
            if (r->Key() == key)
                return r;
        }
        return nullptr;
    }
    int Count() const { return static_cast<int>(items_.size()); }
    void Remove(int index)
    {
        if (index < 1 || index > Count())
            throw std::out_of_range("no record at this index");
        items_.erase(items_.begin() + (index - 1));
    }
    void Remove(const QString& key)
    {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i]->Key() == key) {
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
        throw std::out_of_range("no record under this key");
    }
    void Clear() { items_.clear(); }

    // Stores every record (its Update over one StoreBatch) through one connection in one
    // transaction, each log with its files whole or absent; returns how many records reported
    // Error. When the final commit fails, every record reports it (the files the batch wrote are
    // taken back) and FailLine says why.
    int UpdateAll(db::Connection& conn)
    {
        try {
            logs::StoreBatch batch(conn);
            const int errors = UpdateAll(batch);
            batch.Commit();
            return errors;
        } catch (const db::Error& e) {
            AddFailLine(e.Text());
            for (const Ptr& r : items_)
                r->SetError(true);
            return Count();
        }
    }
    // Stores every record into a batch that the caller commits (a download's stores of every
    // type in one transaction); returns how many records reported Error. Throws db::Error when
    // the batch itself fails.
    int UpdateAll(logs::StoreBatch& batch)
    {
        int errors = 0;
        for (const Ptr& r : items_) {
            r->Update(batch);
            errors += r->Error() ? 1 : 0;
        }
        return errors;
    }
    void SetSelectedItem(const Ptr& record) { selectedKey_ = record ? record->Key() : QString(); }
    Ptr SelectedItem() const { return selectedKey_.isEmpty() ? nullptr : Item(selectedKey_); }

    typename std::vector<Ptr>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<Ptr>::const_iterator end() const { return items_.end(); }

protected:
    // The record under key, added when missing, cleared for a new parse; the key stays its key.
    Ptr TakeForParse(const QString& key)
    {
        ForgetRefusal(key);  // read again: refused again, or not
        Ptr record = Item(key);
        if (!record)
            record = Add(key, 0);
        record->ClearDatas();
        record->SetKey(key);
        record->SetModelName(modelName_);
        if (instrument_)
            record->SetInstrument(instrument_);
        return record;
    }
    // Loads the memory-image file and hands it to the collection's image reader. A short, long or
    // unreadable file is a fail line; what could be loaded is still read.
    template <typename ImageReader>
    bool ReadImageFile(const QString& path, ImageReader&& readImage, qint64 size = modBinaryDump::kImageSize)
    {
        QByteArray image;
        QString problem;
        const bool loaded = modBinaryDump::LoadImage(path, image, &problem, size);
        imageUnread_ = !loaded;
        if (!problem.isEmpty())
            AddFailLine(problem);
        return loaded && readImage(image);
    }
    void AddFailLine(const QString& line)
    {
        if (!failLine_.isEmpty())
            failLine_ += QLatin1Char('\n');
        failLine_ += line;
    }
    // The log under key was left out: line names the key and says why.
    void RefuseLog(const QString& key, const QString& line)
    {
        ForgetRefusal(key);
        refusals_.push_back({key, line});
        AddFailLine(line);
    }

    struct Refusal {
        QString key;
        QString line;
    };
    void ForgetRefusal(const QString& key)
    {
        std::erase_if(refusals_, [&key](const Refusal& r) { return r.key == key; });
    }

    std::vector<Ptr> items_;
    std::vector<Refusal> refusals_;
    QString modelName_;
    clsInstrument* instrument_ = nullptr;
    QString failLine_;
    bool imageUnread_ = false;
    QString messageString_;
    QString selectedKey_;
};
