// The log types of stored logs as the Data page, the detail view and the Data View share them:
// each Log_Head.Types code with the letter that ends a log's list key, the letter that ends its
// month's type-folder key, the folder text, the list icon and where its rows lie. The rows are
// in the order in which type folders appear under a month. Letters are compared with case.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace library {

// How the rows of one log are found when it is deleted on its own.
enum class Family {
    Trend,   // its Log_Head row, its detail rows and its sample file
    Record,  // its Log_Head row and its detail rows
    Span,    // every reading of the instrument's power-on span, each with its own Log_Head row
};

struct LogType {
    int32_t types;
    QChar itemLetter;
    QChar folderLetter;
    int folderText;           // string-table number
    const char* icon;         // the list icon (interval and alarm trends choose by Sampling)
    Family family;
    const char* detailTables; // the tables whose RelNo points to the log, "|" between them
    bool serviceOnly;         // the folder is shown only in service mode
};

std::span<const LogType> LogTypeTable();
const LogType* TypeByCode(int32_t types);
const LogType* TypeByItemLetter(QChar letter);
const LogType* TypeByFolderLetter(QChar letter);
QStringList DetailTables(const LogType& type);

// The eleven detail tables a folder, model or store delete clears by RelNo, whatever the type.
const QStringList& FolderDeleteTables();

// Letters of the grouping nodes.
inline constexpr QChar kRootLetter = u'#';
inline constexpr QChar kSerialLetter = u'S';
inline constexpr QChar kStationLetter = u'T';
inline constexpr QChar kUserLetter = u'U';
inline constexpr QChar kMonthLetter = u'M';

// The last character of a key, or a null character for an empty key (keys end in their letter).
QChar LetterOf(const QString& key);

}  // namespace library
