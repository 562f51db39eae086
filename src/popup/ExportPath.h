// The file name the pop-up's save dialog proposes: the last file saved from the window with the
// extension of the kind now saved, or Sample.<extension> in the application folder.
#pragma once

#include <QString>

namespace popup {

// extension is three letters ("csv" or "bmp"). A last path ending in them in any letter case is
// proposed unchanged; any other has its last three characters replaced.
QString ProposedExportPath(const QString& lastPath, const QString& appFolder, const QString& extension);

}  // namespace popup
