// A window's print request printed as the program prints it (the job it makes, GoPrinter, the
// page routines) to a PDF file on the paper asked for, with every text the page drew noted with
// the box the page measured for it; and the words of a PDF file as pdftotext reads them.
//
//     const printtest::DrawnPage page = printtest::PrintToPdf(request, source, pdf);
//     EXPECT_TRUE(printtest::PdfWords(pdf).contains(printtest::Unblanked(sentence)));
#pragma once

#include "platform/print/PrinterSurface.h"
#include "printing/GoPrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace printtest {

struct DrawnText {
    QRectF box;
    QString text;
    int page = 0;  // from 0
};

// What a document drew: its texts in order, and its pages' printable width, in twips.
struct DrawnPage {
    std::vector<DrawnText> texts;
    double width = 0;
    int pages = 1;
};

// The pages of a PDF file, as the program's document draws them, noting every text they draw.
class NotedPdfPage : public print::PrinterSurface {
public:
    NotedPdfPage(QPdfWriter& writer, DrawnPage& drawn) : PrinterSurface(writer), drawn_(drawn)
    {
        drawn_.width = ScaleWidth();
    }
    void Text(QPointF topLeft, const QString& text, const QColor& color) override
    {
        drawn_.texts.push_back({QRectF(topLeft, QSizeF(TextWidth(text), TextHeight(text))), text, drawn_.pages - 1});
        PrinterSurface::Text(topLeft, text, color);
    }
    bool NewPage() override
    {
        ++drawn_.pages;
        return PrinterSurface::NewPage();
    }

private:
    DrawnPage& drawn_;
};

class NotedPdfFile : public printing::PrintDocument {
public:
    NotedPdfFile(const QString& path, const QPageSize& size, int orientation, DrawnPage& drawn) : writer_(path)
    {
        writer_.setResolution(1200);
        writer_.setPageSize(size);
        writer_.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        page_ = std::make_unique<NotedPdfPage>(writer_, drawn);
    }
    print::Surface& Page() override { return *page_; }
    bool Finish(QString*) override { return page_->EndDoc(); }
    void Abort() override {}

private:
    QPdfWriter writer_;
    std::unique_ptr<NotedPdfPage> page_;
};

// Prints the request of the window `source` to the PDF file; a job that is not printed fails the
// test. With ZL4_KEEP_PDF naming a folder, the file is kept there too, to look at by hand.
inline DrawnPage PrintToPdf(const dataview::PrintRequest& request, const dataview::PrintSource& source, const QString& pdf,
                            const QPageSize& paper = QPageSize(QPageSize::A4))
{
    DrawnPage drawn;
    printing::PrintServices services;
    services.choose = [pdf]() -> std::optional<printing::Destination> {
        printing::Destination d;
        d.pdf = true;
        d.file = pdf;
        return d;
    };
    services.open = [&](const printing::Destination&, int orientation, QString*) -> std::unique_ptr<printing::PrintDocument> {
        return std::make_unique<NotedPdfFile>(pdf, paper, orientation, drawn);
    };
    services.failed = [](const QString& why) { ADD_FAILURE() << "printing failed: " << why.toStdString(); };
    services.look = printing::CurrentGraphLook();
    const std::optional<printing::PrintJob> job = printing::MakeJob(request, &source);
    EXPECT_TRUE(job);
    if (job) {
        EXPECT_EQ(printing::GoPrinter(*job, services), printing::JobOutcome::Printed);
    }
    const QString keep = qEnvironmentVariable("ZL4_KEEP_PDF");
    if (!keep.isEmpty()) {
        const QString kept = keep + QLatin1Char('/') + QFileInfo(pdf).fileName();
        QFile::remove(kept);
        QFile::copy(pdf, kept);
    }
    return drawn;
}

// A text with every blank (a no-break space too) and line end taken out, so that a sentence
// compares whole wherever a page broke its lines.
inline QString Unblanked(QString text)
{
    static const QRegularExpression blank(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    return text.remove(blank);
}

// The words of a PDF file as pdftotext reads them, unblanked.
inline QString PdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return Unblanked(QString::fromUtf8(p.readAllStandardOutput()));
}

}  // namespace printtest
