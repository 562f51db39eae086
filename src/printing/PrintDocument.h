// The document a job draws: a PDF file, or a queue's job. Either is drawn in memory first; only a
// finished document is written out, and only when every byte of it is on the disk does it become
// the chosen file (replacing an older one by a single rename) or go to the queue, so a job that
// fails or is aborted leaves no partial file, no job, and an older file as it was. A queue's job
// is handed to `lp` with the window alive and a progress window with Cancel (QueueCommand.h).
#pragma once

#include "platform/print/Surface.h"
#include "printing/PrinterChoice.h"

#include <QString>

#include <memory>

namespace printing {

class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    virtual print::Surface& Page() = 0;
    // Ends the document: the file takes its place or the queue takes the job. False (with the
    // reason) when that failed or was cancelled; nothing is left behind then.
    virtual bool Finish(QString* why) = 0;
    // Whether the last Finish was cancelled (Cancel pressed, the program ending) rather than failed.
    virtual bool Cancelled() const { return false; }
    // Drops the document: no file, no job.
    virtual void Abort() = 0;
};

// A document on the destination in the orientation asked for (1 portrait, 2 landscape; a
// device that refuses prints in its own). Nothing, with the reason, when it cannot begin (a
// folder that cannot be written).
std::unique_ptr<PrintDocument> OpenDocument(const Destination& destination, int orientation, QString* why);

}  // namespace printing
