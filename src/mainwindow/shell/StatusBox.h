// The Download page's status box: a read-only text box that receives coloured lines.
#pragma once

#include <QColor>
#include <QTextEdit>

class StatusBox : public QTextEdit {
    Q_OBJECT

public:
    explicit StatusBox(QWidget* parent = nullptr);
    // Appends the text as a new line in the colour, bounded as every text shown is
    // (ui::ShownText); the box shows its end.
    void AddLine(const QString& text, const QColor& color);
    // Ends the lines written so far as one block: a blank line after the last, unless the box
    // is empty or ends with a blank line already.
    void EndBlock();
    void Empty();
    // The lines as plain text (each line ends with a line break).
    QString Lines() const { return toPlainText(); }
};
