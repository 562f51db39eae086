// Feeds arbitrary bytes to the reader of the settings file ZL4.ini, as the file's bytes: the
// decoding (UTF-8, else Latin-1), the line and field splitting and every setting's reading.
// Reading never fails: a value it cannot take keeps its default, so only a crash or a sanitizer
// report is a finding; the settings read are touched so that nothing is optimised away.
#include "core/SettingsFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    modMain::Settings settings;
    modMain::ReadSettingsBytes(bytes, settings);
    qsizetype texts = settings.FactoryRecordSuffix.size() + settings.CommSettings.size()
                      + settings.DisplayFont.Name.size() + settings.DataLocation.size();
    for (const auto& channel : settings.GasTable) {
        for (const auto& choice : channel)
            texts += choice.Name.size() + choice.Unit.size();
    }
    for (const auto& gas : settings.GasInst)
        texts += gas ? gas->gasName.size() + gas->GasUnit.size() : 0;
    if (texts < 0)
        __builtin_trap();
    return 0;
}
