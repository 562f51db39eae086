#include "logs/FilesLeft.h"

#include "core/modMain.h"
#include "logs/TextNumbers.h"

#include <QDir>

namespace logs {

namespace {

// Text with every control character replaced, at most most characters (its start kept).
QString Shown(QString text, qsizetype most, bool keepEnd)
{
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QChar::ReplacementCharacter;
    }
    if (text.size() <= most)
        return text;
    const QChar ellipsis(0x2026);
    return keepEnd ? ellipsis + text.right(most - 1) : text.left(most - 1) + ellipsis;
}

}  // namespace

QString FilesLeft::ShownName(const QString& path) { return Shown(QDir::toNativeSeparators(path), kMostNameChars, true); }

void FilesLeft::Add(const QString& path, const QString& reason)
{
    paths_ << path;
    if (named_.size() < kNamed)
        named_ << modMain::LoadReason(kTextFileLeftNamed, {ShownName(path), Shown(reason, kMostReasonChars, false)});
}

void FilesLeft::Add(const FilesLeft& other)
{
    paths_ << other.paths_;
    for (const QString& named : other.named_) {
        if (named_.size() < kNamed)
            named_ << named;
    }
}

QString FilesLeft::Summary() const
{
    if (paths_.isEmpty())
        return {};
    QString names = named_.join(modMain::LoadReason(kTextFileLeftSeparator));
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
