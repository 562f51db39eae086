#pragma once
// Everything below a folder, hidden entries (temporary files, copies kept aside) included, as
// sorted paths relative to it: for checks that an operation wrote, or left behind, nothing else.
#include <QDir>
#include <QDirIterator>
#include <QStringList>

namespace testsupport {

inline QStringList FolderEntries(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

}  // namespace testsupport
