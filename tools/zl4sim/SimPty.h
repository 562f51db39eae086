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
    QString devicePath() const { return path_; }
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
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace zl4sim
