/*
 * Answers each dialog and message box from the front of its queue, after first recording the
 * request so a test can check what was asked. An empty queue gives a cancel (an empty name, or no
 * font or colour) or the buttons' default answer.
 */
#include "support/RecordingUi.h"

namespace ui {

Answer RecordingUi::ShowMessageBox(QWidget*, const QString& text, const QString& title, Icon icon,
                                   Buttons buttons)
{
    messages.append({text, title, icon, buttons});
    if (!answers.empty()) {
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return DefaultAnswer(buttons);
}

QString RecordingUi::OpenFileName(QWidget*, const FileRequest& request)
{
    openRequests.append(request);
    if (fileNames.empty())
        return {};
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

QString RecordingUi::SaveFileName(QWidget*, const FileRequest& request)
{
    saveRequests.append(request);
    int chosen = request.filterIndex;
    if (!filterIndexes.empty()) {
        chosen = filterIndexes.front();
        filterIndexes.pop_front();
    }
    // With no name queued the save counts as cancelled: a queued filter index is still used up,
    // but chosenFilterIndex is left as it was.
    if (fileNames.empty())
        return {};
    if (request.chosenFilterIndex != nullptr)
        *request.chosenFilterIndex = chosen;
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

std::optional<QFont> RecordingUi::ChooseFont(QWidget*, const QFont& initial)
{
    fontsOffered << initial;
    if (fonts.empty())
        return std::nullopt;
    const QFont font = fonts.front();
    fonts.pop_front();
    return font;
}

// Unlike the font dialog, the initial colour is not recorded.
std::optional<QColor> RecordingUi::ChooseColor(QWidget*, const QColor&)
{
    if (colors.empty())
        return std::nullopt;
    const QColor color = colors.front();
    colors.pop_front();
    return color;
}

}  // namespace ui
