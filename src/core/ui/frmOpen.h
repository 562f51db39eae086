// The splash window: a title card with the product name and part number, the refusal of a
// second running copy, and the only reading of the command line. As the program stands no code
// opens it (the main window is the program's start); it is kept whole for whoever does.
#pragma once

#include <QDialog>
#include <QLockFile>
#include <QTimer>
#include <functional>
#include <memory>

class QLabel;
class QFrame;

class frmOpen : public QWidget {
    Q_OBJECT

public:
    explicit frmOpen(QWidget* parent = nullptr);
    ~frmOpen() override;

    // The load: the second-copy test, the labels, the layout and the command line. Returns
    // false when another copy runs (text 99 has been shown; the caller ends the program).
    bool Form_Load(const QStringList& arguments);
    // Shown, the window counts five ticks of 500 ms, then runs ShowMain and closes itself.
    std::function<void()> ShowMain;
    int TickCount() const { return tickCount_; }

    void LayoutSplash();

    // Another copy of the program holds the single-instance lock (the lock lives in the user's
    // runtime folder; lockPath overrides it for tests).
    bool AnotherCopyRuns(const QString& lockPath = {});

protected:
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QFrame* fraOpen_;
    QLabel* imgSplash_;
    QLabel* lblTitle_;
    QLabel* lblTM_;
    QFrame* linBorder_;
    QLabel* lblPCs_;
    QLabel* lblVersion_;
    QLabel* lblCompany_;
    QLabel* lblNotice_;
    QTimer tmrTimer_;
    int tickCount_ = 0;
    std::unique_ptr<QLockFile> instanceLock_;
};
