#pragma once
// frmUpload: the small progress window shown while the program works with the instrument
// (downloads, calibrations, writing files): an animation, one line of progress text and, for
// the operations that can be interrupted, a Cancel button that asks the link to stop.
// The main window chooses the texts through the operation mode it passes in, writes progress
// texts with SetProgressText (the link's DumpMessage), reads Canceled and closes the window.
// The link is reached only through its LinkOperations (Cancel and the communication log).
#include <QDialog>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

class QLabel;
class QMovie;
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
        QRect animation, label, button;
    };
    static Layout ComputeLayout(int labelHeightTwips, bool buttonVisible);

    // Caption and label text number, and whether the Cancel button shows, for an operation mode
    // (0 idle, 1 memory transfer, 3 zero and 4 span calibration, 5 complete download,
    // 6 automatic mode, 8 writing a file).
    struct ModeTexts {
        int text;
        bool cancelShown;
    };
    static ModeTexts TextsForMode(int operationMode);

    // `link` receives the cancel; `appFolder` holds the clip Filemove.avi.
    frmUpload(int operationMode, LinkOperations* link, QWidget* parent = nullptr, const QFont& displayFont = QFont(),
              const QString& appFolder = QString());
    ~frmUpload() override;

    bool Canceled() const { return m_canceled; }
    void SetCanceled(bool value) { m_canceled = value; }

    // The progress line (the link's DumpMessage).
    void SetProgressText(const QString& text);

    QLabel* lblUpload() const { return m_label; }
    QPushButton* cmdUpload() const { return m_button; }
    QLabel* amnUpload() const { return m_animation; }
    QTimer& tmrInter() { return m_timer; }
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

    LinkOperations* m_link = nullptr;
    QLabel* m_animation = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_button = nullptr;
    QMovie* m_movie = nullptr;
    QTimer m_timer; // tmrInter: keeps the window in front
    bool m_canceled = false;
    bool m_layingOut = false;
};
