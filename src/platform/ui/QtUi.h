// The real services: Qt message boxes, dialogs and the system clipboard.
#pragma once

#include "platform/ui/Ui.h"

namespace ui {

// The Qt implementation of Services, which Current() returns unless a test has installed others
// through Install or ScopedUi.
class QtServices : public Services {
public:
    // As the Services contract says, an empty name means the user cancelled the dialog.
    QString OpenFileName(QWidget* parent, const FileRequest& request) override;
    QString SaveFileName(QWidget* parent, const FileRequest& request) override;
    std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override;
    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) override;
    void SetClipboardText(const QString& text) override;
    QString ClipboardText() override;
    void SetClipboardImage(const QImage& image) override;
    void Beep() override;

protected:
    // Protected, so callers reach it only through Services::MessageBox, which has already bounded
    // text and title with ShownText.
    Answer ShowMessageBox(QWidget* parent, const QString& text, const QString& title, Icon icon,
                          Buttons buttons) override;
};

}  // namespace ui
