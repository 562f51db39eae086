// The string-table texts of the setting-change log, by name (see core/TextNumbers.h).
#pragma once

namespace settingchange {

inline constexpr int kTextNewData = 2001;  // "New Data! Name - ~1"

}  // namespace settingchange
