// Message boxes, file, font and colour dialogs, the clipboard and the beep, behind one
// interface. Windows call ui::Current(); tests install services of their own (ui::ScopedUi)
// that answer from a script and record what was asked, so no dialog ever blocks a test.
#pragma once

#include "platform/ui/ShownText.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Critical, Question };
// YesNoDefaultNo: Yes and No with No the default button, for a question whose Yes loses data
// (one Return must not answer it).
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No };

// The answer of a box's default button (the first one, Ok or Yes, unless the buttons say
// otherwise): what Return answers, and what a box without a user to ask answers.
constexpr Answer DefaultAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::YesNoDefaultNo: return Answer::No;
    }
    return Answer::Ok;
}

// One file dialog request. The filter is written as "Text|*.ext|Text|*.ext|" pairs, the form the
// callers' texts use; filterIndex counts from 1.
struct FileRequest {
    QString title;
    QString filter;
    int filterIndex = 1;
    QString fileName;        // proposed name (may hold a folder)
    bool mustExist = false;  // open: the file must exist
    bool confirmOverwrite = true;  // save: ask before replacing a file
    // save: receives the filter entry the user chose (from 1), when given; a caller that
    // remembers the user's last file type keeps it from here.
    int* chosenFilterIndex = nullptr;
};

class Services {
public:
    virtual ~Services() = default;
    // Every message box goes through here, whatever services are in use: its text and title
    // within the bounds of every text shown (ShownText).
    Answer MessageBox(QWidget* parent, const QString& text, const QString& title, Icon icon, Buttons buttons)
    {
        return ShowMessageBox(parent, ShownText(text), ShownText(title), icon, buttons);
    }
    // An empty result means the user cancelled.
    virtual QString OpenFileName(QWidget* parent, const FileRequest& request) = 0;
    virtual QString SaveFileName(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) = 0;
    virtual std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) = 0;
    virtual void SetClipboardText(const QString& text) = 0;
    virtual QString ClipboardText() = 0;
    virtual void SetClipboardImage(const QImage& image) = 0;
    virtual void Beep() = 0;

protected:
    // Shows the box of text and title, already bounded.
    virtual Answer ShowMessageBox(QWidget* parent, const QString& text, const QString& title, Icon icon,
                                  Buttons buttons) = 0;
};

// The services in use: the Qt ones unless a test installed others.
Services& Current();
// Replaces the services in use; returns the previous ones (nullptr restores the Qt ones).
Services* Install(Services* services);

// Shows a pop-up menu at a point of the screen in its owner's font (a menu is a window of its
// own, which the display font set on the window does not reach); returns the chosen entry.
QAction* ExecMenu(QMenu& menu, const QWidget& owner, const QPoint& globalAt);

// A face named as the user named it (the family the font keeps and settings store), drawn in the
// face the system puts in its place where it has none of that name (Arial: its metric-compatible
// face), and Japanese glyphs from the proportional gothic face.
QFont NamedFace(const QString& name, qreal points);

// Converts "Text|*.a;*.b|Text2|*.c|" into Qt's "Text (*.a *.b);;Text2 (*.c)".
QString QtFilterFromPairs(const QString& pairs);

// Installs services for the life of the object.
class ScopedUi {
public:
    explicit ScopedUi(Services& services) : previous_(Install(&services)) {}
    ~ScopedUi() { Install(previous_); }
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

private:
    Services* previous_;
};

}  // namespace ui
