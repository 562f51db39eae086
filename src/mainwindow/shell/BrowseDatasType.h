// The stored log chosen for viewing: its Log_Head row, its type, the list item and query it
// came from, and one record object per log type, each made empty on first use so that a user
// never finds one missing. The main window owns one; the record kinds whose classes are not
// part of the program yet are added here as they arrive.
#pragma once

#include "logs/LogHeadQuery.h"
#include "logs/events/EventRecord.h"
#include "logs/history/clsHistory.h"
#include "logs/settingchange/clsSettingEvent.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "logs/snapshot/clsLeak.h"
#include "logs/snapshot/clsSnapShot.h"

#include <QString>
#include <memory>

// A record member that is created (empty, without arguments) when it is first reached.
template <class T>
class LazyRecord {
public:
    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }
    T& Get()
    {
        if (!object_)
            object_ = std::make_unique<T>();
        return *object_;
    }
    bool Exists() const { return object_ != nullptr; }
    void Reset() { object_.reset(); }

private:
    std::unique_ptr<T> object_;
};

class BrowseDatasType {
public:
    int64_t SeqNo = 0;  // the Log_Head key (64-bit, as every stored key)
    int32_t Types = 0;
    QString Keys;
    logs::LogCondition Sql;  // the condition of the folder that lists a browsed leak check
    LazyRecord<clsInterval> Interval;
    LazyRecord<clsAlarm> Alarm;
    LazyRecord<clsSettingEvent> Setting;
    LazyRecord<clsAlarmEvent> AlarmEvent;
    LazyRecord<clsTroubleEvent> Trouble;
    LazyRecord<clsPowerEvent> Power;
    LazyRecord<clsSnapShot> Snap;      // snapshots (type 11)
    LazyRecord<clsLeak> Leak;          // leak checks (type 13)
    LazyRecord<clsSnapShot> Benzene;   // benzene-select snapshots (type 16)
    LazyRecord<clsHistory> History;

    QString ModelName() const { return modelName_; }
    // Stores the name and passes it on to the alarm-trend record (made when missing).
    void SetModelName(const QString& name)
    {
        modelName_ = name;
        Alarm->SetModelName(name);
    }

private:
    QString modelName_;
};
