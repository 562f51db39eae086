#pragma once
// The communication log SerialLog.log: one line per entry, "hh:mm:ss", a blank, the text,
// CR LF. Each line goes to the file as it is written, so the file is complete after each entry.
// The file is opened and closed for every line, except while a transfer holds it open (a memory
// image writes two lines per block; opening the file for each would cost more than the block).
#include <QString>

#include <functional>
#include <memory>

#include <sys/types.h>

class QFile;
namespace ownfiles {
struct Kind;
}

class SerialLog {
public:
    static constexpr const char* FileName = "SerialLog.log";
    // What the log is to the rule for files of the program's own (ownfiles), for its older
    // generations and archived copies as well: only ever a regular file, of any size; a link or a
    // FIFO planted at its name is neither followed nor waited on, nor moved or removed.
    static const ownfiles::Kind& FileKind();

    // `folder` is the application folder; the log lies directly in it.
    explicit SerialLog(QString folder = {});
    ~SerialLog();
    SerialLog(const SerialLog&) = delete;
    SerialLog& operator=(const SerialLog&) = delete;

    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }
    QString Path() const;

    // Appends one line. A log that cannot be written loses the line; the exchange goes on, and
    // the failure handler is told the file and the system's reason, once until a line is written
    // again (every poll writes a line: the user is told once, not for each of them). A line the
    // disk cut short is told as well, and the next line that reaches the file first ends it with
    // an entry "The line above was cut short: <the system's reason>", so that a reader of the
    // log sees where lines are missing and why, and the next line starts a line of its own.
    bool Write(const QString& text) const;
    void SetFailureHandler(std::function<void(const QString&)> handler) { onFailure_ = std::move(handler); }

    // While held, the file stays open between lines; Release closes it, so that the main window
    // may rename or delete the log between operations.
    void Hold();
    void Release();

    // Holds the log open for a scope.
    class Held {
    public:
        explicit Held(SerialLog& log) : log_(log) { log_.Hold(); }
        ~Held() { log_.Release(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        SerialLog& log_;
    };

private:
    bool Failed(const QString& reason) const;
    // Writes line at the end of the open log fd: the system's reason when it cannot (see Write).
    QString WriteLine(int fd, const QByteArray& line) const;

    QString folder_;
    std::unique_ptr<QFile> held_;
    std::function<void(const QString&)> onFailure_;
    mutable bool failing_ = false;
    // Why the last line was cut short while the file ends in what was written of it; null else.
    mutable QString cut_;
    struct FileEnd {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
    };
    mutable FileEnd cutFile_;
};
