// Feeds arbitrary bytes to the setting-change reader and the decoder of setting images. The first
// byte chooses the road: the bytes as the setting-change area of an image (then every pair of
// consecutive change rows is decoded as the data view will), or the rest split in two as the
// previous and the current image text of the decoder.
#include "logs/modBinaryDump.h"
#include "logs/settingchange/SettingDecoder.h"
#include "logs/settingchange/clsSettingEvents.h"

#include "FuzzImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace modBinaryDump;
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] % 2 == 0) {
        static FuzzImage image(kImageSize);
        image.Blank();
        image.Put(kSettingChanges.first, rest.constData(), std::min(kSettingChanges.last - kSettingChanges.first + 1, rest.size()));
        clsSettingEvents events;
        events.ReadBinaryImage(image.Bytes());
        for (const auto& e : events) {
            QString previous;
            for (int i = 0; i < e->DataCount(); ++i) {
                const QString current = e->Rows()[static_cast<size_t>(i)].SettingData;
                if (current.size() != 2 * settingchange::kImageBytes)
                    __builtin_trap();  // the reader always writes the whole image
                const auto r = settingchange::DecodeSettingChange(
                    previous.isEmpty() ? settingchange::BlankImageLike(current) : previous, current);
                if (!r.ok || r.lines.size() > settingchange::kMaxLines)
                    __builtin_trap();
                previous = current;
            }
        }
    } else {
        const qsizetype split = rest.isEmpty() ? 0 : static_cast<uint8_t>(rest[0]) * rest.size() / 256;
        const QString previous = QString::fromLatin1(rest.mid(1, split));
        const QString current = QString::fromLatin1(rest.mid(1 + split));
        const auto r = settingchange::DecodeSettingChange(previous, current);
        if (r.ok == !r.error.isEmpty() || r.lines.size() > settingchange::kMaxLines)
            __builtin_trap();
    }
    return 0;
}
