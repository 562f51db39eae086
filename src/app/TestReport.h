// A report for tests that start the real program (ZL4_TEST_REPORT names the file): every
// message box is written there instead of shown (answered with its default button), and so
// is each page that becomes visible and the window caption. No other dialog opens: file
// dialogs read as cancelled, no font or colour is chosen, the clipboard stays inside the
// program. Without the variable nothing of this is active.
//
// With ZL4_TEST_SHOW_BOXES set as well, each box is written there and then really shown, and
// the answer it got is written after it; ZL4_TEST_CLICK=<caption> clicks the button of that
// caption once the first page shows (with ZL4_TEST_CLICK_WHEN=connected: once the instrument
// connects), and writes the title of the modal window it opened; "<caption>|<caption>" clicks
// each in turn.
#pragma once

#include "platform/ui/QtUi.h"
#include "platform/ui/Ui.h"

#include <QString>

class TestReportUi : public ui::Services {
public:
    TestReportUi(QString path, bool showBoxes) : path_(std::move(path)), showBoxes_(showBoxes) {}
    QString OpenFileName(QWidget*, const ui::FileRequest&) override { return {}; }
    QString SaveFileName(QWidget*, const ui::FileRequest&) override { return {}; }
    std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    void SetClipboardText(const QString& text) override { clipboardText_ = text; }
    QString ClipboardText() override { return clipboardText_; }
    void SetClipboardImage(const QImage&) override {}
    void Beep() override {}
    void Line(const QString& line);
    // Clicks the button of window with this caption, as a user would.
    void Click(QWidget& window, const QString& caption);

protected:
    ui::Answer ShowMessageBox(QWidget* parent, const QString& text, const QString& title, ui::Icon icon,
                              ui::Buttons buttons) override;

private:
    QString path_;
    bool showBoxes_;
    ui::QtServices shown_;
    QString clipboardText_;
};
