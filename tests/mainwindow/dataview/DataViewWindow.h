// The main window wired as the program wires it for the Data View: the Data page's commands, the
// detail grid and the Data View's controller, with the communication log in the test's own folder
// (the first activation writes to it). A fixture derives from it beside its log fixture and opens
// the window in its SetUp, closes it in its TearDown.
#pragma once

#include "link/uclZmif.h"
#include "mainwindow/dataview/DataViewController.h"
#include "mainwindow/detail/DetailPage.h"
#include "mainwindow/library/LibraryPageCommands.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/frmMain.h"

#include <memory>

struct DataViewWindow {
    void OpenDataViewWindow(const QString& logFolder)
    {
        w = std::make_unique<frmMain>();
        w->InitMainDefaults();
        w->ApplyDisplayFont(shellsettings::ToQFont(modMain::FontSetting{}));
        w->LoadMainCaptions();
        library = std::make_unique<library::LibraryPageCommands>(*w);
        detail::InstallDetailView(*w);
        view = std::make_unique<dataview::DataViewController>(*w);
        w->uclZM43->SetLogFolder(logFolder);
        w->show();
        w->Form_Activate();
        page = w->DataView();
    }
    void CloseDataViewWindow()
    {
        view.reset();
        library.reset();
        w->CloseWithoutQuestion();
        w.reset();
    }

    std::unique_ptr<frmMain> w;
    std::unique_ptr<library::LibraryPageCommands> library;
    std::unique_ptr<dataview::DataViewController> view;
    DataViewPage* page = nullptr;
};
