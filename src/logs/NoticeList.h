#pragma once
// The instruments whose new-data notice a log collection has given (only while the debug switch
// is on), each as its key: the serial number (12 characters), station ID (10) and user ID (10),
// each padded or cut. Keys compare with their outer spaces trimmed; a full list takes no more.
#include "core/Vb.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>

class NoticeList {
public:
    static constexpr int kSlots = 100;

    static QString Make(const QString& serialNo, const QString& stationId, const QString& userId)
    {
        auto fit = [](const QString& text, int size) { return text.leftJustified(size, QLatin1Char(' '), true); };
        return fit(serialNo, 12) + fit(stationId, 10) + fit(userId, 10);
    }

    bool Contains(const QString& key) const
    {
        const QString wanted = vb::Trim(key);
        return std::any_of(slots_.begin(), slots_.end(),
                           [&wanted](const QString& k) { return !k.isEmpty() && vb::Trim(k) == wanted; });
    }
    void Add(const QString& key)
    {
        const auto free = std::find_if(slots_.begin(), slots_.end(), [](const QString& k) { return k.isEmpty(); });
        if (free != slots_.end())
            *free = key;
    }
    // Adds the key unless the list holds it already; true when it did not (a new instrument).
    bool TakeNew(const QString& key)
    {
        if (Contains(key))
            return false;
        Add(key);
        return true;
    }
    void Clear() { slots_.fill(QString()); }

    const std::array<QString, kSlots>& Slots() const { return slots_; }
    // The keys held, in the order they came.
    QStringList Keys() const
    {
        QStringList keys;
        for (const QString& k : slots_) {
            if (!k.isEmpty())
                keys << k;
        }
        return keys;
    }

private:
    std::array<QString, kSlots> slots_;
};
