#include "mainwindow/shell/StatusBox.h"

#include <QScrollBar>
#include <QTextCursor>

StatusBox::StatusBox(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
}

void StatusBox::AddLine(const QString& text, const QColor& color)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(color);
    // Every line, the last one too, ends with a line break; the caret stays after it.
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    cursor.insertText(line + QLatin1Char('\n'), format);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void StatusBox::Empty()
{
    clear();
}
