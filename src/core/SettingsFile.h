#pragma once
// ZL4.ini: lines of a key and its values separated by TABs; "'" encloses a text, ";" starts a
// comment. Read at start-up into modMain::Settings, written anew, whole, at exit.
//
// Reading never stops early: a value that is not a number, or a number too large for its setting,
// takes that value's default and the next values and lines are still read; a "Gas Inst" or "ChgGas"
// line whose channel or choice lies outside the tables is skipped.
// Writing goes to a temporary file that replaces the old one only when all of it is on the disk
// (SafeSaveFile): a full disk keeps the old file.
#include "core/Settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace modMain {

// The settings file of a folder: the folder, a separator unless it ends in one, "ZL4.ini".
QString SettingsFilePath(const QString& folder);

// Applies every setting line of the text to settings (lines end in CR LF, LF or a lone CR).
void ReadSettingsText(const QString& text, Settings& settings);
// Applies the settings of a file's bytes: UTF-8, or Latin-1 when they are not UTF-8.
void ReadSettingsBytes(const QByteArray& bytes, Settings& settings);
// Reads the file when it is an ordinary file; nothing changes when there is none or it cannot be read.
void ReadSettingsFile(const QString& path, Settings& settings);

// The complete file as written, lines ended by CR LF; "Last update" shows now. Execute Count is
// written one higher than settings holds. The password line holds the stored hash, or a new hash
// of the built-in password when none is stored.
QString SettingsFileText(const Settings& settings, const QDateTime& now);
// Writes the file; returns the empty text on success, else the error text (the old file is kept).
QString WriteSettingsFile(const QString& path, const Settings& settings,
                          const QDateTime& now = QDateTime::currentDateTime());

// The program's own reading and writing: ZL4.ini in the application folder, CurrentSettings.
void LoadSettingsFile(const QString& appFolder);
QString SaveSettingsFile(const QString& appFolder);

}  // namespace modMain
