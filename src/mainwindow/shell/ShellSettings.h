// What the main window takes from the settings record and gives back to it: the display font,
// the graph colours, the window's size and state, and the Data Select boxes.
#pragma once

#include "core/Settings.h"

#include <QColor>
#include <QFont>

class frmMain;

namespace shellsettings {

QFont ToQFont(const modMain::FontSetting& setting);
modMain::FontSetting FromQFont(const QFont& font);
// Colours of the record have red in the lowest byte.
QColor ToQColor(int32_t rgb);
int32_t FromQColor(const QColor& color);

// "Arial(9)": the font button's caption.
QString FontCaption(const QFont& font);

// Applies Size Values (state and size), Data Select and the graph's colours to the window. A stored state of 2 is
// maximised; every other state gives a normal window, since a program that starts minimised
// cannot be found by its user.
void ApplyWindowSettings(const modMain::Settings& settings, frmMain& window);
// Copies the window's state, size, Data Select boxes and graph colours back into the record.
void StoreWindowSettings(const frmMain& window, modMain::Settings& settings);

}  // namespace shellsettings
