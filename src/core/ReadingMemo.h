// What was worked out for a reading, kept by the reading's bits (and any other bits of a key):
// a log holds few distinct readings (a sensor's steps, oxygen at 20.9 for hours), so the text or
// the plotted number of each is made once for tens of thousands of samples.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

template <class Value, int kBits = 9>
class ReadingMemo {
public:
    // The key of a reading: its bits, and `extra` (a range flag) above them.
    static uint64_t Key(float reading, uint32_t extra = 0)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &reading, sizeof bits);
        return uint64_t{extra} << 32 | bits;
    }

    // The value kept for the key, else make() kept for it.
    template <class Make>
    const Value& Get(uint64_t key, Make&& make)
    {
        // Up to four slots from the key's own, so that keys falling on one slot do not push each
        // other out; a new key takes the first free one, else its own.
        const size_t home = Slot(key);
        Entry* free = nullptr;
        for (size_t i = 0; i < kProbes; ++i) {
            Entry& e = entries_[(home + i) & (entries_.size() - 1)];
            if (e.used && e.key == key)
                return e.value;
            if (!e.used && free == nullptr)
                free = &e;
        }
        Entry& e = free != nullptr ? *free : entries_[home];
        e.value = make();
        e.key = key;
        e.used = true;
        return e.value;
    }

private:
    static constexpr size_t kProbes = 4;
    // The key's bits mixed (readings differ mostly in their high bits).
    static size_t Slot(uint64_t key)
    {
        uint64_t h = key;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        return static_cast<size_t>(h >> (64 - kBits));
    }
    struct Entry {
        uint64_t key = 0;
        bool used = false;
        Value value{};
    };
    std::array<Entry, size_t{1} << kBits> entries_{};
};
