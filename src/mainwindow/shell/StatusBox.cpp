#include "mainwindow/shell/StatusBox.h"

#include "platform/ui/ShownText.h"

#include <QScrollBar>
#include <QTextCursor>

StatusBox::StatusBox(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // The lines wrap to the box: a word longer than a line (a path, a Japanese sentence whose
    // closing bracket may not start a line) is broken too, and nothing is left to scroll sideways
    // (a bar that would move the text a few pixels and eat its left margin).
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void StatusBox::AddLine(const QString& text, const QColor& color)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(color);
    // Every line, the last one too, ends with a line break; the caret stays after it. A line
    // is bounded as every text shown is: laying out one of megabytes held the window for minutes.
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    cursor.insertText(ui::ShownText(line) + QLatin1Char('\n'), format);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void StatusBox::Empty()
{
    clear();
}
