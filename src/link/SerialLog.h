#pragma once
// The communication log SerialLog.log: one line per entry, "hh:mm:ss", a blank, the text,
// CR LF; opened, appended and closed for every line so the file is complete after each entry.
#include <QString>

class SerialLog {
public:
    static constexpr const char* FileName = "SerialLog.log";

    // `folder` is the application folder; the log lies directly in it.
    explicit SerialLog(QString folder = {}) : folder_(std::move(folder)) {}
    void SetFolder(const QString& folder) { folder_ = folder; }
    QString Folder() const { return folder_; }
    QString Path() const;

    // Appends one line. A log that cannot be written loses the line; the exchange goes on.
    bool Write(const QString& text) const;

private:
    QString folder_;
};
