#include "app/TestReport.h"

#include <QFile>

ui::Answer TestReportUi::MessageBox(QWidget*, const QString& text, const QString& title, ui::Icon,
                                    ui::Buttons buttons)
{
    Line(QStringLiteral("message\t%1\t%2").arg(title, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    return ui::FirstButton(buttons);
}

void TestReportUi::Line(const QString& line)
{
    QFile file(path_);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((line + QLatin1Char('\n')).toUtf8());
}
