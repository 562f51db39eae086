// The export text of the log the Data View shows, for the clipboard and for a file: the
// dispatch by log type over the layouts, and the function the Data View's hook calls.
#pragma once

#include "mainwindow/dataview/DataViewHooks.h"
#include "mainwindow/export/ExportLines.h"

#include <optional>

namespace exporttext {

// What a build reads besides the request: the debug switch and the database of the event logs.
struct ExportEnvironment {
    bool debugControls = false;
    QString databasePath;
    TextTable text = StringTableText;
};

// Builds the text of the request's browsed log into the sink (throws SinkRefused or a build
// failure). A type without a layout gives the empty text. With forFile the text is the file's:
// the types that are not streamed end in one CR LF more.
void BuildExportText(const dataview::ExportRequest& request, const ExportEnvironment& env, const TextSink& sink);

// The Data View's hook (DataViewHooks::MakeExportText): the text with the program's debug switch
// and database. A build failure shows its description and gives false; a refused piece gives
// false without a message (the sink's owner knows why).
bool MakeExportText(const dataview::ExportRequest& request, const TextSink& sink);

// Writes the text that `make` builds (MakeExportText, ExportAlarmTrend ...) into the file at
// path through a temporary file, the pieces streamed as they come: the file is replaced only
// when the text was built whole and every byte is on the disk, so a failure keeps the old file.
// A write failure shows the file error with the path and the system's reason; a build failure
// has shown its own message. True when the file was written.
bool SaveExportFile(const QString& path, const std::function<bool(const TextSink&)>& make);
// The text that `make` builds, collected; nothing when it failed (so a copy leaves the clipboard
// as it was).
std::optional<QString> CollectExportText(const std::function<bool(const TextSink&)>& make);

}  // namespace exporttext
