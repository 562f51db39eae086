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

// The reasons of the database's opening and of its lock file.
inline constexpr int kTextLeftoverNotRemoved = 20270;   // "~1: the empty file left by an interrupted creation ..."
inline constexpr int kTextNotPutInPlace = 20271;        // "~1: the new database cannot be put in place: ~2"
inline constexpr int kTextNoIdentityMade = 20272;       // "No identity could be made for the database ~1."
inline constexpr int kTextIdentityUnreadable = 20273;   // "The identity of the database cannot be read or stored; ..."
inline constexpr int kTextNoDatabaseFolder = 20274;     // "The database folder ~1 cannot be created. ..."
inline constexpr int kTextNoDataFolder = 20275;         // "The folder ~1 cannot be created. ..."
inline constexpr int kTextLockFailedNoDatabase = 20276; // "~1 The database is not used in this run, ..."
inline constexpr int kTextDatabaseReadOnly = 20277;     // "The database ~1 can only be read; ..."
inline constexpr int kTextNoDatabaseOpen = 20278;       // "No database is open: ..."
inline constexpr int kTextLockNotWritten = 20280;       // "The lock file ~1 cannot be written (~2)."
inline constexpr int kTextLockNotLocked = 20281;        // "The lock file ~1 cannot be locked (~2)."
inline constexpr int kTextLockKeptChanging = 20282;     // "The lock file ~1 kept changing while it was being locked."
inline constexpr int kTextFileNotWritten = 20283;       // "the file could not be written"
inline constexpr int kTextSettingsNotWritten = 20284;   // "The settings file ~1 cannot be written: ~2"

// What became of a line of a settings file that could not be taken as it stands.
inline constexpr int kTextBuiltInValueUsed = 20600;     // "the value cannot work; the built-in value ~1 is used instead"
inline constexpr int kTextBuiltInPassword = 20601;      // "it holds no password this program can check; the built-in ..."
inline constexpr int kTextEarlierPassword = 20602;      // "it holds no password this program can check; the password of ..."
inline constexpr int kTextSettingsLine = 20603;         // "The settings file ~1, line ~2 \"~3\": ~4."

// A settings file not read at all.
inline constexpr int kTextSettingsNotRead = 20800;      // "The settings file ~1 is not read: ~2. ..."
inline constexpr int kTextSettingsFileWord = 20801;     // "settings file"
inline constexpr int kTextNoSettingLine = 20802;        // "it leads to a file that holds no line of a settings ..."
// A settings file the exit does not write, as it was changed while the program ran.
inline constexpr int kTextSettingsLinkChanged = 20803;  // "it is a link that no longer leads to what the start read ..."
inline constexpr int kTextSettingsPutMeanwhile = 20804; // "~1; it was put there while the program ran ..."

}  // namespace modMain
