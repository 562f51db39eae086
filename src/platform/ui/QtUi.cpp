#include "platform/ui/QtUi.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QMenu>
#include <QMessageBox>

namespace ui {

namespace {

QtServices& QtInstance()
{
    static QtServices services;
    return services;
}

Services* g_current = nullptr;

QMessageBox::Icon ToQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Selects the filterIndex-th filter of a converted filter text (1-based).
QString NthFilter(const QString& qtFilter, int index)
{
    const QStringList parts = qtFilter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (index >= 1 && index <= parts.size())
        return parts.at(index - 1);
    return {};
}

// The number (from 1) of a filter entry in Qt's filter text; 0 when it is not there.
int FilterNumber(const QString& qtFilter, const QString& entry)
{
    const QStringList parts = qtFilter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    const qsizetype at = parts.indexOf(entry);
    return at < 0 ? 0 : static_cast<int>(at) + 1;
}

}  // namespace

Services& Current()
{
    return g_current ? *g_current : QtInstance();
}

Services* Install(Services* services)
{
    Services* previous = g_current;
    g_current = services;
    return previous;
}

QAction* ExecMenu(QMenu& menu, const QWidget& owner, const QPoint& globalAt)
{
    menu.setFont(owner.font());
    return menu.exec(globalAt);
}

QFont NamedFace(const QString& name, qreal points)
{
    QFont font(name);
    // A list of faces is matched face by face before the system's substitutes: the Japanese
    // face would draw what the named face's substitute is there for.
    QStringList families{name};
    const QString substitute = QFontInfo(font).family();
    if (!substitute.isEmpty() && substitute != name)
        families << substitute;
    families << QStringLiteral("IPAPGothic");
    font.setFamilies(families);
    font.setPointSizeF(points);
    return font;
}

QString QtFilterFromPairs(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts.at(i).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        if (text.isEmpty() && patterns.isEmpty())
            continue;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The text often already shows the pattern ("All files (*.*)"); Qt reads the
        // pattern from the last brackets, so give it the real one there.
        QString label = text;
        const int bracket = label.lastIndexOf(QLatin1Char('('));
        if (bracket > 0)
            label = label.left(bracket).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

Answer QtServices::ShowMessageBox(QWidget* parent, const QString& text, const QString& title, Icon icon,
                                  Buttons buttons)
{
    QMessageBox box(ToQt(icon), title, text, ToQt(buttons), parent);
    // Otherwise Qt makes the first button the default, as the other boxes want it.
    if (buttons == Buttons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: break;
    }
    // Closed without a button (the program is ending, or its event loop has been left): the
    // answer that goes no further, as Esc gives.
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel: break;
    }
    return Answer::Cancel;
}

QString QtServices::OpenFileName(QWidget* parent, const FileRequest& request)
{
    const QString filter = QtFilterFromPairs(request.filter);
    QString selected = NthFilter(filter, request.filterIndex);
    QFileDialog::Options options;
    const QString name =
        QFileDialog::getOpenFileName(parent, request.title, request.fileName, filter, &selected, options);
    if (!name.isEmpty() && request.mustExist && !QFileInfo::exists(name))
        return {};
    return name;
}

QString QtServices::SaveFileName(QWidget* parent, const FileRequest& request)
{
    const QString filter = QtFilterFromPairs(request.filter);
    QString selected = NthFilter(filter, request.filterIndex);
    QFileDialog::Options options;
    if (!request.confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    const QString name =
        QFileDialog::getSaveFileName(parent, request.title, request.fileName, filter, &selected, options);
    if (request.chosenFilterIndex != nullptr && !name.isEmpty()) {
        const int chosen = FilterNumber(filter, selected);
        if (chosen >= 1)
            *request.chosenFilterIndex = chosen;
    }
    return name;
}

std::optional<QFont> QtServices::ChooseFont(QWidget* parent, const QFont& initial)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QColor> QtServices::ChooseColor(QWidget* parent, const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, parent);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

void QtServices::SetClipboardText(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

QString QtServices::ClipboardText()
{
    return QApplication::clipboard()->text();
}

void QtServices::SetClipboardImage(const QImage& image)
{
    QApplication::clipboard()->setImage(image);
}

void QtServices::Beep()
{
    QApplication::beep();
}

}  // namespace ui
