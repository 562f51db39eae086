/*
 * Makes the cut-short notice for one use and tells it in a message box. CutShortText adds the
 * use's closing line to the fill's notice, and TellCutShort shows that text: a plain warning for
 * Show, a Yes/No question for Print and Export.
 */
#include "mainwindow/dataview/CutShortNotice.h"

#include "core/modMain.h"
#include "logs/modTrendFile.h"
#include "mainwindow/dataview/TextNumbers.h"
#include "platform/ui/Ui.h"

#include <QApplication>

namespace dataview {

QString CutShortText(const modTrendFile::SampleFileFill& fill, CutShortUse use)
{
    const QString notice = fill.Notice();
    // An empty notice means the file is whole, so no text is made and TellCutShort shows no box.
    if (notice.isEmpty())
        return {};
    switch (use) {
    case CutShortUse::Show: return notice + QLatin1Char('\n') + modMain::LoadMessage(kTextCutShortShown);
    case CutShortUse::Print: return notice + QStringLiteral("\n\n") + modMain::LoadMessage(kTextCutShortPrint);
    case CutShortUse::Export: return notice + QStringLiteral("\n\n") + modMain::LoadMessage(kTextCutShortExport);
    }
    // Reached only for a value outside the enum; the notice is then returned without a closing
    // line.
    return notice;
}

bool TellCutShort(QWidget* parent, const modTrendFile::SampleFileFill& fill, CutShortUse use)
{
    const QString text = CutShortText(fill, use);
    if (text.isEmpty())
        return true;
    // The hourglass is lifted while the box is up and set again as Qt::WaitCursor afterwards, so
    // the user gets a normal pointer to answer with.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::restoreOverrideCursor();
    // The notice is titled as the file's trouble; a question as the command it asks about.
    const int title = use == CutShortUse::Show    ? kTextFileErrorTitle
                      : use == CutShortUse::Print ? kTextPrintTitle
                                                  : kTextExportTitle;
    const QString caption = modMain::LoadMessage(title);
    bool goOn = true;
    if (use == CutShortUse::Show)
        ui::Current().MessageBox(parent, text, caption, ui::Icon::Warning, ui::Buttons::Ok);
    else
        goOn = ui::Current().MessageBox(parent, text, caption, ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return goOn;
}

}  // namespace dataview
