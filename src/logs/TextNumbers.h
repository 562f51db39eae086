// The string-table texts that the log collections use, by name (see core/TextNumbers.h).
#pragma once

namespace logs {

inline constexpr int kTextNewData = 2001;  // "New Data! Name - ~1"

}  // namespace logs
