#pragma once
// The simulated instrument's end of a pseudo-terminal. It keeps a handle on the slave too,
// so the program may close and reopen the port without a hang-up on this side.
#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace zl4sim {

class SimPty : public QObject {
    Q_OBJECT
public:
    explicit SimPty(QObject* parent = nullptr);
    ~SimPty() override;

    bool open(QString* error = nullptr);
    // The pseudo-terminal's own path.
    QString devicePath() const { return path_; }
    // A symbolic link that names the device while it is open, as a converter's device node is
    // there while it is plugged in (set before open). The pseudo-terminal's own number may go to
    // another one once it is closed; the link's name does not.
    void setLinkPath(const QString& path) { linkPath_ = path; }
    QString linkPath() const { return linkPath_; }
    bool isOpen() const { return master_ >= 0; }
    void write(const QByteArray& bytes);
    // The cable pulled: both ends closed; the program sees the device vanish.
    void close();

signals:
    void received(const QByteArray& bytes);

private:
    void onReadable();

    int master_ = -1;
    int slave_ = -1;
    QString path_;
    QString linkPath_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace zl4sim
