#pragma once
// A memory image of unwritten memory (0xFF) that a fuzz target keeps from one input to the next:
// a fresh image of 128 KB or more for every input costs more than most parses do.
#include <QByteArray>

#include <algorithm>
#include <cstring>

class FuzzImage {
public:
    explicit FuzzImage(qint64 size) : bytes_(size, '\xFF') {}

    // Every byte unwritten again, the image `size` bytes long (at most the size it was made with).
    void Blank(qint64 size = -1)
    {
        if (size >= 0)
            bytes_.resize(size);
        bytes_.fill('\xFF');
    }
    // `n` bytes of `data` at `at`, cut at the image's end.
    void Put(qint64 at, const char* data, qint64 n)
    {
        n = std::clamp<qint64>(n, 0, std::max<qint64>(bytes_.size() - at, 0));
        if (n > 0)
            std::memcpy(bytes_.data() + at, data, static_cast<size_t>(n));
    }
    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};
