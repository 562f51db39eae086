#include "printing/PrintDocument.h"

#include "core/SafeSaveFile.h"
#include "core/modMain.h"
#include "platform/print/PrinterSurface.h"
#include "printing/QueueCommand.h"
#include "printing/TextNumbers.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace printing {

namespace {

// The paper of a PDF file: Letter where the user's locale measures in inches, else A4.
QPageSize FilePageSize()
{
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                                : QPageSize(QPageSize::A4);
}

class QtDocument : public PrintDocument {
public:
    explicit QtDocument(const Destination& destination) : destination_(destination)
    {
        buffer_.open(QIODevice::WriteOnly);
        writer_.setResolution(1200);
        writer_.setCreator(QStringLiteral("zl4"));
        QPageSize size = FilePageSize();
        if (!destination.pdf) {
            const QPageSize queueSize = QPrinterInfo::printerInfo(destination.queue).defaultPageSize();
            if (queueSize.isValid())
                size = queueSize;
        }
        writer_.setPageSize(size);
    }
    ~QtDocument() override
    {
        if (!done_)
            Abort();
    }

    bool Begin(int orientation, QString* why)
    {
        // The file is opened before anything is drawn, so that a folder that cannot be written
        // fails at once: a PDF file beside its destination (taking its place is then a rename),
        // a queue's job in a folder of its own.
        QString path = destination_.file;
        if (!destination_.pdf) {
            spool_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zl4-print-XXXXXX"));
            if (!spool_->isValid()) {
                *why = modMain::LoadReason(kTextCannotWriteIn, {QDir::tempPath()});
                Abort();
                return false;
            }
            path = spool_->filePath(QStringLiteral("job.pdf"));
        }
        file_ = std::make_unique<SafeSaveFile>(path);
        if (!file_->ErrorText().isEmpty()) {
            *why = destination_.pdf ? NotWritten(file_->ErrorText())
                                    : modMain::LoadReason(kTextCannotWriteFile, {path, file_->ErrorText()});
            Abort();
            return false;
        }
        // A device that refuses the orientation keeps its own.
        writer_.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        surface_ = std::make_unique<print::PrinterSurface>(writer_);
        if (!surface_->IsActive()) {
            *why = destination_.pdf ? NotWritten(modMain::LoadReason(kTextPageNotMade))
                                    : modMain::LoadReason(kTextDocumentNotStarted);
            Abort();
            return false;
        }
        return true;
    }

    print::Surface& Page() override { return *surface_; }
    bool Cancelled() const override { return cancelled_; }

    bool Finish(QString* why) override
    {
        done_ = true;
        if (!surface_->EndDoc() || buffer_.data().isEmpty()) {
            *why = destination_.pdf ? NotWritten(modMain::LoadReason(kTextPageNotMade))
                                    : modMain::LoadReason(kTextDocumentNotDrawn);
            Abort();
            return false;
        }
        // Every byte written, flushed and synced before the file takes its place; otherwise the
        // new file is removed and an older one of the name stays as it was.
        file_->Write(buffer_.data());
        if (!file_->Commit()) {
            *why = destination_.pdf ? NotWritten(file_->ErrorText())
                                    : modMain::LoadReason(kTextDocumentNotWritten, {file_->ErrorText()});
            Abort();
            return false;
        }
        file_.reset();
        const bool ok = destination_.pdf || Submit(why);
        spool_.reset();
        return ok;
    }

    void Abort() override
    {
        done_ = true;
        if (surface_ != nullptr && surface_->IsActive())
            surface_->EndDoc();
        file_.reset();   // an uncommitted file removes itself
        spool_.reset();
    }

private:
    // Why the chosen PDF file was not written, in the user's language and naming the file.
    QString NotWritten(const QString& reason) const
    {
        return modMain::LoadReason(kTextPdfNotWritten, {destination_.file, reason});
    }

    bool Submit(QString* why)
    {
        const QString job = spool_->filePath(QStringLiteral("job.pdf"));
        const std::unique_ptr<QDialog> progress = MakePrintProgressWindow(QApplication::activeWindow());
        const CommandRun run = RunQueueCommand(QStringLiteral("lp"),
                                               {QStringLiteral("-d"), destination_.queue, QStringLiteral("-t"),
                                                QStringLiteral("zl4"), QStringLiteral("--"), job},
                                               destination_.queueTimeoutMs, progress.get());
        if (run.outcome == CommandRun::Outcome::Done)
            return true;
        cancelled_ = run.outcome == CommandRun::Outcome::Stopped;
        if (cancelled_) {
            *why = modMain::LoadReason(kTextJobCancelled, {destination_.queue});
        } else if (run.noAnswerSeconds > 0) {
            // lp may have taken the job after all: nothing was refused, it was not seen handed over.
            *why = modMain::LoadReason(kTextJobNotHandedOver,
                                       {destination_.queue, QStringLiteral("lp"), run.noAnswerSeconds});
            if (!run.errorOutput.isEmpty())
                *why += u'\n' + run.errorOutput;
        } else {
            *why = modMain::LoadReason(kTextJobRefused, {destination_.queue, run.why});
        }
        return false;
    }

    Destination destination_;
    QBuffer buffer_;
    QPdfWriter writer_{&buffer_};
    std::unique_ptr<print::PrinterSurface> surface_;
    std::unique_ptr<SafeSaveFile> file_;
    std::unique_ptr<QTemporaryDir> spool_;  // the queue's job file
    bool done_ = false;
    bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<PrintDocument> OpenDocument(const Destination& destination, int orientation, QString* why)
{
    auto doc = std::make_unique<QtDocument>(destination);
    if (!doc->Begin(orientation, why))
        return nullptr;
    return doc;
}

}  // namespace printing
