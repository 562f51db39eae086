/*
 * Turns one node of a LogTree into the rows the Data page's list shows. Any node other than a type
 * folder gives one folder item per child node (GroupingList). A type folder gives one item per
 * Log_Head row that its condition selects; IconOf picks each row's icon and may drop the row.
 * Span-family folders read their rows in date order and fold every reading whose power-on span has
 * the same serial and start into one item, reading each serial's power events only once. Folder
 * items end sorted by name, keeping read order among equal names.
 */
#include "mainwindow/library/LogList.h"

#include "core/VbDate.h"
#include "core/modMain.h"
#include "logs/snapshot/PowerOnSpan.h"
#include "mainwindow/library/LogTypes.h"
#include "mainwindow/library/TextNumbers.h"

#include <algorithm>
#include <map>

namespace library {

using modMain::LoadMessage;

// A type folder shows its log type's folder message, and an unknown type code gives an empty text;
// every other node shows its own text.
QString FolderItemText(const Node& child)
{
    if (child.kind == NodeKind::TypeFolder) {
        const LogType* type = TypeByCode(child.types);
        return type ? LoadMessage(type->folderText) : QString();
    }
    return child.text;
}

// Root nodes, and any kind not listed, fall through to the plain "DataName" header.
QString FolderItemHeader(const Node& child)
{
    switch (child.kind) {
    case NodeKind::Serial: return LoadMessage(kTextSerialNo);
    case NodeKind::Station: return LoadMessage(kTextStationId);
    case NodeKind::User: return LoadMessage(kTextUserId);
    case NodeKind::Month: return QStringLiteral("(MM/YY)");
    case NodeKind::TypeFolder: return LoadMessage(kTextFolderHeader);
    case NodeKind::Root: break;
    }
    return QStringLiteral("DataName");
}

namespace {

// The header of column 1 is rewritten for each child, so the last child's kind decides it; without
// children it stays "DataName". Each item gets two empty sub texts, one each for columns 2 and 3.
ListFill GroupingList(const LogTree& tree, const Node& node)
{
    ListFill fill;
    fill.kind = ListKind::Grouping;
    fill.columns = {{QStringLiteral("1 C"), QStringLiteral("DataName"), 0.3},
                    {QStringLiteral("2 C"), QStringLiteral("Type"), 0.25},
                    {QStringLiteral("3 C"), QStringLiteral("Date/Time"), 0.44}};
    for (int c : node.children) {
        const Node& child = tree.nodes[static_cast<size_t>(c)];
        fill.columns[0].header = FolderItemHeader(child);
        ListItem item;
        item.key = child.key;
        item.text = FolderItemText(child);
        item.icon = QStringLiteral("CloseFolder");
        item.smallIcon = QStringLiteral("OpenFolder");
        item.sub = {QString(), QString()};
        item.node = c;
        fill.items.push_back(std::move(item));
    }
    return fill;
}

// Type 1 needs a sampling of 0 to 2, which picks the icon (sampling 1 gives "Interval1"); a null
// or out-of-range sampling drops the row. For type 2, sampling 2 gets "Interval0" and anything
// else gets "Alarm0", and a null sampling or sampling 2 is listed only in debug mode. Every other
// type uses the icon from its table entry.
QString IconOf(const LogType& type, const db::Statement& q, int sampling, bool debugMode, bool* listed)
{
    *listed = true;
    const bool nullSampling = q.IsNull(sampling);
    const int64_t s = q.ColumnInt64(sampling);
    static const QString interval[] = {QStringLiteral("Interval0"), QStringLiteral("Interval1"),
                                       QStringLiteral("Interval2")};
    static const QString alarm = QStringLiteral("Alarm0");
    if (type.types == 1) {
        if (nullSampling || s < 0 || s > 2) {
            *listed = false;
            return {};
        }
        return interval[s];
    }
    if (type.types == 2) {
        if ((nullSampling || s == 2) && !debugMode)
            *listed = false;
        return s == 2 ? interval[0] : alarm;
    }
    return QString::fromLatin1(type.icon);
}

}  // namespace

// An index outside the tree, or a type folder whose code has no LogType, returns a default
// ListFill of kind None.
ListFill FillLogList(db::Connection& conn, const LogTree& tree, int index, const ListOptions& options)
{
    if (index < 0 || static_cast<size_t>(index) >= tree.nodes.size())
        return {};
    const Node& node = tree.nodes[static_cast<size_t>(index)];
    if (node.kind != NodeKind::TypeFolder)
        return GroupingList(tree, node);
    const LogType* type = TypeByCode(node.types);
    if (!type)
        return {};

    ListFill fill;
    fill.kind = ListKind::Folder;
    fill.sorted = true;
    fill.condition = node.condition;
    const bool span = type->family == Family::Span;
    if (span) {
        fill.columns = {{QStringLiteral("1 C"), QStringLiteral("Name"), 0.25},
                        {QStringLiteral("2 C"), QStringLiteral("SerialNo"), 0.16},
                        {QStringLiteral("3 C"), QStringLiteral("Start Date/Time"), 0.3},
                        {QStringLiteral("4 C"), QStringLiteral("End Date/Time"), 0.3}};
    } else {
        fill.columns = {{QStringLiteral("1 C"), QStringLiteral("Name"), 0.25},
                        {QStringLiteral("2 C"), QStringLiteral("SerialNo"), 0.16},
                        {QStringLiteral("3 C"), QStringLiteral("StationID"), 0.16},
                        {QStringLiteral("4 C"), QStringLiteral("UserID"), 0.15},
                        {QStringLiteral("5 C"), QStringLiteral("Date/Time"), 0.27}};
    }

    // Span folders read their rows in date order, so every reading of one span joins one item.
    // Only the columns the items show: the rows and their order are those of every column.
    db::Statement q = logs::OpenLogHeadColumns(
        conn,
        {QStringLiteral("SeqNo"), QStringLiteral("Names"), QStringLiteral("SerialNo"), QStringLiteral("StationID"),
         QStringLiteral("UserID"), QStringLiteral("Dates"), QStringLiteral("Sampling")},
        node.model, node.condition, span ? logs::LogOrder::Dates : logs::LogOrder::None);
    // These indexes follow the order of the column names passed to OpenLogHeadColumns above.
    const int cSeq = 0, cNames = 1, cSerial = 2, cStation = 3, cUser = 4, cDates = 5, cSampling = 6;
    std::map<QString, std::vector<snapshot::PowerEvent>> powerBySerial;  // read once per serial number
    struct SpanItem {
        size_t item;
        qint64 keyEnd;  // the end of the key reading's span
    };
    // Only dated readings register a span here, so a reading without a date always stands as an
    // item of its own.
    std::map<std::pair<QString, qint64>, SpanItem> spanItem;  // (serial, span start) -> item
    vb::GeneralDateTexts dateTexts;
    while (q.Step()) {
        bool listed = true;
        const QString icon = IconOf(*type, q, cSampling, options.debugMode, &listed);
        if (!listed)
            continue;
        const QString serial = q.ColumnText(cSerial);
        const bool hasDate = !q.IsNull(cDates);
        // A missing date is read as 0, and SpanAround still gets that 0 to find a span.
        const OleDate dates = hasDate ? OleDateFromDbText(q.ColumnText(cDates)) : 0;
        ListItem item;
        item.seqNo = q.ColumnInt64(cSeq);
        item.types = type->types;
        item.key = QString::number(item.seqNo) + u' ' + type->itemLetter;
        item.text = q.ColumnText(cNames).trimmed();
        item.icon = item.smallIcon = icon;
        item.model = node.model;
        if (!span) {
            item.sub = {serial, q.ColumnText(cStation), q.ColumnText(cUser),
                        hasDate ? dateTexts.Text(dates) : QString()};
            fill.items.push_back(std::move(item));
            continue;
        }
        auto found = powerBySerial.find(serial);
        if (found == powerBySerial.end())
            found = powerBySerial.emplace(serial, snapshot::ReadPowerEvents(conn, node.model, serial)).first;
        const auto [start, end] = snapshot::SpanAround(found->second, dates);
        const auto spanKey = std::make_pair(serial, OleDateToSeconds(start));
        const QString endText = hasDate ? dateTexts.Text(end) : QString();
        // The rows come in date order, so the end column (sub[2]) ends up showing the span end of
        // the last reading joined. The key moves only when a reading's span ends later than the
        // current key's. For example, if a 10:00 reading ends at 12:00 and an 11:00 reading ends
        // at 13:00, the 11:00 reading's SeqNo becomes the item's key.
        if (auto joined = spanItem.find(spanKey); joined != spanItem.end() && hasDate) {
            ListItem& span = fill.items[joined->second.item];
            span.sub[2] = endText;
            // A later reading without a switch-off after it reaches further than the key's span:
            // it becomes the key, so that opening and deleting the item take what it shows.
            if (OleDateToSeconds(end) > joined->second.keyEnd) {
                span.seqNo = item.seqNo;
                span.key = item.key;
                joined->second.keyEnd = OleDateToSeconds(end);
            }
            continue;
        }
        item.sub = {serial, hasDate ? dateTexts.Text(start) : QString(), endText};
        // The stored index stays valid during the loop because items are only appended; the sort
        // comes after the loop.
        if (hasDate)
            spanItem[spanKey] = {fill.items.size(), OleDateToSeconds(end)};
        fill.items.push_back(std::move(item));
    }
    // Logs are mostly stored in the order of their names: such a list is left as it is.
    const auto byName = [](const ListItem& a, const ListItem& b) { return a.text < b.text; };
    // The stable sort keeps logs with equal names in the order they were read.
    if (!std::is_sorted(fill.items.begin(), fill.items.end(), byName))
        std::stable_sort(fill.items.begin(), fill.items.end(), byName);
    fill.emptyFolder = fill.items.empty();
    return fill;
}

}  // namespace library
