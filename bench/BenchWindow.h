// The main window as the program wires its Data page (the library's commands and the detail
// grid), shown at 1024 x 720 on the offscreen platform.
#pragma once

#include "core/modMain.h"
#include "mainwindow/detail/DetailPage.h"
#include "mainwindow/library/LibraryPageCommands.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/frmMain.h"

#include <QApplication>
#include <memory>

namespace benchstores {

struct Window {
    frmMain w;
    std::unique_ptr<library::LibraryPageCommands> commands;
    Window()
    {
        w.InitMainDefaults();
        w.ApplyDisplayFont(shellsettings::ToQFont(modMain::FontSetting{}));
        w.LoadMainCaptions();
        commands = std::make_unique<library::LibraryPageCommands>(w);
        detail::InstallDetailView(w);
        w.resize(1024, 720);
        w.show();
        w.Form_Activate();
        QApplication::processEvents();
    }
    ~Window()
    {
        commands.reset();
        w.CloseWithoutQuestion();
    }
};

inline void Paint(QWidget* widget)
{
    widget->repaint();
    QApplication::processEvents();
}

}  // namespace benchstores
