// The display font of the settings (ZL4.ini) on a dialog and every control in it.
#pragma once

class QWidget;

namespace coreui {

void ApplyDisplayFont(QWidget& dialog);

}  // namespace coreui
