// A report for tests that start the real program (ZL4_TEST_REPORT names the file): every
// message box is written there instead of shown (answered with its default button), and so
// is each page that becomes visible and the window caption. Without the variable nothing of
// this is active.
#pragma once

#include "platform/ui/RecordingUi.h"

#include <QString>

class TestReportUi : public ui::RecordingUi {
public:
    explicit TestReportUi(QString path) : path_(std::move(path)) {}
    ui::Answer MessageBox(QWidget* parent, const QString& text, const QString& title, ui::Icon icon,
                          ui::Buttons buttons) override;
    void Line(const QString& line);

private:
    QString path_;
};
