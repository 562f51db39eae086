// The string-table texts of the snapshot and leak-check logs, by name.
#pragma once

namespace snapshot {

inline constexpr int kTextNewData = 2001;  // "New Data! Name - ~1"

}  // namespace snapshot
