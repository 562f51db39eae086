#pragma once
// The files a removal could not remove, told in one line however many they are. A delete of a
// month of logs, or the start that settles one, may meet thousands of names it cannot remove (a
// folder made read-only for the account, folders planted at the names): a line for each would
// bury the window's status box at every start, and the one thing the user can act on, what to
// mend, would be lost among them. So the line gives how many, the first few names with their
// reasons, and what to do.
//
//     logs::FilesLeft left;
//     if (QString why = ownfiles::RemovalFailure(path, kind); !why.isEmpty())
//         left.Add(path, why);
//     ...
//     if (!left.IsEmpty()) status << left.Line();
//
// The same for files that could not be put back: FilesLeft(FilesLeft::Undone::PutBack).
#include <QString>
#include <QStringList>

namespace logs {

class FilesLeft {
public:
    // What the files could not be, as the line says it: removed, or put back in place of a file
    // that was to go (the copy kept aside then waits under its own name).
    enum class Undone { Removed, PutBack };

    explicit FilesLeft(Undone undone = Undone::Removed) : undone_(undone) {}

    // How many names the line shows; the rest are counted.
    static constexpr int kNamed = 3;
    // The most characters of a name the line shows (its end, where the file's own name is), and
    // of a reason.
    static constexpr qsizetype kMostNameChars = 120;
    static constexpr qsizetype kMostReasonChars = 200;

    // A file at path that could not be removed, and why (the refusal or the system's words).
    void Add(const QString& path, const QString& reason);
    // Adds what other holds, after what this one holds.
    void Add(const FilesLeft& other);

    bool IsEmpty() const { return paths_.isEmpty(); }
    qsizetype Count() const { return paths_.size(); }
    // Every path added, in order.
    const QStringList& Paths() const { return paths_; }

    // What could not be removed (or put back), without the advice: "~1 files could not be
    // removed: a (why); b (why); c (why) and ~n more". "" when nothing was added.
    QString Summary() const;
    // The summary and what to do about it: the line shown. "" when nothing was added.
    QString Line() const;

    // The name as a line shows it: native separators, by the rule of every text shown
    // (shown::Text), at most kMostNameChars (its start cut off).
    static QString ShownName(const QString& path);

private:
    Undone undone_;
    QStringList paths_;
    QStringList named_;  // the first kNamed, as the line shows them
};

}  // namespace logs
