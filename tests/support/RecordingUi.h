// Services for tests: every request is recorded, and answers come from queues that the test
// fills beforehand (an empty queue gives the default button's answer, cancelled file dialogs,
// no font or colour chosen).
#pragma once

#include "platform/ui/Ui.h"

#include <QList>
#include <deque>

namespace ui {

struct RecordedMessage {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

class RecordingUi : public Services {
public:
    std::deque<Answer> answers;
    std::deque<QString> fileNames;
    // The filter entry a save dialog reports as chosen (empty: the one it was opened with).
    std::deque<int> filterIndexes;
    std::deque<QFont> fonts;
    // The fonts the font dialogs were opened on.
    QList<QFont> fontsOffered;
    std::deque<QColor> colors;

    QList<RecordedMessage> messages;
    QList<FileRequest> openRequests;
    QList<FileRequest> saveRequests;
    int beeps = 0;
    QString clipboardText;
    QImage clipboardImage;

    QString OpenFileName(QWidget* parent, const FileRequest& request) override;
    QString SaveFileName(QWidget* parent, const FileRequest& request) override;
    std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override;
    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) override;
    void SetClipboardText(const QString& text) override { clipboardText = text; }
    QString ClipboardText() override { return clipboardText; }
    void SetClipboardImage(const QImage& image) override { clipboardImage = image; }
    void Beep() override { ++beeps; }

protected:
    Answer ShowMessageBox(QWidget* parent, const QString& text, const QString& title, Icon icon,
                          Buttons buttons) override;
};

}  // namespace ui
