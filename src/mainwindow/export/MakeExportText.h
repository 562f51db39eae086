// The export text of the log the Data View shows, for the clipboard and for a file: the
// dispatch by log type over the layouts, and the function the Data View's hook calls.
#pragma once

#include "mainwindow/dataview/DataViewHooks.h"
#include "mainwindow/export/ExportLines.h"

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

}  // namespace exporttext
