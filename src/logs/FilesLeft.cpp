/*
 * Gathers paths that could not be removed or put back into one status line. Every path is counted,
 * but only the first kNamed get a shown name and reason. Summary builds the count, names and a
 * tail for the rest, and Line adds the advice.
 */
#include "logs/FilesLeft.h"

#include "core/modMain.h"
#include "logs/TextNumbers.h"
#include "platform/files/Shown.h"

#include <QDir>

namespace logs {

QString FilesLeft::ShownName(const QString& path)
{
    return shown::Text(QDir::toNativeSeparators(path), {kMostNameChars, shown::Keep::End});
}

void FilesLeft::Add(const QString& path, const QString& reason)
{
    paths_ << path;
    // Later paths are counted in paths_ but get no shown text, so the line stays short however
    // many fail.
    if (named_.size() < kNamed)
        named_ << modMain::LoadReason(kTextFileLeftNamed, {ShownName(path), shown::Text(reason, {kMostReasonChars})});
}

void FilesLeft::Add(const FilesLeft& other)
{
    paths_ << other.paths_;
    for (const QString& named : other.named_) {
        // Merging still caps the names at kNamed, so other's names fill only the slots that are
        // left.
        if (named_.size() < kNamed)
            named_ << named;
    }
}

QString FilesLeft::Summary() const
{
    if (paths_.isEmpty())
        return {};
    QString names = named_.join(modMain::LoadReason(kTextFileLeftSeparator));
    // With 5 paths and 3 named, the tail counts 2 more.
    if (paths_.size() > named_.size())
        names = modMain::LoadReason(kTextFilesLeftMore, {names, QString::number(paths_.size() - named_.size())});
    const bool putBack = undone_ == Undone::PutBack;
    if (paths_.size() == 1)
        return modMain::LoadReason(putBack ? kTextFileNotPutBackOne : kTextFileLeftOne, {names});
    return modMain::LoadReason(putBack ? kTextFilesNotPutBackMany : kTextFilesLeftMany,
                               {QString::number(paths_.size()), names});
}

QString FilesLeft::Line() const
{
    if (paths_.isEmpty())
        return {};
    return modMain::LoadReason(kTextFilesLeftLine, {Summary(), modMain::LoadReason(kTextFilesLeftAdvice)});
}

}  // namespace logs
