// The string-table texts that core uses, by name (the table itself is strings/strings_*.txt,
// read through modMain::LoadMessage). Each folder names the texts it uses in a header like
// this one; a text used by several folders is named in the lowest of them.
#pragma once

namespace modMain {

inline constexpr int kTextAlreadyStarted = 99;  // "It has already started."
inline constexpr int kTextLanguage = 101;  // "EN"
inline constexpr int kTextDatabaseInUse = 300;  // "A data base is being used for ~2 on ~1."
inline constexpr int kTextProgramTitle = 5001;  // "ZL-4 - Data Logger Management Program"
inline constexpr int kTextDatabaseError = 5369;  // "Database error. ~1"
inline constexpr int kTextForeignDatabase = 5375;  // "~1 is not a database of this program. ..."

}  // namespace modMain
