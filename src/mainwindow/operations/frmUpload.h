#pragma once
// frmUpload: the small progress window shown while the program works with the instrument
// (downloads, calibrations, writing files): an animation, one line of progress text and, for
// the operations that can be interrupted, a Cancel button that asks the link to stop.
// The main window chooses the texts through the operation mode it passes in, writes progress
// texts with SetProgressText (the link's DumpMessage), reads Canceled and closes the window.
// The link is reached only through its LinkOperations (Cancel and the communication log).
//
// The animation's box shows how far a transfer is: a bar of its steps (the 512 blocks of a
// memory image, the rows of a settings upload), fed by SetProgress (the link's Progress); while
// no count is known it moves as a busy bar. The window is repainted when the event loop
// next runs, never at once: a transfer reports every block, and painting each one at once
// would cost more than the block itself.
#include "mainwindow/operations/OperationGate.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class LinkOperations;

class frmUpload : public QDialog {
    Q_OBJECT
public:
    // The label's design height; the window's height follows from it.
    static constexpr int kLabelHeightTwips = 345;

    // The window's geometry in twips for a label height and the Cancel button's visibility.
    struct Layout {
        QSize window;
        QRect animation, bar, label, button;
    };
    // With the clip shown the bar lies in the animation's box, centred, as high as
    // `barHeightTwips` allows. Without it (no clip file) the bar, the label and the button
    // (`buttonHeightTwips` high) stand in a column with one space above, between and below
    // them and at their sides. The window grows where the button would be lower than
    // `buttonHeightTwips`.
    static constexpr int kBarHeightTwips = 345;
    static Layout ComputeLayout(int labelHeightTwips, bool buttonVisible, int barHeightTwips = kBarHeightTwips,
                                int buttonHeightTwips = 0, bool clipShown = true);

    using OperationMode = operations::OperationMode;

    // Caption and label text number, and whether the Cancel button shows, for an operation mode.
    struct ModeTexts {
        int text;
        bool cancelShown;
    };
    static ModeTexts TextsForMode(OperationMode mode);

    // `link` receives the cancel; `appFolder` holds the clip Filemove.avi.
    frmUpload(OperationMode operationMode, LinkOperations* link, QWidget* parent = nullptr,
              const QFont& displayFont = QFont(), const QString& appFolder = QString());
    ~frmUpload() override;

    bool Canceled() const { return canceled_; }
    void SetCanceled(bool value) { canceled_ = value; }

    // The progress line (the link's DumpMessage).
    void SetProgressText(const QString& text);
    // `done` of `total` steps of the transfer in progress; a total of 0: busy, no count known.
    void SetProgress(int done, int total);

    QLabel* lblUpload() const { return label_; }
    QPushButton* cmdUpload() const { return button_; }
    QLabel* amnUpload() const { return animation_; }
    QProgressBar* prgUpload() const { return bar_; }
    QTimer& tmrInter() { return timer_; }
    // Whether the clip could be opened and plays.
    bool AnimationPlaying() const;

    // Places the controls for the button's current visibility (the Resize and Paint handlers).
    void ApplyLayout();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CancelClicked();
    void ApplyFont(const QFont& font);
    void ShowBusy();

    LinkOperations* link_ = nullptr;
    QLabel* animation_ = nullptr;
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* button_ = nullptr;
    QMovie* movie_ = nullptr;
    QTimer timer_; // tmrInter: keeps the window in front
    QElapsedTimer barClock_; // since the bar last changed
    static constexpr int kBarIntervalMs = 100;
    bool canceled_ = false;
    bool layingOut_ = false;
};
