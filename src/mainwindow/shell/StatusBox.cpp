#include "mainwindow/shell/StatusBox.h"

#include "platform/ui/ShownText.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

StatusBox::StatusBox(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // The lines wrap to the box, and no bar ever scrolls the text sideways: in a box narrower
    // than a letter, where no wrapping helps, the text keeps its start and is cut at the edge.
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

void StatusBox::EndBlock()
{
    // After a line, the document ends with the empty block its line break opened; a blank line
    // is one more empty block before it.
    const QTextBlock last = document()->lastBlock();
    const QTextBlock line = last.previous();
    if (!line.isValid() || line.text().isEmpty())
        return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n"));
    setTextCursor(cursor);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void StatusBox::Empty()
{
    clear();
}
