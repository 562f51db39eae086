// A printer's page over QPrinter: the surface a print job draws its document on. The printer
// is set up (output, page size, orientation) before the surface begins on it; NewPage starts
// the next sheet and EndDoc finishes the document.
#pragma once

#include "platform/print/PainterSurface.h"

class QPrinter;

namespace print {

class PrinterSurface : public PainterSurface {
public:
    explicit PrinterSurface(QPrinter& printer);

    bool IsPrinter() const override { return true; }
    bool NewPage() override;
    double PageWidth() const override;
    double PageHeight() const override;
    int Orientation() const override;
    // Finishes the document; false when the device failed to write it.
    bool EndDoc();

private:
    QPrinter& printer_;
};

}  // namespace print
