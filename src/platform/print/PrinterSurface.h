// A printer's page over a paged device (a PDF writer): the surface a print job draws its
// document on. The device is set up (output, page size, orientation) before the surface begins
// on it; NewPage starts the next sheet and EndDoc finishes the document.
#pragma once

#include "platform/print/PainterSurface.h"

class QPagedPaintDevice;

namespace print {

class PrinterSurface : public PainterSurface {
public:
    explicit PrinterSurface(QPagedPaintDevice& printer);

    bool IsPrinter() const override { return true; }
    bool NewPage() override;
    double PageWidth() const override;
    double PageHeight() const override;
    int Orientation() const override;
    // Finishes the document; false when the device failed to write it.
    bool EndDoc();

private:
    QPagedPaintDevice& printer_;
};

}  // namespace print
