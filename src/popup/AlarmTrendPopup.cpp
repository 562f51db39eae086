/*
 * Makes the pop-up window on first need and keeps it. The print function and export-text maker are
 * stored and handed to the window both when it is made and whenever they change, so a setter
 * reaches it whether it is called before or after the window exists. Load reloads the window for a
 * link, and Show then runs it modally.
 */
#include "popup/AlarmTrendPopup.h"

#include "mainwindow/shell/frmMain.h"

namespace popup {

frmIntermittence& AlarmTrendPopup::Ensure()
{
    // QPointer turns null once the window is deleted with its parent, so the next call makes a
    // fresh one.
    if (!window_) {
        window_ = new frmIntermittence(main_, &main_);
        window_->setWindowFlag(Qt::Dialog);
        window_->SetPrintFunction(print_);
        window_->SetExportTextMaker(makeExportText_);
    }
    return *window_;
}

frmIntermittence& AlarmTrendPopup::Load(const dataview::TrendLink& link)
{
    frmIntermittence& window = Ensure();
    window.Form_Load(link);
    return window;
}

void AlarmTrendPopup::Show(const dataview::TrendLink& link)
{
    Load(link).exec();
}

void AlarmTrendPopup::SetPrintFunction(frmIntermittence::PrintFunction print)
{
    print_ = std::move(print);
    if (window_)
        window_->SetPrintFunction(print_);
}

void AlarmTrendPopup::SetExportTextMaker(frmIntermittence::ExportTextMaker maker)
{
    makeExportText_ = std::move(maker);
    if (window_)
        window_->SetExportTextMaker(makeExportText_);
}

}  // namespace popup
