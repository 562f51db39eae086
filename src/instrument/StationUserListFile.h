// The station and user list files: 128 lines "k,text", one per list entry, that the detail
// settings dialog exports and imports. Plain functions over the grid's texts, so the dialog
// only shows the file dialogs and the messages.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

class clsInstrument;

namespace StationUserListFile {

inline constexpr int kEntries = 128;
inline constexpr int kMaxEntryLength = 16;

enum class ListKind { Station, User };

// The valid form of a station or user ID: at most 16 characters, each a blank, "-", "_", "/",
// ">", "<", a digit or a capital letter A to Z. An empty entry is valid.
bool IsValidListEntry(const QString& entry);

// Writes entries 0..127 as lines "1,text" to "128,text", each ending in CR LF, UTF-8. The file
// is written to a temporary file and renamed over the old one once all of it is on the disk, so a
// failed export (a full disk too) leaves the previous file as it was. Missing entries are written
// empty. False with errorText (the file and the system's reason) on failure.
bool ExportList(const QString& path, const QStringList& entries, QString* errorText = nullptr);

struct ImportResult {
    bool ok = false;        // the file was read to its end (or to its 128th line)
    int linesRead = 0;      // entries 0..linesRead-1 were replaced and flagged
    QString errorText;      // why the import stopped, when !ok
    // The judgement of every entry 0..127 after the import, imported or not, also after a
    // failure: the dialog colours the cells from it.
    std::array<bool, kEntries> valid{};
};

// Reads up to 128 lines of the file into entries (resized to 128 when shorter): the n-th line
// sets entry n-1 whatever number it begins with; the fields after the first, split at "," and
// TAB, joined with ",", are the entry text (empty when the line has fewer than two fields).
// Every entry read raises Change_StationList(n-1) or Change_UserList(n-1) of localInstrument,
// also when its text did not change. A failure part-way (unreadable file, a line the tokenizer
// cannot split) keeps the entries read so far, flagged, and still judges all 128.
ImportResult ImportList(const QString& path, QStringList& entries, clsInstrument& localInstrument,
                        ListKind kind);

// The judgement of all 128 entries (missing entries count as empty, so valid).
std::array<bool, kEntries> JudgeEntries(const QStringList& entries);

}  // namespace StationUserListFile
