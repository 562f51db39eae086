#pragma once
// ZL4.ini: lines of a key and its values separated by TABs; "'" encloses a text, ";" starts a
// comment. Read at start-up into modMain::Settings, written anew, whole, at exit.
//
// Reading never stops early: a value that is not a number, or a number too large for its setting,
// takes that value's default and the next values and lines are still read; a "Gas Inst" or "ChgGas"
// line whose channel or choice lies outside the tables is skipped.
// A value the program cannot work with (a link time-out or retry count below 1, serial settings the
// port cannot take, a print width outside 1 to 100, a password line that holds no password hash)
// gives way to the built-in value, and the reading reports the line, so that the user learns of
// it; the built-in value is what the next write stores.
// Writing goes to a temporary file that replaces the old one only when all of it is on the disk
// (SafeSaveFile): a full disk keeps the old file.
#include "core/Settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

struct stat;

namespace ownfiles {
struct Kind;
}

namespace modMain {

// The settings file of a folder: the folder, a separator unless it ends in one, "ZL4.ini".
QString SettingsFilePath(const QString& folder);

// A line whose value the program cannot work with; the setting took its built-in value instead.
struct ReplacedLine {
    int number = 0;   // the file's first line is 1
    QString line;     // the line as read, TABs shown as blanks (of the password line only its key)
    QString outcome;  // what holds instead, as the user is told

    bool operator==(const ReplacedLine&) const = default;
};

// Applies every setting line of the text to settings (lines end in CR LF, LF or a lone CR); returns
// the lines whose value gave way to the built-in one, in the order of the text.
QList<ReplacedLine> ReadSettingsText(const QString& text, Settings& settings);
// Applies the settings of a file's bytes: UTF-8, or Latin-1 when they are not UTF-8. *taken, when
// given, counts the lines whose key the program knows.
QList<ReplacedLine> ReadSettingsBytes(const QByteArray& bytes, Settings& settings, int* taken = nullptr);
// The most bytes a settings file may hold to be read. The program writes about 3 KB (a folder path
// and a font name of the longest kind bring it near 10 KB), and comments a user adds by hand stay
// far below a megabyte: a larger file is no settings file (a file saved over it by mistake, one
// grown without end), and reading it whole would cost seconds and memory before the window shows.
inline constexpr qint64 kMaxSettingsFileBytes = qint64(1) << 20;

// The settings file as the rule for the program's own files names it in a reason.
const ownfiles::Kind& SettingsFileKind();

// What is at the settings file's name as far as a link there goes: a link kept on purpose is
// followed both ways, but the exit writes through it only into the file the start read, never
// into one put there or linked to while the program ran.
struct SettingsFileFound {
    bool link = false;   // a symbolic link is at the name
    bool leadsToFile = false;  // it leads to a file, which device and inode name; else they name the link
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const SettingsFileFound&) const = default;
};
// What is at path now; read, when given, describes the file a reading through the link took.
SettingsFileFound FindSettingsFile(const QString& path, const struct stat* read = nullptr);

// Reads the file when it is an ordinary file (a link is followed to one); nothing changes when
// there is none, it cannot be read, or it is no ordinary file (a FIFO is not waited on). A file
// over kMaxSettingsFileBytes is not read either, nor one that a link leads to and that holds
// bytes but no line of a settings file (someone's own file, which the exit must not write over);
// *refused, when given, tells why ("" else). *found, when given, is what the reading found at path.
QList<ReplacedLine> ReadSettingsFile(const QString& path, Settings& settings, QString* refused = nullptr,
                                     SettingsFileFound* found = nullptr);
// The status-box text for a replaced line of the file at path.
QString ReplacedLineText(const QString& path, const ReplacedLine& replaced);

// The complete file as written, lines ended by CR LF; "Last update" shows now. Execute Count is
// written one higher than settings holds. The password line holds the stored hash, or a new hash
// of the built-in password when none is stored.
QString SettingsFileText(const Settings& settings, const QDateTime& now);
// Writes the file; returns the empty text on success, else the error text (the old file is kept).
QString WriteSettingsFile(const QString& path, const Settings& settings,
                          const QDateTime& now = QDateTime::currentDateTime());

// The program's own reading and writing: ZL4.ini in the application folder, CurrentSettings.
// The reading returns a text for each replaced line, for the status box, and one for a file it
// refused (far too large, no file, no settings file behind a link); such a file is kept as it is:
// the writing of this run leaves it alone (the user may still want what it holds), and the
// built-in settings apply meanwhile. The writing goes through a link only into the file the
// reading found there (or, where the link led to nothing, the same link still leading to
// nothing); what was put at the name while the program ran (a link, a FIFO, a device) is kept as
// it is, and the writing's error text says so.
QStringList LoadSettingsFile(const QString& appFolder);
QString SaveSettingsFile(const QString& appFolder);

}  // namespace modMain
