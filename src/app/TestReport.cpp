/*
 * Each message box is logged as a tab-separated report line and then either answered with its
 * default button or shown through the real Qt services with its answer logged. Click presses a
 * button by caption and logs the title of the modal window it opens.
 */
#include "app/TestReport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTimer>

namespace {

QString AnswerName(ui::Answer answer)
{
    switch (answer) {
    case ui::Answer::Ok: return QStringLiteral("Ok");
    case ui::Answer::Cancel: return QStringLiteral("Cancel");
    case ui::Answer::Yes: return QStringLiteral("Yes");
    case ui::Answer::No: return QStringLiteral("No");
    }
    // Only reached for a value outside the four cases, which gets an empty name.
    return {};
}

}  // namespace

ui::Answer TestReportUi::ShowMessageBox(QWidget* parent, const QString& text, const QString& title,
                                        ui::Icon icon, ui::Buttons buttons)
{
    // Newlines become spaces, so each box stays on one report line.
    Line(QStringLiteral("message\t%1\t%2").arg(title, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    if (!showBoxes_)
        return ui::DefaultAnswer(buttons);
    const ui::Answer answer = shown_.MessageBox(parent, text, title, icon, buttons);
    Line(QStringLiteral("answer\t%1").arg(AnswerName(answer)));
    return answer;
}

void TestReportUi::Line(const QString& line)
{
    // The file is opened per line, so each line is written at once. A failed open drops the line
    // without a word.
    QFile file(path_);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

void TestReportUi::Click(QWidget& window, const QString& caption)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->text() != caption)
            continue;
        Line(QStringLiteral("click\t%1").arg(caption));
        // Runs in the event loop of what the click opens, once it is open.
        QTimer::singleShot(0, button, [this] {
            if (const QWidget* modal = QApplication::activeModalWidget())
                Line(QStringLiteral("modal\t%1").arg(modal->windowTitle()));
        });
        button->click();
        // Only the first button with a matching caption is clicked.
        return;
    }
    Line(QStringLiteral("click\t%1\tno such button").arg(caption));
}
