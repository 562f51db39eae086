#pragma once
// The communication log SerialLog.log: one line per entry, "hh:mm:ss", a blank, the text,
// CR LF. Each line goes to the file as it is written, so the file is complete after each entry.
// The file is opened and closed for every line, except while a transfer holds it open (a memory
// image writes two lines per block; opening the file for each would cost more than the block).
#include <QString>

#include <functional>
#include <memory>

class QFile;

class SerialLog {
public:
    static constexpr const char* FileName = "SerialLog.log";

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
    // again (every poll writes a line: the user is told once, not for each of them).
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

    QString folder_;
    std::unique_ptr<QFile> held_;
    std::function<void(const QString&)> onFailure_;
    mutable bool failing_ = false;
};
