/*
 * Bounds a text for display by the shared shown::Text rule, keeping its start and end.
 */
#include "platform/ui/ShownText.h"

namespace ui {

QString ShownText(const QString& text)
{
    return shown::Text(text, {kMostShownChars, shown::Keep::StartAndEnd, kMostShownLines});
}

}  // namespace ui
