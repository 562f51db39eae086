/*
 * Swaps Qt's own translator to match the string table's language, with at most one installed. A
 * static owner keeps it alive. Each call removes the previous translator first, so an "EN" call or
 * a failed load leaves Qt's English texts.
 */
#include "core/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace coreui {

bool InstallQtTranslations(const QString& language)
{
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (language.toUpper() != QLatin1String("JP"))
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

}  // namespace coreui
