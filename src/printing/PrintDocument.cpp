#include "printing/PrintDocument.h"

#include "platform/print/PrinterSurface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryFile>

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
    QtDocument(const Destination& destination, QString temp) : destination_(destination), temp_(std::move(temp))
    {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(temp_);
        printer_.setCreator(QStringLiteral("zl4"));
        QPageSize size = FilePageSize();
        if (!destination.pdf) {
            const QPageSize queueSize = QPrinterInfo::printerInfo(destination.queue).defaultPageSize();
            if (queueSize.isValid())
                size = queueSize;
        }
        printer_.setPageSize(size);
    }
    ~QtDocument() override
    {
        if (!done_)
            Abort();
    }

    bool Begin(int orientation, QString* why)
    {
        // A device that refuses the orientation keeps its own.
        printer_.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        surface_ = std::make_unique<print::PrinterSurface>(printer_);
        if (!surface_->IsActive()) {
            *why = QStringLiteral("cannot write %1").arg(temp_);
            Abort();
            return false;
        }
        return true;
    }

    print::Surface& Page() override { return *surface_; }

    bool Finish(QString* why) override
    {
        done_ = true;
        if (!surface_->EndDoc()) {
            *why = QStringLiteral("the document could not be written");
            QFile::remove(temp_);
            return false;
        }
        const bool ok = destination_.pdf ? PlaceFile(why) : Submit(why);
        QFile::remove(temp_);
        return ok;
    }

    void Abort() override
    {
        done_ = true;
        if (surface_ != nullptr && surface_->IsActive())
            surface_->EndDoc();
        QFile::remove(temp_);
    }

private:
    bool PlaceFile(QString* why)
    {
        if (QFile::exists(destination_.file) && !QFile::remove(destination_.file)) {
            *why = QStringLiteral("cannot replace %1").arg(destination_.file);
            return false;
        }
        if (!QFile::rename(temp_, destination_.file)) {
            *why = QStringLiteral("cannot write %1").arg(destination_.file);
            return false;
        }
        // The temporary file was private; the document is an ordinary file of the user's.
        QFile::setPermissions(destination_.file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                     | QFile::ReadOther);
        return true;
    }

    bool Submit(QString* why)
    {
        QProcess lp;
        lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), destination_.queue, QStringLiteral("-t"),
                                        QStringLiteral("zl4"), QStringLiteral("--"), temp_});
        if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
            *why = QStringLiteral("the queue %1 refused the job: %2")
                       .arg(destination_.queue, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
            return false;
        }
        return true;
    }

    Destination destination_;
    QString temp_;
    QPrinter printer_{QPrinter::HighResolution};
    std::unique_ptr<print::PrinterSurface> surface_;
    bool done_ = false;
};

}  // namespace

std::unique_ptr<PrintDocument> OpenDocument(const Destination& destination, int orientation, QString* why)
{
    // The file is drawn beside its destination, so that taking its place is a rename.
    const QString folder = destination.pdf ? QFileInfo(destination.file).absolutePath() : QDir::tempPath();
    QTemporaryFile temp(folder + QStringLiteral("/.zl4-print-XXXXXX.pdf"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        *why = QStringLiteral("cannot write in %1").arg(folder);
        return nullptr;
    }
    const QString name = temp.fileName();
    temp.close();
    auto doc = std::make_unique<QtDocument>(destination, name);
    if (!doc->Begin(orientation, why))
        return nullptr;
    return doc;
}

}  // namespace printing
