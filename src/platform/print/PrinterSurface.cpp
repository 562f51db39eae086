/*
 * Adds pages to a PainterSurface on a paged device, always on white paper, and takes the page size
 * and orientation from the device's page layout.
 */
#include "platform/print/PrinterSurface.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

namespace print {

PrinterSurface::PrinterSurface(QPagedPaintDevice& printer) : PainterSurface(printer, Qt::white, true), printer_(printer) {}

bool PrinterSurface::NewPage()
{
    return IsActive() && printer_.newPage();
}

double PrinterSurface::PageWidth() const
{
    // The full page, margins included, in inches times 1440; an A4 width of about 8.27 inches is
    // about 11906 twips.
    return printer_.pageLayout().fullRect(QPageLayout::Inch).width() * 1440;
}

double PrinterSurface::PageHeight() const
{
    return printer_.pageLayout().fullRect(QPageLayout::Inch).height() * 1440;
}

int PrinterSurface::Orientation() const
{
    return printer_.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

bool PrinterSurface::EndDoc()
{
    if (!IsActive())
        return false;
    // Ends the painter this surface began, so the destructor finds it inactive and does not end it
    // again.
    return Painter().end();
}

}  // namespace print
