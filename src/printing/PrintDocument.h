// The document a job draws: a PDF file, or a queue's job. Either is drawn into a temporary PDF
// file first; only a finished document becomes the chosen file (replacing an older one) or is
// handed to the queue, so a job that fails or is aborted leaves no partial file and no job.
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
    // reason) when that failed; nothing is left behind then.
    virtual bool Finish(QString* why) = 0;
    // Drops the document: no file, no job.
    virtual void Abort() = 0;
};

// A document on the destination in the orientation asked for (1 portrait, 2 landscape; a
// device that refuses prints in its own). Nothing, with the reason, when it cannot begin (a
// folder that cannot be written).
std::unique_ptr<PrintDocument> OpenDocument(const Destination& destination, int orientation, QString* why);

}  // namespace printing
