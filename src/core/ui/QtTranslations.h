// Qt's own texts (the message boxes' Yes, No, OK and Cancel, the file and colour dialogs) in
// the language of the string table, from Qt's translation files as the system installs them.
#pragma once

#include <QString>

namespace coreui {

// Installs Qt's translations for the string table's language ("JP": Japanese; "EN" needs
// none). Returns false when the language's file cannot be loaded (the English texts stay).
// Call once the application object exists; a second call replaces the first.
bool InstallQtTranslations(const QString& language);

}  // namespace coreui
