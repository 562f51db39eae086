/*
 * Builds a one-entry menu on each call and reports whether its single Delete action was the one
 * chosen.
 */
#include "core/ui/DeleteMenu.h"

#include "core/modMain.h"

#include <QAction>
#include <QMenu>

namespace coreui {

bool PopupDeleteMenu(const QString& menuName, const QPoint& at, bool enabled)
{
    QMenu menu(menuName);
    menu.setObjectName(menuName);
    QAction* del = menu.addAction(modMain::LoadMessage(kTextDelete));
    del->setEnabled(enabled);
    return menu.exec(at) == del;
}

}  // namespace coreui
