/*
 * Turns a failed reload of a stored log into a message. ReloadFailureOf tries to read the record's
 * sample file and, if that read fails, keeps the file's own reason; otherwise it keeps the
 * record's fail line. TellReloadFailure shows the result in a critical box over the parent.
 */
#include "mainwindow/dataview/ReloadFailure.h"

#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "logs/RecordIdentity.h"
#include "logs/modTrendFile.h"
#include "mainwindow/shell/TextNumbers.h"
#include "platform/ui/Ui.h"

#include <QApplication>

namespace dataview {

ReloadFailure ReloadFailureOf(const logs::RecordIdentity& record, const QString& sampleFile)
{
    std::vector<modTrendFile::SampleRecord> records;
    QString fileWhy;
    // An empty sampleFile skips the read, so the record's fail line is used. The records read here
    // are not used; the read only tests the file.
    if (!sampleFile.isEmpty() && !modTrendFile::ReadSampleFile(sampleFile, records, &fileWhy))
        return {fileWhy, true};
    return {record.FailLine(), false};
}

void TellReloadFailure(QWidget* parent, const ReloadFailure& failure)
{
    // The sample file's own reason under the text, so that the user learns what is wrong with it.
    const QString text = failure.sampleFile ? modMain::LoadMessage(kTextReadFailed) + QLatin1Char('\n') + failure.why
                                            : modMain::LoadMessage(modMain::kTextDatabaseError, {failure.why});
    const QString title = modMain::LoadMessage(failure.sampleFile ? kTextFileErrorTitle : kTextDatabaseTitle);
    // The wait cursor comes back after the box only if one was up before it, so the box never
    // leaves behind an hourglass that was not there.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::restoreOverrideCursor();
    ui::Current().MessageBox(parent, text, title, ui::Icon::Critical, ui::Buttons::Ok);
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

}  // namespace dataview
