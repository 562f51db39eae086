/*
 * Proposes the save dialog's path from the last path saved, or else from the application folder.
 */
#include "popup/ExportPath.h"

#include <QDir>

namespace popup {

QString ProposedExportPath(const QString& lastPath, const QString& appFolder, const QString& extension)
{
    if (!lastPath.isEmpty()) {
        if (lastPath.right(3).compare(extension, Qt::CaseInsensitive) == 0)
            return lastPath;
        // Replaces the last three characters, so "run.txt" with "csv" gives "run.csv". A path
        // shorter than three characters becomes just the extension.
        return lastPath.left(std::max<qsizetype>(0, lastPath.size() - 3)) + extension;
    }
    // A "/" goes in only when the folder does not already end in a separator.
    const bool closed = appFolder.endsWith(u'/') || appFolder.endsWith(QDir::separator());
    return appFolder + (closed ? QString() : QStringLiteral("/")) + QStringLiteral("Sample.") + extension;
}

}  // namespace popup
