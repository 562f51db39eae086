// The one-entry pop-up menu of the pages that delete stored data on a right click: its entry
// reads "Delete" in the string table's language.
#pragma once

#include <QPoint>
#include <QString>

namespace coreui {

inline constexpr int kTextDelete = 5107;  // "Delete"

// Pops the menu up at a screen point and waits; true when its entry was chosen.
bool PopupDeleteMenu(const QString& menuName, const QPoint& at, bool enabled = true);

}  // namespace coreui
